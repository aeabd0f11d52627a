#pragma once

#include "platform/Database.h"

#include <QString>
#include <QVariant>
#include <memory>

// The one connection to the application database and its dialect.

struct DbDialect
{
    QString Kind; // "MS_SQL", "ORACLE", "PG_SQL", "ACCESS", "SQLITE", "SQL_DB"
    QString NowFunc; // server time, spliced unquoted into statements
    QString IdentitySql; // returns the RNo of the row just inserted
};

inline DbDialect gDialect;
inline QString gSQL; // the statement being built
inline QString gCNT; // connection text of gCnn, password clause included
inline QString gDBPWD; // database password in clear, for the session only

// gCnn is null until ConnectADO has made it.
platform::Connection& gCnn();
std::unique_ptr<platform::Connection>& gCnnHolder();

// Resolves the connection text, opens gCnn and sets the dialect. When no
// connection can be made it shows why and ends the program (false).
bool InitGCNT(const QString& profileKey = {});
// Opens a new connection into the holder, replacing what it held.
bool ConnectADO(const QString& connectionText, std::unique_ptr<platform::Connection>& connection);
// kind: the dialect's kind text, overriding the one derived from the connection.
void SetDBType(platform::Connection* connection = nullptr, const QString& kind = {});
// An SQL date literal in the dialect, or "NULL".
QString QuotDate(const QVariant& value, const QString& provider = {});

// The stored connection text with the password clause InitGCNT appends.
QString WithPasswordClause(const QString& connectionText, const QString& password);
