/*
 * Builds INSERT and UPDATE statements column by column and runs saves. StoreText, StoreNumber and
 * StoreDate each give a StoreColumn with its insert piece, update piece and SQL literal.
 * StoreValue picks among them by ValueKind, and FittedValue trims a text and cuts it to the
 * column's width. StoreInsertSql and StoreUpdateSql join the pieces after a head the caller gives,
 * then add the FileDate and UpdDate stamps. StoreInsert and StoreExecute run the statements, and
 * ExecuteInsert reads back the new number through the dialect's identity query. SaveInTransaction
 * runs a caller's writes inside one transaction.
 */
#include "data/TableStore.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "util/SqlText.h"

#include <optional>

using namespace Qt::StringLiterals;

StoreColumn StoreText(const QString& name, const QVariant& value)
{
    // For the name Qty, the pieces are " Qty, " and " Qty = ", followed by the quoted text
    // literal.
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
        // Text, and any value outside the listed cases, falls through to the quoted text form.
        break;
    }
    return StoreText(name, value);
}

QVariant FittedValue(ValueKind kind, int width, const QVariant& value)
{
    // Null and invalid values pass through unchanged, so a null stays null and does not become
    // empty text.
    if (kind != ValueKind::Text || width <= 0 || !value.isValid() || value.isNull())
        return value;
    QString text = value.toString().trimmed();
    if (text.size() <= width)
        return text;
    text.truncate(width);
    // With width 5, if the fifth character is the first half of a surrogate pair, the cut keeps 4
    // characters rather than half a character.
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QString StoreInsertSql(const QString& head, const QList<StoreColumn>& columns)
{
    QString names;
    QString values;
    for (const StoreColumn& c : columns) {
        names += c.insertPiece;
        values += c.literal + u", "_s;
    }
    // Each column adds " Name, " and "literal, ", and FileDate with the server time closes both
    // lists, so the head must open the column list.
    return head + names + u" FileDate "_s + u" ) VALUES ( "_s + values + gDialect.NowFunc + u") "_s;
}

QString StoreUpdateSql(const QString& head, const QList<StoreColumn>& columns, const QVariant& rno)
{
    QString sql = head;
    for (const StoreColumn& c : columns)
        sql += c.updatePiece + c.literal + u", "_s;
    // "FileDate = FileDate" keeps the first save's stamp and takes the last comma, while UpdDate
    // gets the server time.
    return sql + u" FileDate =  FileDate "_s + u", "_s + u" UpdDate =  "_s + gDialect.NowFunc
        + u" WHERE RNo = "_s + SqlNum(rno);
}

QVariant ExecuteInsert(const QString& sql, platform::Connection& connection)
{
    connection.execute(sql);
    // The identity is read on the same connection straight after the insert.
    platform::Recordset rs = connection.openRecordset(gDialect.IdentitySql);
    const QString number = rs.eof() ? QString() : rs.text(0);
    // No row, or empty text, gives 0.
    return number.isEmpty() ? 0LL : number.toLongLong();
}

bool StoreInsert(
    const QString& operation, const QString& sql, platform::Connection& connection, QVariant* rno)
{
    return Reported(operation, false, [&] {
        const QVariant number = ExecuteInsert(sql, connection);
        if (rno)
            *rno = number;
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

bool SaveInTransaction(const QString& name, platform::Connection& connection,
    const std::function<QString()>& writes, const std::function<QString()>& refusal)
{
    // The guard is held in an optional so it can be released, ending the transaction, before any
    // warning box appears.
    std::optional<platform::TransactionGuard> transaction(std::in_place, connection);
    QString refused;
    try {
        // writes returns empty text on success, or the reason for a refusal.
        refused = writes();
        if (refused.isEmpty()) {
            transaction->commit();
            return true;
        }
        transaction.reset();
    } catch (...) {
        // The error is taken while still inside the handler, before the guard is released.
        const platform::AppError error = platform::currentError();
        transaction.reset();
        // On a failure, the refusal callback may turn the error into a message for the user; when
        // it gives none, the error is reported instead.
        if (refusal)
            refused = Logged(name, QString(), refusal);
        if (refused.isEmpty()) {
            ReportError(name, error);
            return false;
        }
    }
    // Reached after a refusal from writes or from the callback; the save always ends false here.
    platform::msgBox(refused, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return false;
}
