#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringList>

// Setting up the suite's databases: the schema of a database and its demo
// data, all files of one run inside one transaction. (The statements of each
// file are run by data/SqlScript.)
namespace zmmenu {

enum class Schema { Suite, Menu, Zmmsg };
// "suite", "menu", "zmmsg"; raises for anything else.
Schema schemaFromName(const QString& name);

// The demo data of a schema, in the order the files must run (codes before
// the rows that refer to them), and the table that is empty until they ran.
// The message catalogue has none. A missing file is raised.
QStringList seedFiles(const QString& sqlDir, Schema schema);
QString seedGuardTable(Schema schema);

struct InitDbResult
{
    int statements = 0;
    QStringList seeded; // seed files that ran; empty when the guard table held rows
};

// Opens the database (creating an SQLite file when missing), runs the schema
// file of its engine and, with seed, the seed files while the guard table
// (SUPP, ZM_User) is still empty, so that a second run adds nothing.
// All of it is one transaction: on any error nothing stays and the error is
// raised.
InitDbResult initDatabase(const QString& connectionText, Schema schema, const QString& sqlDir, bool seed);

// Creates an empty SQLite file (and its folder) when the connection text
// names one that does not exist yet.
void createSqliteFileIfMissing(const QString& connectionText);

// The schema file of a schema on an engine; raises for an engine without one
// (and for the message catalogue anywhere but SQLite).
QString schemaFile(const QString& sqlDir, Schema schema, platform::Backend backend);

// Rows of a table, for reports and checks.
int countRows(platform::Connection& connection, const QString& table);

} // namespace zmmenu
