#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// What an import reads from: the tables of an old suite database with their
// columns, and their rows as values ready for a database (texts decoded,
// dates as QDateTime (Date/Time Extended as its exact text
// "YYYY-MM-DD hh:mm:ss.fffffff"), amounts as exact decimal text, yes/no as bool, binary
// as QByteArray, NULL as a null QVariant). The Access reader, the ODBC reader
// and the tests' own rows all come through this.
namespace mqimport {

// The column types of the old suite's databases, as Access names them.
enum class ColumnKind {
    Text,
    Memo,
    Byte,
    Integer,
    Long,
    BigInt, // Access 2016's Large Number
    Currency,
    Decimal,
    Single,
    Double,
    DateTime,
    ExtendedDateTime, // Access 2019's Date/Time Extended, to 100 ns
    Boolean,
    Guid,
    Binary,
    Ole,
    Complex,
};

QString columnKindName(ColumnKind kind);

struct SourceColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0; // characters of a text, bytes of a binary
    int precision = 0; // decimal digits of a Decimal
    int scale = 0; // digits after the point of a Decimal (4 for Currency)
    bool autoNumber = false;
};

struct SourceTable
{
    QString name;
    QList<SourceColumn> columns;
    qint64 rowCount = -1; // as the source states it; -1 when unknown
};

// A value the reader could not decode exactly; the row still comes through
// with the nearest value it could make (or NULL).
struct Loss
{
    QString table;
    QString rowKey; // "ID=12", or "row 12" where the table has no key column
    QString column;
    QString what;
};

using RowSink = std::function<void(const QVariantList& values)>;

class ImportSource
{
public:
    virtual ~ImportSource();

    // Every user table, in the source's order.
    virtual QList<SourceTable> tables() = 0;
    // Hands each row of the table to the sink, values in the order of its
    // columns; adds what could not be decoded to losses. Raises when the
    // table cannot be read through (a damaged file, a lost connection).
    virtual void readRows(const SourceTable& table, const RowSink& sink, QList<Loss>& losses) = 0;
    // Things worth telling about the source itself (a database password it
    // opened without).
    virtual QStringList notes() const { return {}; }
};

} // namespace mqimport
