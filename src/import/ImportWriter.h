#pragma once

#include "import/ImportSource.h"
#include "platform/Database.h"

#include <functional>

// Writes the tables of an import source into an SQLite or PostgreSQL
// database, all of it in one transaction. A table the database already has
// (names compared without letter case: the suite's own tables once its
// schema ran) takes the rows column by column, by name; any other table is
// created with the types its columns map to. Nothing stays when anything
// fails.
namespace mqimport {

struct ImportOptions
{
    QStringList tables; // the source tables to bring over; empty: all
    bool replace = false; // empty target tables that already hold rows
    bool acceptLosses = false; // import even when values could not be decoded
    // Runs first inside the transaction (the target's schema).
    std::function<void(platform::Connection&)> prepare;
    // Rows done of a table's total (-1 when the source cannot tell).
    std::function<void(const QString& table, qint64 done, qint64 total)> progress;
};

struct TableResult
{
    QString source;
    QString target;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    qint64 kept = 0; // rows of the schema's own the target keeps besides the source's
    bool created = false;
};

struct ImportResult
{
    QList<TableResult> tables;
    QStringList changes; // what was changed or left out on the way
    QList<Loss> losses; // values that could not be decoded (with acceptLosses)
    QStringList notes; // what the source told about itself
};

// Raises a platform::AppError with the user's message; the database is then
// as it was.
ImportResult importTables(ImportSource& source, platform::Connection& target, const ImportOptions& options);

// The column type a source column is created with on the engine.
QString mappedType(const SourceColumn& column, platform::Backend backend);

// "SUPP.Fax, row ID=7: what" lines, at most limit of them and a count of the rest.
QStringList lossLines(const QList<Loss>& losses, int limit = 50);

} // namespace mqimport
