#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringList>

// SQL script files: statements end with ';' at the end of a line; lines
// starting with "--" are comments. Used to create and seed databases.
QStringList SplitSqlScript(const QString& text);
// Runs every statement of the file inside the caller's transaction (if
// any) and gives their number; a failure is raised naming the file and
// the statement.
int RunSqlFile(platform::Connection& connection, const QString& path);
// Runs every statement of the file in one transaction; on error rolls back,
// puts the failing statement and the reason into *error and returns false.
bool RunSqlScript(platform::Connection& connection, const QString& path, QString* error = nullptr);
