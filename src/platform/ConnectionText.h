#pragma once

#include <QList>
#include <QString>
#include <initializer_list>

// Connection texts in the OLE-DB style ("Provider=…;Data Source=…;…"): one
// parser, the provider -> engine rule, and the masked form for display.
namespace platform {

enum class Backend { None, SQLite, PostgreSQL, Odbc };

// What a provider is opened with on this platform, and the provider name a
// connection reads back ("SQLite", "PostgreSQL", "MSDASQL", "SQLOLEDB").
// Backend::None: no engine here (Oracle, anything unknown).
struct Engine
{
    Backend backend = Backend::None;
    QString driver; // the Qt driver
    QString providerName;
};

// The one provider -> engine rule. The embedded file engine stands in for
// Jet; a text that names PostgreSQL anywhere is PostgreSQL whatever its
// provider (SQLite aside); ODBC and SQL Server both go through ODBC.
Engine engineFor(const QString& provider, const QString& connectionText);

// True when "PostgreSQL" (any case) occurs in the text at position from or
// later.
bool namesPostgreSql(const QString& connectionText, qsizetype from = 0);

// A connection text parsed once: its key/value pairs in order and the parts
// the database layer reads. Keys compare without regard to case; a value in
// quotes may hold ';' and the other quote character, as in OLE-DB texts.
struct ConnectionText
{
    struct Pair
    {
        QString key;
        QString value;
    };

    QList<Pair> pairs;
    QString provider; // "Provider", blanks trimmed
    Engine engine;
    QString host; // "Data Source", "Server" or "Host"
    QString port;
    QString database; // "Initial Catalog" or "Database"
    QString user; // "User ID", "UID", "User" or "User Name"
    QString password; // "Password" or "PWD"

    static ConnectionText parse(const QString& text);
    // The value as it is written after "Key=": as it is when nothing in it
    // needs protecting, else in double quotes with inner ones doubled.
    static QString quote(const QString& value);

    // The first pair's value, "" when the key is missing.
    QString value(QStringView key) const;
    bool has(QStringView key) const;
    // The value of the first of the keys that is present, even when empty.
    QString firstOf(std::initializer_list<QStringView> keys) const;

    // One look-up in a text that is not kept.
    static QString value(const QString& text, const QString& key);
    static bool has(const QString& text, const QString& key);
};

// The connection text with every password value, quoted or not, replaced
// by "****", for anything that is shown, logged or written to a file.
QString maskPassword(const QString& connectionText);

} // namespace platform
