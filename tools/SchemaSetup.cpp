/*
 * Picks the schema and seed SQL files for a schema and engine under sqlDir and runs them through
 * one connection inside one transaction. initDatabase resolves the seed list first and notes
 * whether the SQLite file already existed. It then creates the file if needed, opens the
 * connection and runs the schema file for the engine the connection reports. The seed files run
 * only while the guard table counts zero rows. On failure it closes the connection, deletes a
 * SQLite file that this run created and rethrows.
 */
#include "tools/SchemaSetup.h"

#include "data/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zmmenu {

Schema schemaFromName(const QString& name)
{
    if (name == u"suite")
        return Schema::Suite;
    if (name == u"menu")
        return Schema::Menu;
    if (name == u"zmmsg")
        return Schema::Zmmsg;
    platform::raise(platform::ErrInvalidCall, u"Unknown schema '"_s + name + u"' (suite, menu or zmmsg)"_s);
}

// A missing seed file raises before anything is returned, so a caller never gets a partial list.
// Zmmsg raises whatever sqlDir holds.
QStringList seedFiles(const QString& sqlDir, Schema schema)
{
    QStringList names;
    switch (schema) {
    case Schema::Suite:
        names = {u"codes.sql"_s, u"banks.sql"_s, u"params.sql"_s, u"suppliers.sql"_s, u"history.sql"_s};
        break;
    case Schema::Menu:
        names = {u"menu.sql"_s};
        break;
    case Schema::Zmmsg:
        platform::raise(platform::ErrInvalidCall, u"The message catalogue has no seed data"_s);
    }
    QStringList files;
    for (const QString& name : names) {
        const QString path = sqlDir + u"/seed/"_s + name;
        if (!QFileInfo(path).isFile())
            platform::raise(platform::ErrFileNotFound, u"Seed file missing: "_s + path);
        files.append(path);
    }
    return files;
}

QString seedGuardTable(Schema schema)
{
    // Every schema other than Menu is guarded by SUPP, the message catalogue included.
    return schema == Schema::Menu ? u"ZM_User"_s : u"SUPP"_s;
}

namespace {

// The SQLite file a text names; empty for any other engine.
QString sqliteFile(const platform::ConnectionText& parsed)
{
    // For SQLite the parsed host field carries the file path.
    return parsed.engine.backend == platform::Backend::SQLite ? parsed.host : QString();
}

} // namespace

QString schemaFile(const QString& sqlDir, Schema schema, platform::Backend backend)
{
    if (schema == Schema::Zmmsg) {
        if (backend != platform::Backend::SQLite)
            platform::raise(platform::ErrInvalidCall, u"The message catalogue is an SQLite file"_s);
        return sqlDir + u"/zmmsg.sql"_s;
    }
    QString engine;
    switch (backend) {
    case platform::Backend::SQLite:
        engine = u"sqlite"_s;
        break;
    case platform::Backend::PostgreSQL:
        engine = u"postgresql"_s;
        break;
    default:
        platform::raise(
            platform::ErrInvalidCall, u"No schema for this database engine (SQLite or PostgreSQL only)"_s);
    }
    // Example: sqlDir /db with Schema::Suite on PostgreSQL gives /db/postgresql/suite.sql; Menu on
    // SQLite gives /db/sqlite/menu.sql.
    return sqlDir + u'/' + engine + (schema == Schema::Suite ? u"/suite.sql"_s : u"/menu.sql"_s);
}

void createSqliteFileIfMissing(const QString& connectionText)
{
    const QString path = sqliteFile(platform::ConnectionText::parse(connectionText));
    // Other engines and an existing file are left as they are, so a database that already has
    // content is never overwritten.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // SQLite takes a file of 0 bytes as an empty database.
    if (!file.open(QIODevice::WriteOnly))
        platform::raise(platform::ErrPathNotFound, u"Cannot create "_s + path);
}

InitDbResult initDatabase(const QString& connectionText, Schema schema, const QString& sqlDir, bool seed)
{
    // Resolved before anything is created, so a missing seed file, or seeding the catalogue,
    // raises with no file left behind.
    const QStringList seedScripts = seed ? seedFiles(sqlDir, schema) : QStringList();
    const QString sqlitePath = sqliteFile(platform::ConnectionText::parse(connectionText));
    // Taken before the file is made, because afterwards the file always exists. Only a file this
    // run created is deleted on failure.
    const bool created = !sqlitePath.isEmpty() && !QFileInfo::exists(sqlitePath);
    createSqliteFileIfMissing(connectionText);

    InitDbResult result;
    platform::Connection connection;
    try {
        connection.open(connectionText);
        // The engine comes from the opened connection, so the schema file matches the database
        // actually reached.
        const QString file = schemaFile(sqlDir, schema, connection.backend());
        platform::TransactionGuard transaction(connection);
        result.statements = RunSqlFile(connection, file);
        // The guard is counted after the schema file ran. A fresh database, whose guard table was
        // just created, counts zero and gets seeded; a second run finds rows and skips every seed
        // file.
        if (seed && countRows(connection, seedGuardTable(schema)) == 0) {
            for (const QString& seedFile : seedScripts) {
                result.statements += RunSqlFile(connection, seedFile);
                result.seeded.append(QFileInfo(seedFile).fileName());
            }
        }
        transaction.commit();
    } catch (...) {
        // The guard has rolled back; a file made for this run goes too.
        connection.close();
        if (created)
            QFile::remove(sqlitePath);
        throw;
    }
    return result;
}

int countRows(platform::Connection& connection, const QString& table)
{
    platform::Recordset rs = connection.openRecordset(u"SELECT COUNT(*) AS N FROM "_s + table);
    // A result with no row yields 0.
    return rs.eof() ? 0 : rs.value(0).toInt();
}

} // namespace zmmenu
