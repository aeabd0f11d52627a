#pragma once

#include <QString>

// Telling an Access (Jet/ACE) database file by its header, without reading
// it: the old suite kept its databases in such files, and a site moving in
// may leave one where an SQLite file is expected.
enum class AccessFileKind { None, Jet, Ace };

// "Standard Jet DB" or "Standard ACE DB" at offset 4 of the file.
AccessFileKind accessFileKind(const QString& path);

// The user's message for an Access file found where an SQLite database was
// expected: what it is and the zmmenu command that converts it. what names
// the database ("訊息檔", "主選單資料庫").
QString accessFileAdvice(const QString& path, const QString& what);
