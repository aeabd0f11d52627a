#pragma once

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <string_view>

// The shape every table store shares: an INSERT of named columns whose last
// column, FileDate, takes the server clock, and an UPDATE of the same
// columns that keeps FileDate and stamps UpdDate, keyed by RNo.

struct StoreColumn
{
    QString insertPiece; // " SuppNo, "
    QString updatePiece; // " SuppNo = "
    QString literal; // the value as it goes into the statement
};

// How a column's value is written into a statement.
enum class ValueKind {
    Text, // a trimmed text literal
    Number, // the leading numeric value
    Date, // a date literal of the dialect
};

// How a column's value is shown in lists and reports.
enum class ColumnFormat {
    Plain, // the text as stored
    Number, // plain decimal: no exponent, no trailing zeros
    Date, // the configured display form (DBDateDisp)
    TimeStamp, // yyyy/MM/dd HH:mm:ss, as the server's clock wrote it
};

// Columns by the form of their value: a trimmed text literal, the leading
// numeric value, or a date literal of the dialect.
StoreColumn StoreText(const QString& name, const QVariant& value);
StoreColumn StoreNumber(const QString& name, const QVariant& value);
StoreColumn StoreDate(const QString& name, const QVariant& value);
StoreColumn StoreValue(ValueKind kind, const QString& name, const QVariant& value);
// A text trimmed and cut to the width characters its column holds, never
// inside a surrogate pair; other values, and every value where width is 0,
// as they are.
QVariant FittedValue(ValueKind kind, int width, const QVariant& value);

// head: "INSERT INTO SBank ( "; the FileDate column is added here.
QString StoreInsertSql(const QString& head, const QList<StoreColumn>& columns);
// head: "UPDATE SBank SET ".
QString StoreUpdateSql(const QString& head, const QList<StoreColumn>& columns, const QVariant& rno);

// Runs the insert and gives the new record number (0 when the engine tells
// none); failures are raised.
QVariant ExecuteInsert(const QString& sql, platform::Connection& connection);

// Runs the insert, then reads the new record number into *rno. Failures go
// to ReportError under operation; the result is then false.
bool StoreInsert(
    const QString& operation, const QString& sql, platform::Connection& connection, QVariant* rno);
bool StoreExecute(const QString& operation, const QString& sql, platform::Connection& connection);

// The writes in a transaction of their own. A failure is rolled back before
// anything is shown: on SQLite every other workstation waits while it is
// open. writes() returns a refusal text to stop without an error (shown as
// a warning); after an error, refusal() tells whether another workstation
// was first (its text) or the error is reported under name, read when it is
// reported (a caller may name the statement that was running).
bool SaveInTransaction(const QString& name, platform::Connection& connection,
    const std::function<QString()>& writes, const std::function<QString()>& refusal = {});

inline QString TableText(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}
