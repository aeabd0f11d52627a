#pragma once

#include "import/ImportWriter.h"
#include "tools/SchemaSetup.h"

#include <QTextStream>

// zmmenu import-access: an old suite database (an Access file, or an ODBC
// source such as SQL Server) brought into the suite's SQLite or PostgreSQL
// database, the message catalogue or the menu database.
namespace zmmenu {

// The schema the source's tables belong to: the message catalogue when it
// has Msg, the menu database when it has ZM_User, ZM_Group or ZM_Right, else
// the suite database.
Schema importSchema(const QList<mqimport::SourceTable>& tables);

struct AccessImportRequest
{
    QString connectionText; // the target
    QString sqlDir;
    mqimport::ImportOptions options;
};

// Runs the import of the source into the target of the request: creates an
// SQLite file that is missing (and removes it again when the import fails),
// applies the schema and writes the tables, all in one transaction. Raises
// platform::AppError with the user's message; the target is then unchanged.
mqimport::ImportResult importInto(mqimport::ImportSource& source, const AccessImportRequest& request);

// The closing table (source against target rows per table), then what was
// changed on the way and what the source told.
void printImportReport(QTextStream& out, const mqimport::ImportResult& result);

} // namespace zmmenu
