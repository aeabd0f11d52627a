#pragma once

#include "data/TableStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>

// The column tables of the stored records: each column of a table written
// once, in one shape, read by the statements, the list queries, the grids
// and the reports, and checked when the program is built.

// A column's piece of the CREATE TABLE the program runs itself, per engine;
// empty where the schema files make the table.
struct ColumnCreate
{
    std::u16string_view other; // SQL Server and the rest
    std::u16string_view pg;
    std::u16string_view sqlite;
};

// One column. Field is how a record holds the value: a member
// (QVariant Record::*), or the column's place in a record kept as an array
// (an enumeration).
template<typename Field> struct TableColumn
{
    Field field;
    std::u16string_view name; // as the statements write it
    std::u16string_view select; // its piece of the list query, blanks as they stand; "" without one
    std::u16string_view caption; // list and report title; "" where no list shows the table
    ValueKind kind;
    ColumnFormat format;
    int order; // its place in the INSERT and UPDATE; -1: never written (the record number, the server's
               // stamps)
    bool printable; // shown in the list and offered to reports
    int width = 0; // characters a text holds, longer ones cut; 0: the database alone limits it
    std::u16string_view insertPiece = {}; // its piece of the INSERT where that is not " name, "
    ColumnCreate create = {};
};

// A column of a record whose fields are named members.
template<typename Record> using RecordColumn = TableColumn<QVariant Record::*>;

// The first word of a piece, blanks aside: the name of its column.
constexpr std::u16string_view PieceName(std::u16string_view piece)
{
    const std::size_t start = piece.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return {};
    const std::u16string_view rest = piece.substr(start);
    return rest.substr(0, rest.find_first_of(u" ,"));
}

template<typename Record, typename Field> const QVariant& FieldValue(const Record& record, Field field)
{
    if constexpr (std::is_member_object_pointer_v<Field>)
        return record.*field;
    else
        return record[field];
}

// The column's part of the statements, with the record's value.
template<typename Field, typename Record>
StoreColumn StoreColumnOf(const TableColumn<Field>& c, const Record& record)
{
    StoreColumn column
        = StoreValue(c.kind, TableText(c.name), FittedValue(c.kind, c.width, FieldValue(record, c.field)));
    if (!c.insertPiece.empty())
        column.insertPiece = TableText(c.insertPiece);
    return column;
}

// The written columns of a record, in the statements' order.
template<typename Field, std::size_t N, typename Record>
QList<StoreColumn> StoreColumnsOf(const TableColumn<Field> (&table)[N], const Record& record)
{
    QList<StoreColumn> columns;
    for (int place = 0;; ++place) {
        const auto at = std::find_if(std::begin(table), std::end(table),
            [place](const TableColumn<Field>& c) { return c.order == place; });
        if (at == std::end(table))
            return columns;
        columns.push_back(StoreColumnOf(*at, record));
    }
}

// The list query of a table: "Select " and the columns' pieces, then tail.
template<typename Table> QString ListQueryOf(const Table& table, const QString& tail)
{
    QString sql = QStringLiteral("Select ");
    for (const auto& c : table)
        sql += TableText(c.select);
    return sql + tail;
}

// The grid titles of a table, in its order.
template<typename Table> QStringList CaptionsOf(const Table& table)
{
    QStringList captions;
    for (const auto& c : table)
        captions.push_back(TableText(c.caption));
    return captions;
}

// The index of a field's entry in its table; -1 when it has none.
template<typename Field, std::size_t N>
constexpr int ColumnIndex(const TableColumn<Field> (&table)[N], Field field)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i].field == field)
            return int(i);
    }
    return -1;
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

constexpr bool pieceNames(std::u16string_view piece, std::u16string_view name)
{
    return !PieceName(piece).empty() && sameNoCase(PieceName(piece), name);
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

// Names given and unique, and each piece naming its own column.
template<typename Field, std::size_t N> constexpr bool named(const TableColumn<Field> (&table)[N])
{
    if (!distinct(table, [](const TableColumn<Field>& c) { return c.name; }))
        return false;
    for (const TableColumn<Field>& c : table) {
        if (c.name.empty())
            return false;
        for (const std::u16string_view piece :
            {c.select, c.insertPiece, c.create.other, c.create.pg, c.create.sqlite}) {
            if (!piece.empty() && !pieceNames(piece, c.name))
                return false;
        }
    }
    return true;
}

// Every member of the record has exactly one entry.
template<typename Record, std::size_t N> constexpr bool sound(const RecordColumn<Record> (&table)[N])
{
    return sizeof(Record) == N * sizeof(QVariant)
        && distinct(table, [](const RecordColumn<Record>& c) { return c.field; }) && named(table);
}

// Every place of the record's array has its entry, in order.
template<typename Place, std::size_t N>
requires std::is_enum_v<Place>
constexpr bool sound(const TableColumn<Place> (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (std::size_t(table[i].field) != i)
            return false;
    }
    return named(table);
}

// Every column has a title.
template<typename Field, std::size_t N> constexpr bool captioned(const TableColumn<Field> (&table)[N])
{
    return std::none_of(
        std::begin(table), std::end(table), [](const TableColumn<Field>& c) { return c.caption.empty(); });
}

// Every column has its piece of the CREATE on each engine.
template<typename Field, std::size_t N> constexpr bool created(const TableColumn<Field> (&table)[N])
{
    return std::none_of(std::begin(table), std::end(table), [](const TableColumn<Field>& c) {
        return c.create.other.empty() || c.create.pg.empty() || c.create.sqlite.empty();
    });
}

// The written columns take the statement places 0, 1, ... one each.
template<typename Field, std::size_t N> constexpr bool placesSound(const TableColumn<Field> (&table)[N])
{
    int written = 0;
    for (const TableColumn<Field>& c : table)
        written += c.order >= 0 ? 1 : 0;
    for (int place = 0; place < written; ++place) {
        int holders = 0;
        for (const TableColumn<Field>& c : table)
            holders += c.order == place ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}

} // namespace tablecheck
