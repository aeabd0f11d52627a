#pragma once

#include "platform/ConnectionText.h"
#include "platform/FieldTypes.h"

#include <QByteArrayView>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QSqlError;
struct sqlite3_stmt;

// Forward-only record sets over Qt Sql, or over SQLite's own statements
// where a long list is read; field types follow the classic type codes.
namespace platform {

// An engine's error as the user reads it: its text, with its code when the
// text does not hold it already.
QString errorText(const QSqlError& error);

class Connection;

class Recordset
{
public:
    Recordset() = default;
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Q_DISABLE_COPY(Recordset)

    bool isOpen() const { return m_open; }
    bool eof() const { return !m_open || m_eof; }
    void moveNext();
    void close();

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int index) const;
    DataType fieldType(int index) const;
    int indexOf(const QString& name) const; // -1 when missing

    // Null reads as an invalid QVariant. A name that is not a field raises
    // error 3265, as the original layer does.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QString text(int index) const;
    QString text(const QString& name) const;
    // Appends text(index) to *out; a long list builds its lines this way
    // without a string per cell.
    void appendText(int index, QString* out) const;
    // The engine's own UTF-8 bytes where they are text(index) exactly
    // (SQLite texts and whole numbers; NULL, empty), valid until the next
    // move; false otherwise.
    bool utf8Text(int index, QByteArrayView* out) const;

private:
    friend class Connection;
    friend class Command;
    struct FieldInfo
    {
        QString name;
        DataType type = DataType::Empty;
    };
    struct StatementDeleter
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    Recordset(QSqlQuery&& query, Backend backend);
    // SQLite reads step the engine's statement directly: a long list then
    // costs little more than the engine itself.
    Recordset(sqlite3_stmt* statement, bool hasRow);
    void describeFields();
    void describeStatement();
    QVariant raw(int index) const;
    QVariant convert(int index, const QVariant& raw) const;

    std::unique_ptr<QSqlQuery> m_query;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> m_statement;
    Backend m_backend = Backend::None;
    std::vector<FieldInfo> m_fields;
    bool m_open = false;
    bool m_eof = true;
};

} // namespace platform
