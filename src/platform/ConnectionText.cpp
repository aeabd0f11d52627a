#include "platform/ConnectionText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

using Pair = ConnectionText::Pair;

// One pair as it stands in the text: the value's raw span runs from just
// after '=' to the ';' or the end, so that masking can replace it whole.
struct RawPair
{
    Pair pair;
    qsizetype rawBegin = 0;
    qsizetype rawEnd = 0;
    QChar quote; // null when the value was not quoted
};

// Splits "k1=v1;k2=\"v;2\";…" as OLE-DB does: a value that starts with a
// quote runs to the matching quote, a doubled quote inside stands for one,
// and ';' inside it is data.
QList<RawPair> splitRaw(const QString& text)
{
    QList<RawPair> pairs;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype semi = text.indexOf(u';', pos);
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // No '=' in this part: not a pair.
            if (semi < 0)
                break;
            pos = semi + 1;
            continue;
        }
        RawPair raw;
        raw.pair.key = text.mid(pos, eq - pos).trimmed();
        raw.rawBegin = eq + 1;
        qsizetype i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            raw.quote = text[i];
            QString value;
            ++i;
            while (i < n) {
                if (text[i] == raw.quote) {
                    if (i + 1 < n && text[i + 1] == raw.quote) {
                        value.append(raw.quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.append(text[i++]);
            }
            raw.pair.value = value;
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? n : end;
        } else {
            i = semi < 0 ? n : semi;
            raw.pair.value = text.mid(eq + 1, i - eq - 1).trimmed();
        }
        raw.rawEnd = i;
        if (eq > pos && !raw.pair.key.isEmpty())
            pairs.append(raw);
        pos = i + 1;
    }
    return pairs;
}

QList<Pair> splitConnectionText(const QString& text)
{
    QList<Pair> pairs;
    for (const RawPair& raw : splitRaw(text))
        pairs.append(raw.pair);
    return pairs;
}

bool isPasswordKey(const QString& key)
{
    return key.endsWith(u"password", Qt::CaseInsensitive) || key.compare(u"pwd", Qt::CaseInsensitive) == 0;
}

// The ODBC text for an ODBC provider: MSDASQL's own (its "Extended
// Properties", else every pair but the provider), or SQL Server's through

} // namespace

bool namesPostgreSql(const QString& connectionText, qsizetype from)
{
    return connectionText.indexOf(u"PostgreSQL"_s, from, Qt::CaseInsensitive) >= from;
}

Engine engineFor(const QString& provider, const QString& connectionText)
{
    const QString upper = provider.trimmed().toUpper();
    if (upper.startsWith(u"SQLITE") || upper.startsWith(u"MICROSOFT.JET.OLEDB"))
        return {Backend::SQLite, u"QSQLITE"_s, u"SQLite"_s};
    if (namesPostgreSql(connectionText))
        return {Backend::PostgreSQL, u"QPSQL"_s, u"PostgreSQL"_s};
    if (upper.startsWith(u"MSDASQL"))
        return {Backend::Odbc, u"QODBC"_s, u"MSDASQL"_s};
    if (upper.startsWith(u"SQLOLEDB"))
        return {Backend::Odbc, u"QODBC"_s, u"SQLOLEDB"_s};
    return {};
}

ConnectionText ConnectionText::parse(const QString& text)
{
    ConnectionText parsed;
    parsed.pairs = splitConnectionText(text);
    parsed.provider = parsed.value(u"Provider").trimmed();
    parsed.engine = engineFor(parsed.provider, text);
    parsed.host = parsed.firstOf({u"Data Source", u"Server", u"Host"});
    parsed.port = parsed.firstOf({u"Port"});
    parsed.database = parsed.firstOf({u"Initial Catalog", u"Database"});
    parsed.user = parsed.firstOf({u"User ID", u"UID", u"User", u"User Name"});
    parsed.password = parsed.firstOf({u"Password", u"PWD"});
    return parsed;
}

QString ConnectionText::value(QStringView key) const
{
    for (const Pair& p : pairs) {
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}

bool ConnectionText::has(QStringView key) const
{
    return std::any_of(pairs.begin(), pairs.end(),
        [&](const Pair& p) { return p.key.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionText::firstOf(std::initializer_list<QStringView> keys) const
{
    for (const QStringView key : keys) {
        if (has(key))
            return value(key);
    }
    return {};
}

QString ConnectionText::value(const QString& text, const QString& key)
{
    return parse(text).value(QStringView(key));
}

bool ConnectionText::has(const QString& text, const QString& key)
{
    return parse(text).has(QStringView(key));
}

QString ConnectionText::quote(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
        && (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    if (plain)
        return value;
    QString inner = value;
    inner.replace(u'"', u"\"\""_s);
    return u'"' + inner + u'"';
}

QString maskPassword(const QString& connectionText)
{
    // Any key that ends in "Password" or is "PWD" (Jet OLEDB:Database Password,
    // Password, PWD) loses its whole value, quoted or not; a quoted value that
    // is itself a connection text (Extended Properties) is masked inside.
    QString masked = connectionText;
    const QList<RawPair> pairs = splitRaw(connectionText);
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        const qsizetype length = it->rawEnd - it->rawBegin;
        if (isPasswordKey(it->pair.key)) {
            masked.replace(it->rawBegin, length, u"****"_s);
        } else if (!it->quote.isNull() && it->pair.value.contains(u'=')) {
            const QString inner = maskPassword(it->pair.value);
            if (inner != it->pair.value) {
                QString requoted = inner;
                requoted.replace(it->quote, QString(2, it->quote));
                masked.replace(it->rawBegin, length, it->quote + requoted + it->quote);
            }
        }
    }
    return masked;
}

} // namespace platform
