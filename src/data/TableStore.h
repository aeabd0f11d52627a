#pragma once

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstddef>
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

// One column of a record whose fields are named members: everything the
// statements, the lists and the reports know of it, written once.
template<typename Record> struct RecordColumn
{
    QVariant Record::*field;
    std::u16string_view name; // as the statements write it
    std::u16string_view select; // its piece of the list query, blanks as they stand; "" without a list query
    std::u16string_view caption; // list and report title; "" where no list shows the table
    ValueKind kind;
    ColumnFormat format;
    bool written; // false: the record number and the server's stamps
    bool printable; // shown in the list and offered to reports
};

// The written columns of a record, in table order.
template<typename Record, std::size_t N>
QList<StoreColumn> StoreColumnsOf(const RecordColumn<Record> (&table)[N], const Record& record)
{
    QList<StoreColumn> columns;
    for (const RecordColumn<Record>& c : table) {
        if (c.written)
            columns.append(StoreValue(c.kind, TableText(c.name), record.*c.field));
    }
    return columns;
}

// The list query of a table: "Select " and the columns' pieces, then tail.
template<typename Table> QString ListQueryOf(const Table& table, const QString& tail)
{
    QString sql = QStringLiteral("Select ");
    for (const auto& c : table)
        sql += TableText(c.select);
    return sql + tail;
}

// Compile-time checks of the column tables: a missing, doubled or misspelt
// entry stops the build instead of failing at run time.
namespace tablecheck {

constexpr char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

constexpr bool sameNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The piece names the column: its first word, blanks aside, is the name.
constexpr bool pieceNames(std::u16string_view piece, std::u16string_view name)
{
    const std::size_t start = piece.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return false;
    const std::u16string_view rest = piece.substr(start);
    const std::size_t end = rest.find_first_of(u" ,");
    return sameNoCase(rest.substr(0, end), name);
}

// No two entries share a key.
template<typename Table, typename Key> constexpr bool distinct(const Table& table, Key key)
{
    for (std::size_t i = 0; i < std::size(table); ++i) {
        for (std::size_t j = i + 1; j < std::size(table); ++j) {
            if (key(table[i]) == key(table[j]))
                return false;
        }
    }
    return true;
}

// Every field of the record has exactly one entry, names are unique, and
// each list piece names its own column.
template<typename Record, std::size_t N> constexpr bool sound(const RecordColumn<Record> (&table)[N])
{
    if (sizeof(Record) != N * sizeof(QVariant))
        return false;
    if (!distinct(table, [](const RecordColumn<Record>& c) { return c.field; })
        || !distinct(table, [](const RecordColumn<Record>& c) { return c.name; }))
        return false;
    for (const RecordColumn<Record>& c : table) {
        if (c.name.empty() || (!c.select.empty() && !pieceNames(c.select, c.name)))
            return false;
    }
    return true;
}

} // namespace tablecheck

// The index of a field's entry in its table; -1 when it has none.
template<typename Record, std::size_t N>
constexpr int ColumnIndex(const RecordColumn<Record> (&table)[N], QVariant Record::*field)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].field == field)
            return int(i);
    }
    return -1;
}
