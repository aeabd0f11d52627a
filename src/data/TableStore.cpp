#include "data/TableStore.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

StoreColumn StoreText(const QString& name, const QVariant& value)
{
    return {u' ' + name + u", "_s, u' ' + name + u" = "_s, SqlStr(value)};
}

StoreColumn StoreNumber(const QString& name, const QVariant& value)
{
    StoreColumn c = StoreText(name, value);
    c.literal = SqlNum(value);
    return c;
}

StoreColumn StoreDate(const QString& name, const QVariant& value)
{
    StoreColumn c = StoreText(name, value);
    c.literal = QuotDate(value);
    return c;
}

StoreColumn StoreValue(ValueKind kind, const QString& name, const QVariant& value)
{
    switch (kind) {
    case ValueKind::Number:
        return StoreNumber(name, value);
    case ValueKind::Date:
        return StoreDate(name, value);
    case ValueKind::Text:
        break;
    }
    return StoreText(name, value);
}

QString StoreInsertSql(const QString& head, const QList<StoreColumn>& columns)
{
    QString names;
    QString values;
    for (const StoreColumn& c : columns) {
        names += c.insertPiece;
        values += c.literal + u", "_s;
    }
    return head + names + u" FileDate "_s + u" ) VALUES ( "_s + values + gDialect.NowFunc + u") "_s;
}

QString StoreUpdateSql(const QString& head, const QList<StoreColumn>& columns, const QVariant& rno)
{
    QString sql = head;
    for (const StoreColumn& c : columns)
        sql += c.updatePiece + c.literal + u", "_s;
    return sql + u" FileDate =  FileDate "_s + u", "_s + u" UpdDate =  "_s + gDialect.NowFunc
        + u" WHERE RNo = "_s + SqlNum(rno);
}

bool StoreInsert(
    const QString& operation, const QString& sql, platform::Connection& connection, QVariant* rno)
{
    return Reported(operation, false, [&] {
        connection.execute(sql);
        platform::Recordset rs = connection.openRecordset(gDialect.IdentitySql);
        const QString number = rs.eof() ? QString() : rs.text(0);
        if (rno)
            *rno = number.isEmpty() ? 0LL : number.toLongLong();
        return true;
    });
}

bool StoreExecute(const QString& operation, const QString& sql, platform::Connection& connection)
{
    return Reported(operation, false, [&] {
        connection.execute(sql);
        return true;
    });
}
