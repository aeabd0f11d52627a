#pragma once

#include "platform/Error.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The database layer: connections opened by OLE-DB style connection texts
// ("Provider=…;Data Source=…;…"), forward-only record sets with the classic
// field type codes, one prepared command with a text parameter, transactions
// and affected-row counts. Every failure is raised as a platform::AppError
// with a negative number.
namespace platform {

enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    BigInt = 20,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    LongVarBinary = 205,
};

// The layer's type code of a PostgreSQL column type (pg_type.oid).
DataType typeFromPgOid(int oid);

bool isTextType(DataType type);
bool isDateType(DataType type);

enum class Backend { None, SQLite, PostgreSQL, Odbc };

// What a provider is opened with on this platform, and the provider name a
// connection reads back ("SQLite", "PostgreSQL", "MSDASQL", "SQLOLEDB").
// Backend::None: no engine here (Oracle, anything unknown).
struct Engine
{
    Backend backend = Backend::None;
    QString driver; // the Qt driver
    QString providerName;
};

// The one provider -> engine rule. The embedded file engine stands in for
// Jet; a text that names PostgreSQL anywhere is PostgreSQL whatever its
// provider (SQLite aside); ODBC and SQL Server both go through ODBC.
Engine engineFor(const QString& provider, const QString& connectionText);

// True when "PostgreSQL" (any case) occurs in the text at position from or
// later.
bool namesPostgreSql(const QString& connectionText, qsizetype from = 0);

// A connection text parsed once: its key/value pairs in order and the parts
// the database layer reads. Keys compare without regard to case; a value in
// quotes may hold ';' and the other quote character, as in OLE-DB texts.
struct ConnectionText
{
    struct Pair
    {
        QString key;
        QString value;
    };

    QList<Pair> pairs;
    QString provider; // "Provider", blanks trimmed
    Engine engine;
    QString host; // "Data Source", "Server" or "Host"
    QString port;
    QString database; // "Initial Catalog" or "Database"
    QString user; // "User ID", "UID", "User" or "User Name"
    QString password; // "Password" or "PWD"

    static ConnectionText parse(const QString& text);
    // The value as it is written after "Key=": as it is when nothing in it
    // needs protecting, else in double quotes with inner ones doubled.
    static QString quote(const QString& value);

    // The first pair's value, "" when the key is missing.
    QString value(QStringView key) const;
    bool has(QStringView key) const;
    // The value of the first of the keys that is present, even when empty.
    QString firstOf(std::initializer_list<QStringView> keys) const;

    // One look-up in a text that is not kept.
    static QString value(const QString& text, const QString& key);
    static bool has(const QString& text, const QString& key);
};

// What a failed database call means to the user. None: nothing the user can
// act on beyond reading the engine's text.
// BadFile: an embedded database file that is missing, unreadable or damaged.
enum class EngineFault { None, Busy, ReadOnly, ConnectionLost, UniqueKey, DiskFull, BadFile };
EngineFault engineFault(const AppError& error);

// The connection text with every password value, quoted or not, replaced
// by "****", for anything that is shown, logged or written to a file.
QString maskPassword(const QString& connectionText);

// The default text form of a field value: "" for null, dates as
// yyyy/MM/dd[ HH:mm:ss], numbers without exponent or trailing zeros.
QString variantText(const QVariant& value);

// Sees every statement text sent on any connection, before it runs (tests
// and diagnostics). Empty: no tracing.
using SqlTrace = std::function<void(const QString& sql)>;
void setSqlTrace(SqlTrace trace);
// For statements sent past Connection (the libpq list reader).
void traceSql(const QString& sql);

class Connection;

class Recordset
{
public:
    Recordset() = default;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Q_DISABLE_COPY(Recordset)

    bool isOpen() const { return m_open; }
    bool eof() const { return !m_open || m_eof; }
    void moveNext();
    void close();

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int index) const;
    DataType fieldType(int index) const;
    int indexOf(const QString& name) const; // -1 when missing

    // Null reads as an invalid QVariant. A name that is not a field raises
    // error 3265, as the original layer does.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QString text(int index) const;
    QString text(const QString& name) const;
    // Appends text(index) to *out; a long list builds its lines this way
    // without a string per cell.
    void appendText(int index, QString* out) const;
    // The engine's own UTF-8 bytes where they are text(index) exactly
    // (SQLite texts and whole numbers), valid until the next move; false
    // otherwise.
    bool utf8Text(int index, QByteArrayView* out) const;

private:
    friend class Connection;
    friend class Command;
    struct FieldInfo
    {
        QString name;
        DataType type = DataType::Empty;
    };
    struct StatementDeleter
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    Recordset(QSqlQuery&& query, Backend backend);
    // SQLite reads step the engine's statement directly: a long list then
    // costs little more than the engine itself.
    Recordset(sqlite3_stmt* statement, bool hasRow);
    void describeFields();
    void describeStatement();
    QVariant raw(int index) const;
    QVariant convert(int index, const QVariant& raw) const;

    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> m_statement;
    Backend m_backend = Backend::None;
    std::vector<FieldInfo> m_fields;
    bool m_open = false;
    bool m_eof = true;
};

class Connection
{
public:
    Connection();
    ~Connection();
    Q_DISABLE_COPY_MOVE(Connection)

    void setConnectionTimeout(int seconds) { m_connectTimeout = seconds; }
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    void open(const QString& connectionText);
    void close();
    bool isOpen() const;
    // The server went away; the next statement opens the connection again.
    bool lost() const { return m_lost; }

    QString provider() const { return m_provider; }
    QString connectionString() const { return m_connectionText; }
    QString dataSource() const { return m_dataSource; }
    Backend backend() const { return m_backend; }

    // Runs a statement; the result is the number of affected rows.
    int execute(const QString& sql);
    // The same with values bound, in order, to the statement's '?' marks.
    int execute(const QString& sql, const QVariantList& values);
    Recordset openRecordset(const QString& sql);

    void beginTrans();
    void commitTrans();
    void rollbackTrans(); // never raises: used on error paths
    bool inTransaction() const { return m_inTransaction; }

    // The provider's errors of the last failed call.
    QList<AppError> errors() const { return m_errors; }

    QSqlDatabase database() const;

private:
    friend class Command;
    friend class ListReadScope;
    // The engine's own handle of an open SQLite connection; null otherwise.
    sqlite3* sqliteHandle() const;
    [[noreturn]] void fail(long number, const QString& what, const QString& detail);
    // A statement the engine refused: raised as a lost connection when the
    // connection no longer answers.
    [[noreturn]] void failStatement(const QSqlError& error);
    bool answers(const QSqlError& error);
    void reopenIfLost();
    QSqlQuery newQuery() const;

    QString m_name; // QSqlDatabase connection name, unique per object
    QString m_connectionText;
    QString m_dataSource;
    QString m_provider;
    Backend m_backend = Backend::None;
    int m_connectTimeout = 15;
    int m_commandTimeout = 30;
    bool m_inTransaction = false;
    bool m_lost = false;
    QList<AppError> m_errors;
};

// Holds a transaction open for a scope: begun on construction, rolled back
// on leaving the scope unless commit() was reached. Rollback never raises, so
// the guard is safe on every error path.
class TransactionGuard
{
public:
    explicit TransactionGuard(Connection& connection)
        : m_connection(connection)
    {
        m_connection.beginTrans();
    }
    ~TransactionGuard()
    {
        if (!m_done)
            m_connection.rollbackTrans();
    }
    Q_DISABLE_COPY_MOVE(TransactionGuard)

    void commit()
    {
        m_connection.commitTrans();
        m_done = true;
    }
    void rollback()
    {
        m_done = true;
        m_connection.rollbackTrans();
    }

private:
    Connection& m_connection;
    bool m_done = false;
};

// While a long list streams through once, SQLite's page cache would only
// keep a second copy of pages read a single time: for the read it is held
// small, and it gets its size back afterwards. Nothing on other engines or
// without a connection.
class ListReadScope
{
public:
    explicit ListReadScope(Connection* connection);
    ~ListReadScope();
    Q_DISABLE_COPY_MOVE(ListReadScope)

private:
    sqlite3* m_db = nullptr;
    int m_cacheSize = 0;
};

// One prepared command with a single text parameter.
class Command
{
public:
    Command(Connection& connection, const QString& sql);
    Recordset run(const QString& parameter);

private:
    Connection& m_connection;
    QString m_sql;
};

} // namespace platform
