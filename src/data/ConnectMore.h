#pragma once

#include "platform/Database.h"

#include <QString>
#include <QVariant>
#include <memory>

// Further ways to open a connection, the server's clock and the provider
// errors of a connection. They share the module state of data/Connection.

// Opens a new connection into gCnn (time-out 7 s); failures in a box.
bool ConnectADB(const QString& connectionText);
// Opens an embedded database file, without database password.
bool ConnectMDB(const QString& path, std::unique_ptr<platform::Connection>& connection);
// Opens a SQL Server database (through ODBC) from its parts; a failure asks
// whether to go on and gives false either way.
bool ConnectSQL(const QString& server, const QString& database, const QString& userId,
    const QString& password, std::unique_ptr<platform::Connection>& connection);
// The connection text ConnectSQL opens; each value quoted where it must be.
QString ConnectSQLText(
    const QString& server, const QString& database, const QString& userId, const QString& password);

// Opens gCnn from the settings file's "PARAM"/"GCNT", asking for the
// password (unseen, the prompt with any password masked) when the text
// has none; InitINIgCNT asks for SQL Server texts only.
bool SetINIGCNT();
bool InitINIgCNT();
// What the password box is pre-filled with.
inline constexpr char16_t PasswordPlaceholder[] = u"****";

// The database server's current date and time, or null.
QVariant GetDBServerDate();

// The connection's errors of its last failed call in a box; nothing when
// there are none.
void ShowADOErrors(const platform::Connection& connection);
