#include "data/SqlScript.h"

#include <QFile>

using namespace Qt::StringLiterals;

QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    const QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u"--") && current.trimmed().isEmpty())
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            QString statement = current.trimmed();
            statement.chop(1);
            if (!statement.trimmed().isEmpty())
                statements.append(statement);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

bool RunSqlScript(platform::Connection& connection, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + u": "_s + file.errorString();
        return false;
    }
    const QStringList statements = SplitSqlScript(QString::fromUtf8(file.readAll()));
    QString statement;
    try {
        connection.beginTrans();
        for (const QString& s : statements) {
            statement = s;
            connection.execute(s);
        }
        connection.commitTrans();
        return true;
    } catch (const platform::AppError& e) {
        connection.rollbackTrans();
        if (error)
            *error = path + u": "_s + e.description + u"\n"_s + statement.left(300);
        return false;
    }
}
