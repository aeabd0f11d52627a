#pragma once

#include "platform/Database.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;
using PGresult = pg_result;

namespace platform {

// A long list read from PostgreSQL as the server's own texts, streamed by
// libpq's COPY: no QVariant, no driver result per row, and the cells come
// out in the text form Recordset::text gives. Only plain SELECT statements
// whose fields all have types read here take this way; start() gives null
// for anything else and the caller uses Recordset, which also reports every
// error in the usual form.
class PgTextRows
{
public:
    enum class Step { Row, End, Failed };

    ~PgTextRows();
    Q_DISABLE_COPY_MOVE(PgTextRows)

    // Null when the connection is not an idle PostgreSQL one outside a
    // transaction, the text is not one SELECT, a field type is not read
    // here, or the server refuses the statement: then nothing has run.
    static std::unique_ptr<PgTextRows> start(Connection& connection, const QString& sql);

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int field) const { return m_fields[size_t(field)].name; }
    DataType fieldType(int field) const { return m_fields[size_t(field)].type; }

    // Failed: the server stopped the stream (rows read so far are not the
    // whole list); error() tells why, and the connection is idle again.
    Step next();
    // The server's message with its SQL state, as the driver reports it.
    QString error() const { return m_error; }
    // The connection went away with the stream.
    bool lost() const { return m_lost; }

    bool isNull(int field) const { return m_cells[size_t(field)].null; }
    // Appends the cell in the default text form, as UTF-8.
    void appendUtf8(int field, QByteArray* out) const;
    // The cell's bytes where they are that form as they came (NULL, empty),
    // valid until the next row; false otherwise.
    bool utf8Text(int field, QByteArrayView* out) const;
    // The date of a date or time stamp cell; none when null or unreadable.
    std::optional<QDate> date(int field) const;

private:
    struct Field
    {
        QString name;
        DataType type = DataType::Empty;
        unsigned oid = 0;
    };
    struct Cell
    {
        const char* data = nullptr;
        qsizetype size = 0;
        bool null = false;
        bool escaped = false;
    };
    explicit PgTextRows(pg_conn* connection);
    void finish();
    void failed(const PGresult* result);
    QByteArrayView raw(int field) const;

    pg_conn* m_connection = nullptr;
    std::vector<Field> m_fields;
    std::vector<Cell> m_cells;
    char* m_line = nullptr;
    bool m_active = false;
    bool m_lost = false;
    QString m_error;
    mutable QByteArray m_unescaped;
};

} // namespace platform
