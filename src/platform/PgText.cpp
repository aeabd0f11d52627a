#include "platform/PgText.h"

#include "platform/LoadedLibrary.h"

#include <QLibrary>
#include <QSqlDriver>
#include <algorithm>
#include <cctype>
#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// libpq is loaded when a list is first read from PostgreSQL, not when the
// program starts: the client library and the security libraries behind it
// cost a start-up that only ever opens SQLite files noticeably, and once a
// PostgreSQL connection is open, Qt's driver has loaded it already.
struct LibPq
{
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQfreemem) freemem = nullptr;
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQnfields) nfields = nullptr;
    decltype(&::PQgetCopyData) getCopyData = nullptr;
    decltype(&::PQtransactionStatus) transactionStatus = nullptr;
    decltype(&::PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&::PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&::PQresultErrorField) resultErrorField = nullptr;
    decltype(&::PQprepare) prepare = nullptr;
    decltype(&::PQftype) ftype = nullptr;
    decltype(&::PQfname) fname = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQdescribePrepared) describePrepared = nullptr;
};

// Null when the library or one of its functions cannot be found; the
// driver then reads the list.
const LibPq* libPq()
{
    static const LibPq* const loaded = []() -> const LibPq* {
        static QLibrary library(u"pq"_s, 5);
        static LibPq pq;
        if (!library.load())
            return nullptr;
        const bool all = resolve(library, "PQclear", &pq.clear)
            && resolve(library, "PQresultStatus", &pq.resultStatus)
            && resolve(library, "PQgetResult", &pq.getResult) && resolve(library, "PQfreemem", &pq.freemem)
            && resolve(library, "PQstatus", &pq.status) && resolve(library, "PQnfields", &pq.nfields)
            && resolve(library, "PQgetCopyData", &pq.getCopyData)
            && resolve(library, "PQtransactionStatus", &pq.transactionStatus)
            && resolve(library, "PQsendQueryParams", &pq.sendQueryParams)
            && resolve(library, "PQresultErrorMessage", &pq.resultErrorMessage)
            && resolve(library, "PQresultErrorField", &pq.resultErrorField)
            && resolve(library, "PQprepare", &pq.prepare) && resolve(library, "PQftype", &pq.ftype)
            && resolve(library, "PQfname", &pq.fname) && resolve(library, "PQerrorMessage", &pq.errorMessage)
            && resolve(library, "PQdescribePrepared", &pq.describePrepared);
        return all ? &pq : nullptr;
    }();
    return loaded;
}

// The server types (pg_type.oid) whose text the stream writes as the
// driver's path would; the rest stay with the driver.
std::optional<DataType> readableType(Oid oid)
{
    switch (oid) {
    case 16: // bool
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 1700: // numeric
    case 1082: // date
    case 1114: // timestamp without zone: the wall-clock time the program wrote
    case 25: // text
    case 1042: // bpchar
    case 19: // name
    case 705: // unknown (a bare literal)
    case 1043: // varchar
        return typeFromPgOid(int(oid));
    default:
        return std::nullopt;
    }
}

// COPY takes queries only; a statement that changes data stays with the
// driver, which runs it once whatever happens here.
bool isSelect(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(u"select", Qt::CaseInsensitive)
        && (text.size() == 6 || !(text[6].isLetterOrNumber() || text[6] == u'_'));
}

bool digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// "YYYY-MM-DD": the ISO form the driver sets for the session. Other forms
// (a year past 9999, BC, infinity) are not dates the driver reads either.
bool isoDate(QByteArrayView text)
{
    return text.size() >= 10 && digits(text, 0, 4) && text[4] == '-' && digits(text, 5, 2) && text[7] == '-'
        && digits(text, 8, 2);
}

// "YYYY-MM-DD HH:MM:SS[.ffffff]"
bool isoStamp(QByteArrayView text)
{
    if (text.size() < 19 || !isoDate(text) || text[10] != ' ' || !digits(text, 11, 2) || text[13] != ':'
        || !digits(text, 14, 2) || text[16] != ':' || !digits(text, 17, 2))
        return false;
    if (text.size() == 19)
        return true;
    return text.size() > 20 && text[19] == '.' && digits(text, 20, text.size() - 20);
}

// Midnight to the millisecond shows as the date alone, as the driver's
// time stamps do.
bool midnight(QByteArrayView stamp)
{
    if (stamp.sliced(11, 8) != "00:00:00")
        return false;
    for (qsizetype i = 20; i < std::min<qsizetype>(stamp.size(), 23); ++i) {
        if (stamp[i] != '0')
            return false;
    }
    return true;
}

void appendDate(QByteArray* out, QByteArrayView text)
{
    const qsizetype start = out->size();
    out->append(text.first(10));
    char* d = out->data() + start;
    d[4] = d[7] = '/';
}

// "30.0000" -> "30", "-0.50" -> "-0.5", as the driver's decimal texts are trimmed.
QByteArrayView trimmedDecimal(QByteArrayView text)
{
    if (text.contains('.') && !text.contains('e') && !text.contains('E')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text == "-0" ? QByteArrayView("0") : text;
}

// COPY's text form: backslash escapes for the separators and the backslash.
QByteArray unescaped(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x': {
            int value = 0;
            int n = 0;
            while (n < 2 && i + 1 < text.size() && std::isxdigit(uchar(text[i + 1]))) {
                const char h = text[++i];
                value = value * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++n;
            }
            out += n ? char(value) : 'x';
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int n = 1; n < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++n)
                    value = value * 8 + (text[++i] - '0');
                out += char(value);
            } else {
                out += e;
            }
            break;
        }
    }
    return out;
}

void clearResults(PGconn* connection)
{
    const LibPq* pq = libPq();
    while (PGresult* result = pq->getResult(connection))
        pq->clear(result);
}

} // namespace

PgTextRows::PgTextRows(PGconn* connection)
    : m_connection(connection)
{ }

PgTextRows::~PgTextRows()
{
    finish();
}

// Reads off whatever the server still sends, so the connection is idle for
// the next statement whatever stopped the reader.
void PgTextRows::finish()
{
    const LibPq* pq = libPq();
    if (m_line) {
        pq->freemem(m_line);
        m_line = nullptr;
    }
    if (!m_active)
        return;
    m_active = false;
    char* line = nullptr;
    while (pq->getCopyData(m_connection, &line, 0) > 0)
        pq->freemem(line);
    clearResults(m_connection);
}

std::unique_ptr<PgTextRows> PgTextRows::start(Connection& connection, const QString& sql)
{
    if (connection.backend() != Backend::PostgreSQL || connection.lost() || !isSelect(sql))
        return nullptr;
    QSqlDatabase db = connection.database();
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const LibPq* pq = libPq();
    if (!pq)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by the struct behind libpq's typedef.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    PGconn* pg = *static_cast<PGconn* const*>(handle.constData());
    // Inside a transaction a refused statement would spoil it for the
    // driver's second try; a busy connection belongs to another query.
    if (!pg || pq->status(pg) != CONNECTION_OK || pq->transactionStatus(pg) != PQTRANS_IDLE)
        return nullptr;

    const QByteArray text = sql.toUtf8();
    std::unique_ptr<PgTextRows> rows(new PgTextRows(pg));
    {
        // The unnamed statement: described, never kept.
        PGresult* prepared = pq->prepare(pg, "", text.constData(), 0, nullptr);
        const bool ok = pq->resultStatus(prepared) == PGRES_COMMAND_OK;
        pq->clear(prepared);
        if (!ok)
            return nullptr;
        PGresult* described = pq->describePrepared(pg, "");
        if (pq->resultStatus(described) != PGRES_COMMAND_OK || pq->nfields(described) == 0) {
            pq->clear(described);
            return nullptr;
        }
        const int count = pq->nfields(described);
        rows->m_fields.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const Oid oid = pq->ftype(described, i);
            const std::optional<DataType> type = readableType(oid);
            if (!type) {
                pq->clear(described);
                return nullptr;
            }
            rows->m_fields.push_back({QString::fromUtf8(pq->fname(described, i)), *type, oid});
        }
        pq->clear(described);
    }
    rows->m_cells.resize(rows->m_fields.size());

    // The extended protocol takes a single statement only, so the query text
    // cannot carry a second one past the parentheses.
    const QByteArray copy = "COPY (\n" + text + "\n) TO STDOUT";
    traceSql(sql);
    if (!pq->sendQueryParams(pg, copy.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) {
        clearResults(pg);
        return nullptr;
    }
    PGresult* result = pq->getResult(pg);
    const bool copying = pq->resultStatus(result) == PGRES_COPY_OUT;
    pq->clear(result);
    if (!copying) {
        clearResults(pg);
        return nullptr;
    }
    rows->m_active = true;
    return rows;
}

PgTextRows::Step PgTextRows::next()
{
    const LibPq* pq = libPq();
    if (m_line) {
        pq->freemem(m_line);
        m_line = nullptr;
    }
    if (!m_active)
        return Step::End;
    const int size = pq->getCopyData(m_connection, &m_line, 0);
    if (size <= 0) {
        m_line = nullptr;
        m_active = false;
        // -1: the stream ended; its closing result tells how.
        bool ok = size == -1;
        while (PGresult* result = pq->getResult(m_connection)) {
            if (ok && pq->resultStatus(result) != PGRES_COMMAND_OK) {
                ok = false;
                failed(result);
            }
            pq->clear(result);
        }
        if (!ok && m_error.isEmpty())
            failed(nullptr);
        return ok ? Step::End : Step::Failed;
    }
    const char* p = m_line;
    const char* end = m_line + size;
    if (end > p && end[-1] == '\n')
        --end;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        Cell& cell = m_cells[i];
        if (p > end) {
            finish();
            m_error = u"The server sent fewer fields than it described."_s;
            return Step::Failed;
        }
        const char* start = p;
        bool escaped = false;
        while (p < end && *p != '\t') {
            if (*p == '\\') {
                escaped = true;
                if (p + 1 < end)
                    ++p;
            }
            ++p;
        }
        cell.data = start;
        cell.size = p - start;
        cell.null = cell.size == 2 && start[0] == '\\' && start[1] == 'N';
        cell.escaped = escaped && !cell.null;
        ++p; // past the tab, or one past the end after the last field
    }
    return Step::Row;
}

void PgTextRows::failed(const PGresult* result)
{
    const LibPq* pq = libPq();
    m_lost = pq->status(m_connection) != CONNECTION_OK;
    const char* message = result ? pq->resultErrorMessage(result) : nullptr;
    m_error = QString::fromUtf8(message && *message ? message : pq->errorMessage(m_connection)).trimmed();
    const QString code = QString::fromUtf8(result ? pq->resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    if (m_error.isEmpty())
        m_error = code;
    else if (!code.isEmpty() && !m_error.contains(code))
        m_error += u" ("_s + code + u')';
}

QByteArrayView PgTextRows::raw(int field) const
{
    const Cell& cell = m_cells[size_t(field)];
    if (!cell.escaped)
        return QByteArrayView(cell.data, cell.size);
    m_unescaped = unescaped(QByteArrayView(cell.data, cell.size));
    return m_unescaped;
}

bool PgTextRows::utf8Text(int field, QByteArrayView* out) const
{
    const Cell& cell = m_cells[size_t(field)];
    if (cell.null) {
        *out = QByteArrayView();
        return true;
    }
    switch (m_fields[size_t(field)].oid) {
    case 16:
    case 1700:
    case 1082:
    case 1114:
        return false; // written in their own forms
    default:
        if (cell.escaped)
            return false;
        *out = QByteArrayView(cell.data, cell.size);
        return true;
    }
}

void PgTextRows::appendUtf8(int field, QByteArray* out) const
{
    if (isNull(field))
        return;
    const QByteArrayView text = raw(field);
    switch (m_fields[size_t(field)].oid) {
    case 16:
        out->append(text == "t" ? "True" : "False");
        return;
    case 1700:
        out->append(trimmedDecimal(text));
        return;
    case 1082:
        if (text.size() == 10 && isoDate(text))
            appendDate(out, text);
        return;
    case 1114:
        if (!isoStamp(text))
            return;
        appendDate(out, text);
        if (!midnight(text)) {
            out->append(' ');
            out->append(text.sliced(11, 8));
        }
        return;
    default: // numbers and texts as the server writes them
        out->append(text);
        return;
    }
}

std::optional<QDate> PgTextRows::date(int field) const
{
    if (isNull(field))
        return std::nullopt;
    const QByteArrayView text = raw(field);
    const unsigned oid = m_fields[size_t(field)].oid;
    if (!(oid == 1082 ? text.size() == 10 && isoDate(text) : oid == 1114 && isoStamp(text)))
        return std::nullopt;
    auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate d(number(0, 4), number(5, 2), number(8, 2));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace platform
