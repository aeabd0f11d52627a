#include "platform/Database.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <sqlite3.h>

Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt*)
Q_DECLARE_METATYPE(sqlite3_stmt*)
Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_METATYPE(sqlite3*)

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr long ErrItemNotFound = 3265;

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
// FreeTDS, where the server may be "host,port" or "host\instance".
QString odbcText(const ConnectionText& parsed)
{
    if (parsed.engine.providerName == u"MSDASQL") {
        QString odbc = parsed.value(u"Extended Properties");
        if (odbc.isEmpty()) {
            for (const Pair& p : parsed.pairs) {
                if (p.key.compare(u"Provider", Qt::CaseInsensitive) != 0)
                    odbc += p.key + u'=' + p.value + u';';
            }
        }
        return odbc;
    }
    QString host = parsed.host;
    QString port = u"1433"_s;
    if (host.contains(u',')) {
        port = host.section(u',', 1).trimmed();
        host = host.section(u',', 0, 0).trimmed();
    }
    // FreeTDS is given the SQL Server key names only.
    return u"DRIVER={FreeTDS};SERVER="_s + host + u";PORT=" + port + u";DATABASE=" + parsed.database
        + u";UID=" + parsed.firstOf({u"User ID", u"UID"}) + u";PWD=" + parsed.password
        + u";TDS_Version=7.3;ClientCharset=UTF-8;";
}

QString nextConnectionName()
{
    static std::atomic<int> counter {0};
    return u"mq_cnn_%1"_s.arg(++counter);
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const QString code = error.nativeErrorCode();
    if (text.isEmpty())
        return code;
    if (!code.isEmpty() && !text.contains(code))
        text += u" ("_s + code + u')';
    return text;
}

// SQL states of a connection the server ended or never kept.
bool lostState(const QString& code)
{
    return code.startsWith(u"08") || code == u"57P01" || code == u"57P02" || code == u"57P03";
}

DataType typeFromDeclared(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(u"BIGINT"))
        return DataType::BigInt;
    if (t.contains(u"INT"))
        return DataType::Integer;
    if (t.contains(u"MONEY") || t.contains(u"CURRENCY"))
        return DataType::Currency;
    if (t.contains(u"NUMERIC") || t.contains(u"DECIMAL"))
        return DataType::Numeric;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return DataType::Double;
    if (t.contains(u"DATETIME") || t.contains(u"TIMESTAMP"))
        return DataType::DBTimeStamp;
    if (t.contains(u"DATE"))
        return DataType::DBDate;
    if (t.contains(u"TIME"))
        return DataType::DBTime;
    if (t.contains(u"BOOL") || t == u"BIT")
        return DataType::Boolean;
    if (t.contains(u"BLOB") || t.contains(u"BINARY"))
        return DataType::LongVarBinary;
    if (t.contains(u"TEXT") || t.contains(u"CLOB") || t.contains(u"MEMO"))
        return DataType::LongVarWChar;
    return DataType::VarWChar;
}

} // namespace

DataType typeFromPgOid(int oid)
{
    switch (oid) {
    case 16:
        return DataType::Boolean;
    case 20:
        return DataType::BigInt;
    case 21:
        return DataType::SmallInt;
    case 23:
        return DataType::Integer;
    case 700:
        return DataType::Single;
    case 701:
        return DataType::Double;
    case 790:
        return DataType::Currency;
    case 1700:
        return DataType::Numeric;
    case 1082:
        return DataType::DBDate;
    case 1083:
        return DataType::DBTime;
    case 1114:
    case 1184:
        return DataType::DBTimeStamp;
    case 25:
        return DataType::LongVarWChar;
    case 1042:
        return DataType::WChar;
    default:
        return DataType::VarWChar;
    }
}

namespace {

DataType typeFromMeta(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return DataType::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort:
        return DataType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return DataType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return DataType::BigInt;
    case QMetaType::Float:
        return DataType::Single;
    case QMetaType::Double:
        return DataType::Double;
    case QMetaType::QDate:
        return DataType::DBDate;
    case QMetaType::QTime:
        return DataType::DBTime;
    case QMetaType::QDateTime:
        return DataType::DBTimeStamp;
    case QMetaType::QByteArray:
        return DataType::LongVarBinary;
    default:
        return DataType::VarWChar;
    }
}

// Trims a decimal text to its shortest form: "30.0000" -> "30", "-0.50" -> "-0.5".
QString trimDecimal(QString text)
{
    if (text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        text = u"0"_s;
    return text;
}

// Reads "yyyy/M/d[ h:mm[:ss]]" (or with '-' and 'T'), the forms dates are
// stored in, into year, month, day, hour, minute, second. Digits are read by
// hand because long lists read many of them.
bool parseStoredParts(QStringView t, int parts[6])
{
    t = t.trimmed();
    qsizetype i = 0;
    auto number = [&](int maxDigits, int* out) {
        int value = 0;
        int digits = 0;
        while (i < t.size() && digits < maxDigits && t[i].isDigit()) {
            value = value * 10 + t[i].digitValue();
            ++i;
            ++digits;
        }
        *out = value;
        return digits > 0;
    };
    auto separator = [&](std::initializer_list<char16_t> allowed) {
        if (i < t.size() && std::find(allowed.begin(), allowed.end(), t[i].unicode()) != allowed.end()) {
            ++i;
            return true;
        }
        return false;
    };
    std::fill(parts, parts + 6, 0);
    if (!number(4, &parts[0]) || i != 4 || !separator({u'/', u'-'}) || !number(2, &parts[1])
        || !separator({u'/', u'-'}) || !number(2, &parts[2]))
        return false;
    if (i < t.size()) {
        if (!separator({u' ', u'T'}) || !number(2, &parts[3]) || !separator({u':'}) || !number(2, &parts[4]))
            return false;
        if (separator({u':'}) && !number(2, &parts[5]))
            return false;
        if (separator({u'.'})) {
            int fraction = 0;
            number(9, &fraction);
        }
        if (i != t.size())
            return false;
    }
    return QDate::isValid(parts[0], parts[1], parts[2]) && QTime::isValid(parts[3], parts[4], parts[5]);
}

QDateTime parseStoredDate(const QString& text)
{
    int p[6];
    if (!parseStoredParts(text, p))
        return {};
    return QDateTime(QDate(p[0], p[1], p[2]), QTime(p[3], p[4], p[5]));
}

// The default text form of a stored date, built without a QDateTime.
// "YYYY/MM/DD hh:mm:ss", a valid moment other than midnight: the one
// stored form storedDateText gives back unchanged.
bool canonicalStamp(QByteArrayView t)
{
    if (t.size() != 19 || t[4] != '/' || t[7] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    int parts[6];
    const int at[6] = {0, 5, 8, 11, 14, 17};
    for (int k = 0; k < 6; ++k) {
        const int width = k == 0 ? 4 : 2;
        int value = 0;
        for (int i = at[k]; i < at[k] + width; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            value = value * 10 + (t[i] - '0');
        }
        parts[k] = value;
    }
    return QDate::isValid(parts[0], parts[1], parts[2]) && QTime::isValid(parts[3], parts[4], parts[5])
        && (parts[3] | parts[4] | parts[5]) != 0;
}

QString storedDateText(const QString& stored, DataType type)
{
    int p[6];
    if (!parseStoredParts(stored, p))
        return stored;
    auto two = [](QString& out, int v) {
        out += QChar(u'0' + v / 10);
        out += QChar(u'0' + v % 10);
    };
    QString out;
    out.reserve(19);
    out += QString::number(p[0]).rightJustified(4, u'0');
    out += u'/';
    two(out, p[1]);
    out += u'/';
    two(out, p[2]);
    if (type == DataType::DBDate || (p[3] == 0 && p[4] == 0 && p[5] == 0))
        return out;
    out += u' ';
    two(out, p[3]);
    out += u':';
    two(out, p[4]);
    out += u':';
    two(out, p[5]);
    return out;
}

SqlTrace g_trace;

void trace(const QString& sql)
{
    if (g_trace)
        g_trace(sql);
}

} // namespace

void traceSql(const QString& sql)
{
    trace(sql);
}

void setSqlTrace(SqlTrace trace)
{
    g_trace = std::move(trace);
}

bool isTextType(DataType type)
{
    switch (type) {
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataType type)
{
    return type == DataType::Date || type == DataType::DBDate || type == DataType::DBTimeStamp;
}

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

EngineFault engineFault(const AppError& error)
{
    if (error.number != ErrDbConnect && error.number != ErrDbCommand)
        return EngineFault::None;
    // The embedded engine's fixed texts and the server's SQL states.
    const auto any = [&](std::initializer_list<QStringView> marks) {
        return std::any_of(marks.begin(), marks.end(),
            [&](QStringView mark) { return error.description.contains(mark, Qt::CaseInsensitive); });
    };
    // A local file that is missing, unreadable or damaged is no server gone
    // away: reconnecting would not help.
    if (any({u"Could not find file '", u"Cannot open the file '", u"Unrecognized database format '",
            u"unable to open database file", u"file is not a database", u"database disk image is malformed"}))
        return EngineFault::BadFile;
    if (error.number == ErrDbConnect)
        return EngineFault::ConnectionLost;
    if (any({u"database is locked", u"table is locked", u"(55P03)", u"(40P01)", u"(40001)"}))
        return EngineFault::Busy;
    if (any({u"readonly database", u"read-only", u"(25006)"}))
        return EngineFault::ReadOnly;
    if (any({u"UNIQUE constraint failed", u"duplicate key", u"(23505)"}))
        return EngineFault::UniqueKey;
    if (any({u"disk is full", u"No space left on device", u"(53100)"}))
        return EngineFault::DiskFull;
    if (any({u"server closed the connection", u"no connection to the server", u"(57P01)"}))
        return EngineFault::ConnectionLost;
    return EngineFault::None;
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

QString variantText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"yyyy/MM/dd"_s);
        return dt.toString(u"yyyy/MM/dd HH:mm:ss"_s);
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy/MM/dd"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::fabs(d) < 1e15)
            return trimDecimal(QString::number(d, 'f', 10 - std::min(9, int(std::log10(std::fabs(d) + 1)))));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(QSqlQuery&& query, Backend backend)
    : m_query(std::make_unique<QSqlQuery>(std::move(query)))
    , m_backend(backend)
    , m_open(true)
{
    m_eof = !m_query->next();
    describeFields();
}

void Recordset::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

Recordset::Recordset(sqlite3_stmt* statement, bool hasRow)
    : m_statement(statement)
    , m_backend(Backend::SQLite)
    , m_open(true)
    , m_eof(!hasRow)
{
    describeStatement();
}

void Recordset::describeStatement()
{
    sqlite3_stmt* stmt = m_statement.get();
    const int count = stmt ? sqlite3_column_count(stmt) : 0;
    m_fields.clear();
    m_fields.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        FieldInfo info {QString::fromUtf8(sqlite3_column_name(stmt, i)), DataType::VarWChar};
        if (const char* declared = sqlite3_column_decltype(stmt, i)) {
            info.type = typeFromDeclared(QString::fromUtf8(declared));
        } else if (!m_eof) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                info.type = DataType::Integer;
                break;
            case SQLITE_FLOAT:
                info.type = DataType::Double;
                break;
            case SQLITE_BLOB:
                info.type = DataType::LongVarBinary;
                break;
            default:
                break;
            }
        }
        m_fields.push_back(info);
    }
}

QVariant Recordset::raw(int index) const
{
    if (!m_statement)
        return m_query->value(index);
    sqlite3_stmt* stmt = m_statement.get();
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, index)));
    }
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt, index)));
    }
    }
}

void Recordset::describeFields()
{
    const QSqlRecord record = m_query->record();
    sqlite3_stmt* stmt = nullptr;
    if (m_backend == Backend::SQLite) {
        const QVariant handle = m_query->result()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
    }
    m_fields.clear();
    m_fields.reserve(size_t(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        FieldInfo info {field.name(), DataType::VarWChar};
        switch (m_backend) {
        case Backend::SQLite: {
            const char* declared = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
            if (declared)
                info.type = typeFromDeclared(QString::fromUtf8(declared));
            else if (!m_eof && !m_query->value(i).isNull())
                info.type = typeFromMeta(m_query->value(i).metaType());
            break;
        }
        case Backend::PostgreSQL:
            info.type = typeFromPgOid(field.typeID());
            break;
        case Backend::Odbc:
        case Backend::None:
            info.type = typeFromMeta(field.metaType());
            break;
        }
        m_fields.push_back(info);
    }
}

void Recordset::moveNext()
{
    if (!m_open)
        raise(3704, u"Operation is not allowed when the object is closed."_s);
    if (m_eof)
        raise(3021, u"Either BOF or EOF is True, or the current record has been deleted."_s);
    if (m_statement) {
        const int rc = sqlite3_step(m_statement.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            m_eof = true;
            raise(ErrDbCommand, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement.get()))));
        }
        m_eof = rc != SQLITE_ROW;
        return;
    }
    m_eof = !m_query->next();
    // The driver ends the rows the same way when the server fails while
    // sending them: that is an error, not the end of a shorter list.
    if (m_eof && m_query->lastError().type() != QSqlError::NoError)
        raise(ErrDbCommand, errorText(m_query->lastError()));
}

void Recordset::close()
{
    if (m_query)
        m_query->finish();
    m_query.reset();
    m_statement.reset();
    m_open = false;
    m_eof = true;
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount())
        raise(ErrItemNotFound,
            u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    return m_fields[size_t(index)].name;
}

DataType Recordset::fieldType(int index) const
{
    if (index < 0 || index >= fieldCount())
        raise(ErrItemNotFound,
            u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    return m_fields[size_t(index)].type;
}

int Recordset::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant Recordset::value(int index) const
{
    if (!m_open)
        raise(3704, u"Operation is not allowed when the object is closed."_s);
    if (index < 0 || index >= fieldCount())
        raise(ErrItemNotFound,
            u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    if (m_eof)
        raise(3021, u"Either BOF or EOF is True, or the current record has been deleted."_s);
    return convert(index, raw(index));
}

QString Recordset::text(int index) const
{
    // Long lists read their cells as text: SQLite's own values go straight
    // into the text form, without a QVariant or a QDateTime in between.
    if (m_statement && m_open && !m_eof && index >= 0 && index < fieldCount()) {
        sqlite3_stmt* stmt = m_statement.get();
        const DataType type = m_fields[size_t(index)].type;
        switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            if (type != DataType::Boolean)
                return QString::number(sqlite3_column_int64(stmt, index));
            break;
        case SQLITE_TEXT: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            const QString stored = QString::fromUtf8(data, sqlite3_column_bytes(stmt, index));
            if (isDateType(type))
                return storedDateText(stored, type);
            if (type == DataType::Numeric || type == DataType::Currency)
                return trimDecimal(stored);
            if (type != DataType::DBTime)
                return stored;
            break;
        }
        default:
            break;
        }
    }
    return variantText(value(index));
}

void Recordset::appendText(int index, QString* out) const
{
    if (m_statement && m_open && !m_eof && index >= 0 && index < fieldCount()
        && sqlite3_column_type(m_statement.get(), index) == SQLITE_TEXT) {
        const DataType type = m_fields[size_t(index)].type;
        if (!isDateType(type) && type != DataType::Numeric && type != DataType::Currency
            && type != DataType::DBTime) {
            sqlite3_stmt* stmt = m_statement.get();
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            const qsizetype bytes = sqlite3_column_bytes(stmt, index);
            const qsizetype start = out->size();
            out->resize(start + bytes); // UTF-16 never needs more units than UTF-8 has bytes
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QChar* end = decoder.appendToBuffer(out->data() + start, QByteArrayView(data, bytes));
            out->truncate(end - out->constData());
            return;
        }
    }
    *out += text(index);
}

bool Recordset::utf8Text(int index, QByteArrayView* out) const
{
    if (!m_statement || !m_open || m_eof || index < 0 || index >= fieldCount())
        return false;
    const DataType type = m_fields[size_t(index)].type;
    sqlite3_stmt* stmt = m_statement.get();
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_TEXT:
        if (isDateType(type)) {
            // The stored form of a time stamp is its text form, except at
            // midnight, where the text has the date alone.
            if (type == DataType::DBDate
                || !canonicalStamp(
                    QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                        sqlite3_column_bytes(stmt, index))))
                return false;
            break;
        }
        if (type == DataType::Numeric || type == DataType::Currency || type == DataType::DBTime)
            return false;
        break;
    case SQLITE_INTEGER: // the engine writes it as QString::number does
        if (type == DataType::Boolean)
            return false;
        break;
    default:
        return false;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    *out = QByteArrayView(data, sqlite3_column_bytes(stmt, index));
    return true;
}

QString Recordset::text(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0)
        raise(ErrItemNotFound,
            u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    return text(index);
}

QVariant Recordset::value(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0)
        raise(ErrItemNotFound,
            u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    return value(index);
}

QVariant Recordset::convert(int index, const QVariant& raw) const
{
    if (raw.isNull())
        return {};
    const DataType type = m_fields[size_t(index)].type;
    if (isDateType(type) || type == DataType::DBTime) {
        if (raw.metaType().id() == QMetaType::QString) {
            // SQLite keeps dates as text in the one form the program writes.
            const QDateTime dt = parseStoredDate(raw.toString());
            if (!dt.isValid())
                return raw;
            return type == DataType::DBDate ? QVariant(dt.date()) : QVariant(dt);
        }
        if (raw.metaType().id() == QMetaType::QDateTime) {
            // The PostgreSQL driver reads a timestamp without zone as UTC; the
            // stored wall-clock value is what the program wrote and shows.
            QDateTime dt = raw.toDateTime();
            if (dt.timeSpec() != Qt::LocalTime)
                dt = QDateTime(dt.date(), dt.time());
            return dt;
        }
        return raw;
    }
    if (type == DataType::Numeric || type == DataType::Currency) {
        if (raw.metaType().id() == QMetaType::QString)
            return trimDecimal(raw.toString());
    }
    return raw;
}

// --------------------------------------------------------------- Connection

Connection::Connection()
    : m_name(nextConnectionName())
{ }

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return m_backend != Backend::None && database().isOpen();
}

void Connection::fail(long number, const QString& what, const QString& detail)
{
    QString text = detail.isEmpty() ? what : what + u' ' + detail;
    // An engine that gives no text at all still must not leave the box empty.
    if (text.trimmed().isEmpty())
        text = u"Unspecified error"_s;
    const AppError error {number, text};
    m_errors = {error};
    throw error;
}

void Connection::failStatement(const QSqlError& error)
{
    const QString text = errorText(error);
    if (m_backend != Backend::SQLite && !answers(error)) {
        m_lost = true;
        m_inTransaction = false; // the server dropped it with the connection
        fail(ErrDbConnect, text, {});
    }
    fail(ErrDbCommand, text, {});
}

bool Connection::answers(const QSqlError& error)
{
    if (lostState(error.nativeErrorCode()))
        return false;
    // A live server answers even a refusal with its state; a dead link has none.
    QSqlQuery probe(database());
    if (probe.exec(u"SELECT 1"_s))
        return true;
    const QString code = probe.lastError().nativeErrorCode();
    return !code.isEmpty() && !lostState(code);
}

void Connection::reopenIfLost()
{
    if (!m_lost)
        return;
    const QString text = m_connectionText;
    try {
        open(text);
    } catch (...) {
        // The server is still away: the next statement tries again.
        m_lost = true;
        throw;
    }
}

void Connection::open(const QString& connectionText)
{
    close();
    m_errors.clear();
    const ConnectionText parsed = ConnectionText::parse(connectionText);
    const Engine& engine = parsed.engine;
    if (engine.backend == Backend::None) {
        fail(ErrDbNoProvider, u"Provider cannot be found. It may not be properly installed."_s,
            parsed.provider.isEmpty() ? QString() : u"(" + parsed.provider + u')');
    }
    if (!QSqlDatabase::isDriverAvailable(engine.driver))
        fail(
            ErrDbNoProvider, u"Provider cannot be found. It may not be properly installed."_s, engine.driver);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(engine.driver, m_name);
        switch (engine.backend) {
        case Backend::SQLite: {
            // An embedded file must exist already: opening never creates one.
            const QFileInfo file(parsed.host);
            if (parsed.host.isEmpty() || !file.isFile()) {
                QSqlDatabase::removeDatabase(m_name);
                fail(ErrDbConnect, u"Could not find file '"_s + parsed.host + u"'."_s, {});
            }
            db.setDatabaseName(parsed.host);
            db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(std::max(1, m_connectTimeout) * 1000));
            break;
        }
        case Backend::PostgreSQL: {
            db.setHostName(parsed.host);
            if (!parsed.port.isEmpty())
                db.setPort(parsed.port.toInt());
            db.setDatabaseName(parsed.database);
            db.setUserName(parsed.user);
            db.setPassword(parsed.password);
            db.setConnectOptions(
                u"connect_timeout=%1;application_name=MQ724"_s.arg(std::max(1, m_connectTimeout)));
            break;
        }
        case Backend::Odbc: {
            db.setDatabaseName(odbcText(parsed));
            db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=%1"_s.arg(std::max(1, m_connectTimeout)));
            break;
        }
        case Backend::None:
            break;
        }
        if (!db.open()) {
            const QString detail = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            fail(ErrDbConnect,
                engine.backend == Backend::SQLite ? u"Cannot open the file '"_s + parsed.host + u"'."_s
                                                  : u"Cannot open the database."_s,
                detail);
        }
    }
    m_backend = engine.backend;
    m_provider = engine.providerName;
    m_connectionText = connectionText;
    m_dataSource = parsed.host;
    m_lost = false;

    if (engine.backend == Backend::SQLite) {
        // A file that is not a database opens fine; the first read tells.
        QSqlQuery probe(database());
        if (!probe.exec(u"SELECT count(*) FROM sqlite_master"_s)) {
            const QString detail = errorText(probe.lastError());
            probe = QSqlQuery();
            close();
            fail(ErrDbConnect, u"Unrecognized database format '"_s + parsed.host + u"'."_s, detail);
        }
    }
}

void Connection::close()
{
    if (m_backend == Backend::None && !QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_backend = Backend::None;
    m_provider.clear();
    m_inTransaction = false;
    m_lost = false;
}

QSqlQuery Connection::newQuery() const
{
    if (m_backend == Backend::None)
        throw AppError {3709,
            u"The connection cannot be used to perform this operation. It is either closed or invalid in this context."_s};
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

int Connection::execute(const QString& sql)
{
    reopenIfLost();
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.exec(sql))
        failStatement(query.lastError());
    const int affected = query.numRowsAffected();
    return affected < 0 ? 0 : affected;
}

int Connection::execute(const QString& sql, const QVariantList& values)
{
    reopenIfLost();
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.prepare(sql))
        failStatement(query.lastError());
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!query.exec())
        failStatement(query.lastError());
    const int affected = query.numRowsAffected();
    return affected < 0 ? 0 : affected;
}

sqlite3* Connection::sqliteHandle() const
{
    if (m_backend != Backend::SQLite)
        return nullptr;
    const QSqlDatabase db = database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData()); // null once closed
}

Recordset Connection::openRecordset(const QString& sql)
{
    reopenIfLost();
    if (m_backend == Backend::SQLite) {
        trace(sql);
        if (sqlite3* db = sqliteHandle()) {
            sqlite3_stmt* statement = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr)
                != SQLITE_OK) {
                sqlite3_finalize(statement);
                fail(ErrDbCommand, QString::fromUtf8(sqlite3_errmsg(db)), {});
            }
            const int rc = statement ? sqlite3_step(statement) : SQLITE_DONE;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_finalize(statement);
                fail(ErrDbCommand, message, {});
            }
            return Recordset(statement, rc == SQLITE_ROW);
        }
    }
    QSqlQuery query = newQuery();
    trace(sql);
    if (!query.exec(sql))
        failStatement(query.lastError());
    return Recordset(std::move(query), m_backend);
}

namespace {

constexpr int ListReadCacheKiB = 256;

std::optional<int> pragmaValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::optional<int> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace

ListReadScope::ListReadScope(Connection* connection)
{
    sqlite3* db = connection ? connection->sqliteHandle() : nullptr;
    if (!db)
        return;
    const std::optional<int> size = pragmaValue(db, "PRAGMA cache_size");
    // A negative size counts KiB, a positive one pages; a cache already
    // small enough stays as it is.
    if (!size || (*size < 0 && -*size <= ListReadCacheKiB) || (*size >= 0 && *size <= 64))
        return;
    const QByteArray shrink = "PRAGMA cache_size = -" + QByteArray::number(ListReadCacheKiB);
    if (sqlite3_exec(db, shrink.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_db = db;
    m_cacheSize = *size;
}

ListReadScope::~ListReadScope()
{
    if (!m_db)
        return;
    const QByteArray restore = "PRAGMA cache_size = " + QByteArray::number(m_cacheSize);
    sqlite3_exec(m_db, restore.constData(), nullptr, nullptr, nullptr);
}

void Connection::beginTrans()
{
    if (m_inTransaction)
        raise(ErrDbCommand, u"Only one transaction can be open on a connection."_s);
    reopenIfLost();
    // SQLite: take the write lock at once, so that two workstations wait for
    // each other instead of failing half-way through a transaction.
    if (m_backend == Backend::SQLite)
        execute(u"BEGIN IMMEDIATE"_s);
    else if (!database().transaction())
        failStatement(database().lastError());
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    if (!m_inTransaction)
        raise(ErrDbCommand, u"No transaction is active."_s);
    if (m_backend == Backend::SQLite)
        execute(u"COMMIT"_s);
    else if (!database().commit())
        failStatement(database().lastError());
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_backend == Backend::SQLite) {
        QSqlQuery query = newQuery();
        query.exec(u"ROLLBACK"_s);
    } else {
        database().rollback();
    }
}

// ------------------------------------------------------------------ Command

Command::Command(Connection& connection, const QString& sql)
    : m_connection(connection)
    , m_sql(sql)
{ }

Recordset Command::run(const QString& parameter)
{
    // Each run hands its executed query to the record set it returns, so the
    // statement is prepared again for the next run.
    m_connection.reopenIfLost();
    QSqlQuery query = m_connection.newQuery();
    trace(m_sql);
    if (!query.prepare(m_sql))
        m_connection.failStatement(query.lastError());
    query.bindValue(0, parameter);
    if (!query.exec())
        m_connection.failStatement(query.lastError());
    return Recordset(std::move(query), m_connection.m_backend);
}

} // namespace platform
