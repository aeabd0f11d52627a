/*
 * Turns a script text into separate statements and runs them. SplitSqlScript works line by line,
 * and RunSqlFile executes each statement in order, adding the file name and the statement's number
 * to any failure. RunSqlScript wraps RunSqlFile in a TransactionGuard and turns a raised AppError
 * into false plus its text.
 */
#include "data/SqlScript.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    // CRLF endings are turned into LF first, so a trailing '\r' cannot hide a final ';'.
    const QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Comment lines are skipped only between statements; inside one they stay, for example a
        // "--" line after "SELECT 1".
        if (trimmed.startsWith(u"--") && current.trimmed().isEmpty())
            continue;
        current += line + u'\n';
        // Only a ';' at the end of a line ends a statement, so "a; b;" on one line stays a single
        // statement, "a; b".
        if (trimmed.endsWith(u';')) {
            QString statement = current.trimmed();
            // This removes the closing ';'. A line holding only ";" leaves an empty statement,
            // which is dropped.
            statement.chop(1);
            if (!statement.trimmed().isEmpty())
                statements.append(statement);
            current.clear();
        }
    }
    // A last statement with no ';' is still kept.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

int RunSqlFile(platform::Connection& connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        platform::raise(platform::ErrFileNotFound, u"Cannot read "_s + path);
    const QStringList statements = SplitSqlScript(QString::fromUtf8(file.readAll()));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        try {
            connection.execute(statements[i]);
        } catch (const platform::AppError& error) {
            // Statements are counted from 1, and only their first 200 characters are quoted.
            throw platform::AppError {error.number,
                u"%1, statement %2: %3\n    %4"_s.arg(QFileInfo(path).fileName())
                    .arg(i + 1)
                    .arg(error.description, statements[i].left(200))};
        }
    }
    return int(statements.size());
}

bool RunSqlScript(platform::Connection& connection, const QString& path, QString* error)
{
    try {
        platform::TransactionGuard transaction(connection);
        RunSqlFile(connection, path);
        // This is reached only after every statement has run; a throw leaves the guard without a
        // commit.
        transaction.commit();
        return true;
    } catch (const platform::AppError& e) {
        if (error)
            *error = e.description;
        return false;
    }
}
