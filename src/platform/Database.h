#pragma once

#include "platform/ConnectionText.h"
#include "platform/Error.h"
#include "platform/FieldTypes.h"
#include "platform/Recordset.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

// The database layer: connections opened by OLE-DB style connection texts
// ("Provider=…;Data Source=…;…"), forward-only record sets with the classic
// field type codes, one prepared command with a text parameter, transactions
// and affected-row counts. Every failure is raised as a platform::AppError
// with a negative number.
namespace platform {

// What a failed database call means to the user. None: nothing the user can
// act on beyond reading the engine's text.
// BadFile: an embedded database file that is missing, unreadable or damaged.
enum class EngineFault { None, Busy, ReadOnly, ConnectionLost, UniqueKey, DiskFull, BadFile };
EngineFault engineFault(const AppError& error);

// Sees every statement text sent on any connection, before it runs (tests
// and diagnostics). Empty: no tracing.
using SqlTrace = std::function<void(const QString& sql)>;
void setSqlTrace(SqlTrace trace);
// For statements sent past Connection (the libpq list reader).
void traceSql(const QString& sql);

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
