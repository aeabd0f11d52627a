/*
 * Wraps either a Qt SQL query (any backend) or a bare SQLite statement it owns, and gives both the
 * same cursor with run-time error numbers. Each constructor first learns whether a first row
 * exists and only then describes the fields, because a column without a declared type is typed
 * from that row's value. value() takes raw() through convert(); text(), appendText() and
 * utf8Text() read a statement's own column buffer where its stored form already is the text form,
 * and otherwise fall back to value(). m_open, m_eof and m_fields are shared by every reader, and
 * close() ends both kinds of source.
 */
#include "platform/Recordset.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>
#include <sqlite3.h>

// Lets a QVariant hold the statement pointer, so describeFields can take it out of the driver's
// handle.
Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt*)
Q_DECLARE_METATYPE(sqlite3_stmt*)

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Reported for an ordinal outside the fields or a name that indexOf cannot find.
constexpr long ErrItemNotFound = 3265;

} // namespace

// The server's own text wins over Qt's, and the native code is added in parentheses unless the
// text already contains it: text "duplicate key" with code "23505" gives "duplicate key (23505)".
// With no text at all, the code alone is returned.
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

// Takes the query by move. The first next() happens before describeFields, since SQLite columns
// without a declared type are typed from the current row.
Recordset::Recordset(QSqlQuery&& query, Backend backend)
    : m_query(std::make_unique<QSqlQuery>(std::move(query)))
    , m_backend(backend)
    , m_open(true)
{
    m_eof = !m_query->next();
    describeFields();
}

// Finalizes the statement when the pointer is reset or the recordset goes, so a statement never
// outlives its recordset.
void Recordset::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

// The caller has already stepped the statement once; hasRow says whether that step gave a row. The
// recordset takes ownership.
Recordset::Recordset(sqlite3_stmt* statement, bool hasRow)
    : m_statement(statement)
    , m_backend(Backend::SQLite)
    , m_open(true)
    , m_eof(!hasRow)
{
    describeStatement();
}

// A declared column type wins. Without one, as for an expression, the first row's storage class
// decides. A NULL or text value, or no row at all, leaves VarWChar.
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

// For a statement, SQLITE_TEXT falls to the default branch and is read as UTF-8. Integers always
// come back as 64-bit, whatever the field type.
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

// PostgreSQL fields are typed by their type oid, and ODBC ones by the driver's metatype. SQLite
// needs the statement handle for declared types, and falls back to the first row's value when none
// is declared.
void Recordset::describeFields()
{
    const QSqlRecord record = m_query->record();
    sqlite3_stmt* stmt = nullptr;
    if (m_backend == Backend::SQLite) {
        const QVariant handle = m_query->result()->handle();
        // The type name check keeps the cast from reading a handle of some other type.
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

// Check order matters: a closed recordset reports 3704 even when it is also at its end.
void Recordset::moveNext()
{
    if (!m_open)
        raise(3704, u"Operation is not allowed when the object is closed."_s);
    if (m_eof)
        raise(3021, u"Either BOF or EOF is True, or the current record has been deleted."_s);
    if (m_statement) {
        const int rc = sqlite3_step(m_statement.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // End is set before raising, so later calls see the recordset as past its last row.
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

// finish() lets the driver drop its result before the query goes. Resetting the statement
// finalizes it. A second close does nothing more.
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

// With duplicate names the first match wins. -1 tells the by-name callers to raise 3265.
int Recordset::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Closed is checked before the index, and the index before end.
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

// The fast path needs a statement, an open recordset and a valid current row. Boolean integers,
// text in a DBTime field, floats and blobs fall through to variantText(value()), which also raises
// the usual errors for a bad index or position.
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

// Plain text is decoded straight into out's buffer. The buffer is first grown by the byte count
// and then cut to what was written: "é" is 2 bytes, grows the buffer by 2 and keeps 1 unit. Every
// other case appends text(index).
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

// The view points into SQLite's column buffer and is valid only until the next step. False means
// the caller must go through text().
bool Recordset::utf8Text(int index, QByteArrayView* out) const
{
    if (!m_statement || !m_open || m_eof || index < 0 || index >= fieldCount())
        return false;
    const DataType type = m_fields[size_t(index)].type;
    sqlite3_stmt* stmt = m_statement.get();
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL: // text() reads it as ""
        *out = QByteArrayView();
        return true;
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
    // Asking an integer column for text makes SQLite write its decimal digits, the same digits
    // QString::number gives.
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

// A null raw value stays null whatever the field type.
QVariant Recordset::convert(int index, const QVariant& raw) const
{
    if (raw.isNull())
        return {};
    const DataType type = m_fields[size_t(index)].type;
    if (isDateType(type) || type == DataType::DBTime) {
        if (raw.metaType().id() == QMetaType::QString) {
            // SQLite keeps dates as text in the one form the program writes.
            const QDateTime dt = parseStoredDate(raw.toString());
            // A string in any other form is returned unchanged rather than failing.
            if (!dt.isValid())
                return raw;
            return type == DataType::DBDate ? QVariant(dt.date()) : QVariant(dt);
        }
        if (raw.metaType().id() == QMetaType::QDateTime) {
            // The PostgreSQL driver reads a timestamp without zone as UTC; the
            // stored wall-clock value is what the program wrote and shows.
            QDateTime dt = raw.toDateTime();
            // Any spec other than local time is rebuilt from the same date and time as local, so
            // 14:30 UTC reads as 14:30, not shifted to the local zone.
            if (dt.timeSpec() != Qt::LocalTime)
                dt = QDateTime(dt.date(), dt.time());
            return dt;
        }
        return raw;
    }
    // Only decimal text is trimmed; a number that is already numeric is returned as it came.
    if (type == DataType::Numeric || type == DataType::Currency) {
        if (raw.metaType().id() == QMetaType::QString)
            return trimDecimal(raw.toString());
    }
    return raw;
}

} // namespace platform
