/*
 * Opens and uses one database connection per Connection object, registered under its own
 * QSqlDatabase name and chosen from an OLE-DB-style text by ConnectionText::parse. open sets up
 * the SQLite, PostgreSQL or ODBC driver and probes SQLite files. Statements run through
 * reopenIfLost, newQuery, the trace hook and exec. Failures go through failStatement, which tells
 * a lost server from a refused command; fail records the error and then throws it. On SQLite,
 * record sets are read through the raw sqlite3 handle, ListReadScope shrinks that handle's cache
 * for a while, and engineFault sorts error texts into kinds.
 */
#include "platform/Database.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <optional>
#include <sqlite3.h>

// Registers the pointer type so the driver's handle QVariant reports the type name "sqlite3*",
// which sqliteHandle checks.
Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_METATYPE(sqlite3*)

using namespace Qt::StringLiterals;

namespace platform {
namespace {

using Pair = ConnectionText::Pair;

// The ODBC text for an ODBC provider: MSDASQL's own (its "Extended
// Properties", else every pair but the provider), or SQL Server's through
// FreeTDS, where the server may be "host,port" or "host\instance".
QString odbcText(const ConnectionText& parsed)
{
    // MSDASQL takes its Extended Properties as the ODBC text. Without them the other pairs are
    // joined again without quotes: "Provider=MSDASQL;DSN=x;UID=u" gives "DSN=x;UID=u;".
    if (parsed.engine.providerName == u"MSDASQL") {
        QString odbc = parsed.value(u"Extended Properties");
        if (odbc.isEmpty()) {
            for (const Pair& p : parsed.pairs) {
                if (p.key.compare(u"Provider", Qt::CaseInsensitive) != 0)
                    odbc += p.key + u'=' + p.value + u';';
            }
        }
        return odbc;
    }
    QString host = parsed.host;
    QString port = u"1433"_s;
    // "db1,1500" gives host db1 and port 1500. Without a comma the port is 1433, and
    // "host\instance" goes to SERVER as written.
    if (host.contains(u',')) {
        port = host.section(u',', 1).trimmed();
        host = host.section(u',', 0, 0).trimmed();
    }
    // FreeTDS is given the SQL Server key names only.
    return u"DRIVER={FreeTDS};SERVER="_s + host + u";PORT=" + port + u";DATABASE=" + parsed.database
        + u";UID=" + parsed.firstOf({u"User ID", u"UID"}) + u";PWD=" + parsed.password
        + u";TDS_Version=7.3;ClientCharset=UTF-8;";
}

QString nextConnectionName()
{
    // Atomic, so connections built at the same time still get distinct names: mq_cnn_1, mq_cnn_2
    // and so on.
    static std::atomic<int> counter {0};
    return u"mq_cnn_%1"_s.arg(++counter);
}

// SQL states of a connection the server ended or never kept.
bool lostState(const QString& code)
{
    // SQL state class 08 (connection exceptions) and PostgreSQL's shutdown and cannot-connect-now
    // states.
    return code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03";
}

SqlTrace g_trace;

void trace(const QString& sql)
{
    // An empty trace function makes tracing a no-op until setSqlTrace installs one.
    if (g_trace)
        g_trace(sql);
}

} // namespace

void traceSql(const QString& sql)
{
    trace(sql);
}

void setSqlTrace(SqlTrace trace)
{
    g_trace = std::move(trace);
}

EngineFault engineFault(const AppError& error)
{
    // Only connect and command errors are sorted. Order matters: the file texts come before the
    // connect check, so a missing SQLite file, reported as ErrDbConnect, is BadFile and not
    // ConnectionLost. Every other connect error counts as ConnectionLost.
    if (error.number != ErrDbConnect && error.number != ErrDbCommand)
        return EngineFault::None;
    // The embedded engine's fixed texts and the server's SQL states.
    const auto any = [&](std::initializer_list<QStringView> marks) {
        return std::any_of(marks.begin(), marks.end(),
            [&](QStringView mark) { return error.description.contains(mark, Qt::CaseInsensitive); });
    };
    // A local file that is missing, unreadable or damaged is no server gone
    // away: reconnecting would not help.
    if (any({u"Could not find file '", u"Cannot open the file '", u"Unrecognized database format '",
            u"unable to open database file", u"file is not a database", u"database disk image is malformed"}))
        return EngineFault::BadFile;
    if (error.number == ErrDbConnect)
        return EngineFault::ConnectionLost;
    if (any({u"database is locked", u"table is locked", u"(55P03)", u"(40P01)", u"(40001)"}))
        return EngineFault::Busy;
    if (any({u"readonly database", u"read-only", u"(25006)"}))
        return EngineFault::ReadOnly;
    if (any({u"UNIQUE constraint failed", u"duplicate key", u"(23505)"}))
        return EngineFault::UniqueKey;
    if (any({u"disk is full", u"No space left on device", u"(53100)"}))
        return EngineFault::DiskFull;
    if (any({u"server closed the connection", u"no connection to the server", u"(57P01)"}))
        return EngineFault::ConnectionLost;
    return EngineFault::None;
}

// --------------------------------------------------------------- Connection

Connection::Connection()
    : m_name(nextConnectionName())
{ }

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    // false: looks the connection up without opening it.
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return m_backend != Backend::None && database().isOpen();
}

void Connection::fail(long number, const QString& what, const QString& detail)
{
    QString text = detail.isEmpty() ? what : what + u' ' + detail;
    // An engine that gives no text at all still must not leave the box empty.
    if (text.trimmed().isEmpty())
        text = u"Unspecified error"_s;
    const AppError error {number, text};
    // The thrown error also becomes the only recorded one, so callers never continue after fail.
    m_errors = {error};
    throw error;
}

void Connection::failStatement(const QSqlError& error)
{
    const QString text = errorText(error);
    // A non-SQLite error with no answering server marks the link lost and throws ErrDbConnect; the
    // next statement then reopens. Otherwise the error is a plain command failure.
    if (m_backend != Backend::SQLite && !answers(error)) {
        m_lost = true;
        m_inTransaction = false; // the server dropped it with the connection
        fail(ErrDbConnect, text, {});
    }
    fail(ErrDbCommand, text, {});
}

bool Connection::answers(const QSqlError& error)
{
    // A lost state needs no probe. Otherwise a "SELECT 1" on the same connection decides: success,
    // or a failure that carries a state that is not a lost one, means the server is there.
    if (lostState(error.nativeErrorCode()))
        return false;
    // A live server answers even a refusal with its state; a dead link has none.
    QSqlQuery probe(database());
    if (probe.exec(u"SELECT 1"_s))
        return true;
    const QString code = probe.lastError().nativeErrorCode();
    return !code.isEmpty() && !lostState(code);
}

void Connection::reopenIfLost()
{
    if (!m_lost)
        return;
    // The text survives close, which open calls first, so the last opened text is used again.
    const QString text = m_connectionText;
    try {
        open(text);
    } catch (...) {
        // The server is still away: the next statement tries again.
        m_lost = true;
        throw;
    }
}

void Connection::open(const QString& connectionText)
{
    // A reused Connection drops its previous database under the same name first.
    close();
    m_errors.clear();
    const ConnectionText parsed = ConnectionText::parse(connectionText);
    const Engine& engine = parsed.engine;
    // No engine for the provider: ErrDbNoProvider, with the provider name in parentheses when
    // there is one.
    if (engine.backend == Backend::None) {
        fail(ErrDbNoProvider, u"Provider cannot be found. It may not be properly installed."_s,
            parsed.provider.isEmpty() ? QString() : u"(" + parsed.provider + u')');
    }
    if (!QSqlDatabase::isDriverAvailable(engine.driver))
        fail(
            ErrDbNoProvider, u"Provider cannot be found. It may not be properly installed."_s, engine.driver);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(engine.driver, m_name);
        switch (engine.backend) {
        case Backend::SQLite: {
            // An embedded file must exist already: opening never creates one.
            const QFileInfo file(parsed.host);
            // An empty name or a path that is not a regular file fails with the text engineFault
            // reads as BadFile.
            if (parsed.host.isEmpty() || !file.isFile()) {
                QSqlDatabase::removeDatabase(m_name);
                fail(ErrDbConnect, u"Could not find file '"_s + parsed.host + u"'."_s, {});
            }
            db.setDatabaseName(parsed.host);
            // The busy timeout is in milliseconds and at least one second: m_connectTimeout 15
            // gives 15000, and 0 or below gives 1000.
            db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(std::max(1, m_connectTimeout) * 1000));
            break;
        }
        case Backend::PostgreSQL: {
            db.setHostName(parsed.host);
            if (!parsed.port.isEmpty())
                db.setPort(parsed.port.toInt());
            db.setDatabaseName(parsed.database);
            db.setUserName(parsed.user);
            db.setPassword(parsed.password);
            db.setConnectOptions(
                u"connect_timeout=%1;application_name=MQ724"_s.arg(std::max(1, m_connectTimeout)));
            break;
        }
        case Backend::Odbc: {
            db.setDatabaseName(odbcText(parsed));
            db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=%1"_s.arg(std::max(1, m_connectTimeout)));
            break;
        }
        case Backend::None:
            break;
        }
        if (!db.open()) {
            const QString detail = errorText(db.lastError());
            // The local handle is dropped before removeDatabase, so no copy of the connection is
            // still held when it is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            fail(ErrDbConnect,
                engine.backend == Backend::SQLite ? u"Cannot open the file '"_s + parsed.host + u"'."_s
                                                  : u"Cannot open the database."_s,
                detail);
        }
    }
    // State is recorded only after a successful open, because every failure above has thrown.
    m_backend = engine.backend;
    m_provider = engine.providerName;
    m_connectionText = connectionText;
    m_dataSource = parsed.host;
    m_lost = false;

    if (engine.backend == Backend::SQLite) {
        // A file that is not a database opens fine; the first read tells.
        QSqlQuery probe(database());
        // A file that is not a database passes db.open(); reading sqlite_master fails instead, and
        // the text matches engineFault's BadFile list.
        if (!probe.exec(u"SELECT count(*) FROM sqlite_master"_s)) {
            const QString detail = errorText(probe.lastError());
            probe = QSqlQuery();
            close();
            fail(ErrDbConnect, u"Unrecognized database format '"_s + parsed.host + u"'."_s, detail);
        }
    }
}

void Connection::close()
{
    if (m_backend == Backend::None && !QSqlDatabase::contains(m_name))
        return;
    {
        // Scoped so the copy is gone before removeDatabase. m_connectionText and m_dataSource are
        // kept for reopenIfLost.
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_backend = Backend::None;
    m_provider.clear();
    m_inTransaction = false;
    m_lost = false;
}

QSqlQuery Connection::newQuery() const
{
    if (m_backend == Backend::None)
        throw AppError {3709,
            u"The connection cannot be used to perform this operation. It is either closed or invalid in this context."_s};
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // HighPrecision keeps numeric columns from being rounded through double.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

int Connection::execute(const QString& sql)
{
    reopenIfLost();
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.exec(sql))
        failStatement(query.lastError());
    const int affected = query.numRowsAffected();
    // A negative count, as drivers give when it is unknown, becomes 0.
    return affected < 0 ? 0 : affected;
}

int Connection::execute(const QString& sql, const QVariantList& values)
{
    reopenIfLost();
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.prepare(sql))
        failStatement(query.lastError());
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec())
        failStatement(query.lastError());
    const int affected = query.numRowsAffected();
    return affected < 0 ? 0 : affected;
}

sqlite3* Connection::sqliteHandle() const
{
    if (m_backend != Backend::SQLite)
        return nullptr;
    const QSqlDatabase db = database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Null unless the backend is SQLite and the driver handle has the expected type.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData()); // null once closed
}

Recordset Connection::openRecordset(const QString& sql)
{
    reopenIfLost();
    if (m_backend == Backend::SQLite) {
        trace(sql);
        // On SQLite the first row is stepped here. The record set takes the statement and whether
        // a row exists, and SQL with no statement in it gives an empty set. A failed statement is
        // finalized before the error is thrown.
        if (sqlite3* db = sqliteHandle()) {
            sqlite3_stmt* statement = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr)
                != SQLITE_OK) {
                sqlite3_finalize(statement);
                fail(ErrDbCommand, QString::fromUtf8(sqlite3_errmsg(db)), {});
            }
            const int rc = statement ? sqlite3_step(statement) : SQLITE_DONE;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(statement);
                fail(ErrDbCommand, message, {});
            }
            return Recordset(statement, rc == SQLITE_ROW);
        }
    }
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.exec(sql))
        failStatement(query.lastError());
    return Recordset(std::move(query), m_backend);
}

namespace {

// The cache size while a ListReadScope is alive, in KiB.
constexpr int ListReadCacheKiB = 256;

std::optional<int> pragmaValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<int> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace

ListReadScope::ListReadScope(Connection* connection)
{
    sqlite3* db = connection ? connection->sqliteHandle() : nullptr;
    if (!db)
        return;
    const std::optional<int> size = pragmaValue(db, "PRAGMA cache_size");
    // A negative size counts KiB, a positive one pages; a cache already
    // small enough stays as it is.
    if (!size || (*size < 0 && -*size <= ListReadCacheKiB) || (*size >= 0 && *size <= 64))
        return;
    const QByteArray shrink = "PRAGMA cache_size = -" + QByteArray::number(ListReadCacheKiB);
    if (sqlite3_exec(db, shrink.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // Kept only after the shrink succeeded, so the destructor restores only what was changed.
    m_db = db;
    m_cacheSize = *size;
}

ListReadScope::~ListReadScope()
{
    if (!m_db)
        return;
    const QByteArray restore = "PRAGMA cache_size = " + QByteArray::number(m_cacheSize);
    sqlite3_exec(m_db, restore.constData(), nullptr, nullptr, nullptr);
}

void Connection::beginTrans()
{
    // One transaction at a time per connection.
    if (m_inTransaction)
        raise(ErrDbCommand, u"Only one transaction can be open on a connection."_s);
    reopenIfLost();
    // SQLite: take the write lock at once, so that two workstations wait for
    // each other instead of failing half-way through a transaction.
    if (m_backend == Backend::SQLite)
        execute(u"BEGIN IMMEDIATE"_s);
    else if (!database().transaction())
        failStatement(database().lastError());
    // Set only once the begin has succeeded, since every failure above throws.
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    if (!m_inTransaction)
        raise(ErrDbCommand, u"No transaction is active."_s);
    if (m_backend == Backend::SQLite)
        execute(u"COMMIT"_s);
    else if (!database().commit())
        failStatement(database().lastError());
    // A failed commit throws before this line, so the flag stays set and rollbackTrans can still
    // run.
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    if (!m_inTransaction)
        return;
    // Cleared first. Rollback errors are not reported, and a call without a transaction does
    // nothing.
    m_inTransaction = false;
    if (m_backend == Backend::SQLite) {
        QSqlQuery query = newQuery();
        query.exec(u"ROLLBACK"_s);
    } else {
        database().rollback();
    }
}

// ------------------------------------------------------------------ Command

Command::Command(Connection& connection, const QString& sql)
    : m_connection(connection)
    , m_sql(sql)
{ }

Recordset Command::run(const QString& parameter)
{
    // Each run hands its executed query to the record set it returns, so the
    // statement is prepared again for the next run.
    m_connection.reopenIfLost();
    QSqlQuery query = m_connection.newQuery();
    trace(m_sql);
    if (!query.prepare(m_sql))
        m_connection.failStatement(query.lastError());
    // The one parameter binds to position 0, and failures go through the connection's
    // failStatement like any statement.
    query.bindValue(0, parameter);
    if (!query.exec())
        m_connection.failStatement(query.lastError());
    return Recordset(std::move(query), m_connection.m_backend);
}

} // namespace platform
