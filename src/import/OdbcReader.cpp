/*
 * Reads tables from an ODBC data source through Qt's QODBC driver, each source holding its own
 * named Qt connection from construction to destruction. tables() lists the tables in
 * case-insensitive name order, learning each one's columns from a query that returns no rows and
 * its row count from COUNT(*); readRows then streams SELECT * forward-only to the sink. Column
 * kinds come from the ODBC type codes below, and failures are raised through platform::raise with
 * the driver's message.
 */
#include "import/OdbcReader.h"

#include "platform/ConnectionText.h"
#include "platform/Error.h"
#include "platform/Recordset.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace mqimport {

namespace {

// ODBC's SQL type codes (sql.h / sqlext.h).
enum : int {
    SqlChar = 1,
    SqlNumeric = 2,
    SqlDecimal = 3,
    SqlInteger = 4,
    SqlSmallInt = 5,
    SqlFloat = 6,
    SqlReal = 7,
    SqlDouble = 8,
    SqlDateTime = 9,
    SqlVarChar = 12,
    SqlTypeDate = 91,
    SqlTypeTimestamp = 93,
    SqlLongVarChar = -1,
    SqlBinary = -2,
    SqlVarBinary = -3,
    SqlLongVarBinary = -4,
    SqlBigInt = -5,
    SqlTinyInt = -6,
    SqlBit = -7,
    SqlWChar = -8,
    SqlWVarChar = -9,
    SqlWLongVarChar = -10,
    SqlGuid = -11,
};

// Maps the ODBC type code from QSqlField::typeID; codes not listed fall to Text. Any numeric field
// reported as length 19 and precision 4 becomes Currency: decimal(19,4) does, decimal(18,2) stays
// Decimal.
ColumnKind kindOf(const QSqlField& field)
{
    switch (field.typeID()) {
    case SqlNumeric:
    case SqlDecimal:
        // SQL Server's money is decimal(19,4); the driver gives the digits as
        // the length and the scale as the precision.
        return field.length() == 19 && field.precision() == 4 ? ColumnKind::Currency : ColumnKind::Decimal;
    case SqlInteger:
        return ColumnKind::Long;
    case SqlSmallInt:
        return ColumnKind::Integer;
    case SqlTinyInt:
        return ColumnKind::Byte;
    case SqlBigInt:
        return ColumnKind::BigInt;
    case SqlReal:
        return ColumnKind::Single;
    case SqlFloat:
    case SqlDouble:
        return ColumnKind::Double;
    case SqlDateTime:
    case SqlTypeDate:
    case SqlTypeTimestamp:
        return ColumnKind::DateTime;
    case SqlBit:
        return ColumnKind::Boolean;
    case SqlGuid:
        return ColumnKind::Guid;
    case SqlBinary:
    case SqlVarBinary:
    case SqlLongVarBinary:
        return ColumnKind::Binary;
    case SqlLongVarChar:
    case SqlWLongVarChar:
        return ColumnKind::Memo;
    case SqlChar:
    case SqlVarChar:
    case SqlWChar:
    case SqlWVarChar:
    default:
        return ColumnKind::Text;
    }
}

class OdbcSource : public ImportSource
{
public:
    explicit OdbcSource(const QString& text)
    {
        // A process-wide counter gives each source its own connection name, so two sources open
        // together never replace each other's Qt connection.
        static QAtomicInt serial;
        m_name = u"mq_import_odbc_%1"_s.arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QODBC"_s, m_name);
        db.setDatabaseName(text);
        // Not valid when no QODBC driver can be loaded.
        if (!db.isValid())
            platform::raise(platform::ErrDbNoProvider, u"沒有 ODBC 驅動程式 (Qt 的 QODBC)"_s);
        if (!db.open())
            platform::raise(platform::ErrDbConnect,
                u"無法連上 ODBC 來源 "_s + platform::maskPassword(text) + u": "_s
                    + platform::errorText(db.lastError()));
    }
    ~OdbcSource() override
    {
        {
            // The handle lives only in this block, because removeDatabase needs every QSqlDatabase
            // copy of the connection gone first.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(OdbcSource)

    QList<SourceTable> tables() override
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        QList<SourceTable> result;
        // User tables only, without views or system tables, then sorted by name ignoring letter
        // case.
        QStringList names = db.tables(QSql::Tables);
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : std::as_const(names)) {
            SourceTable table;
            table.name = name;
            QSqlQuery shape(db);
            // HighPrecision hands numeric values over as text, so no digits pass through a double.
            shape.setNumericalPrecisionPolicy(QSql::HighPrecision);
            // WHERE 1 = 0 returns no rows but still gives the record with each column's metadata.
            if (!shape.exec(u"SELECT * FROM "_s + quotedTable(db, name) + u" WHERE 1 = 0"_s))
                fail(u"無法讀取來源資料表 "_s + name, shape.lastError());
            const QSqlRecord record = shape.record();
            for (int i = 0; i < record.count(); ++i) {
                const QSqlField field = record.field(i);
                SourceColumn column;
                column.name = field.name();
                column.kind = kindOf(field);
                // Both size and precision take the field's length; the scale comes from its
                // precision, clamped at zero, and is 4 for Currency.
                column.size = field.length();
                column.precision = field.length();
                column.scale = column.kind == ColumnKind::Currency ? 4 : qMax(0, field.precision());
                column.autoNumber = field.isAutoValue();
                table.columns.append(column);
            }
            // A failed count is no error: rowCount then stays -1, unknown.
            QSqlQuery count(db);
            if (count.exec(u"SELECT COUNT(*) FROM "_s + quotedTable(db, name)) && count.next())
                table.rowCount = count.value(0).toLongLong();
            result.append(table);
        }
        return result;
    }

    // The columns must be those tables() gave for this table, as values are taken by position from
    // SELECT *. No loss is ever added here. One list is reused for every row, so the sink must
    // copy what it keeps.
    void readRows(const SourceTable& table, const RowSink& sink, QList<Loss>&) override
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(u"SELECT * FROM "_s + quotedTable(db, table.name)))
            fail(u"無法讀取來源資料表 "_s + table.name, query.lastError());
        QVariantList values(table.columns.size());
        while (query.next()) {
            for (int i = 0; i < table.columns.size(); ++i) {
                QVariant value = query.value(i);
                // Yes/no values become bool; date/time values keep their clock time and are only
                // marked UTC, as jet::dateFromDays gives its dates.
                if (!value.isNull() && table.columns[i].kind == ColumnKind::Boolean)
                    value = value.toBool();
                else if (!value.isNull() && table.columns[i].kind == ColumnKind::DateTime)
                    value = QDateTime(value.toDateTime().date(), value.toDateTime().time(), Qt::UTC);
                values[i] = value;
            }
            sink(values);
        }
        // next() returns false both at the end and when reading breaks off; only the error tells a
        // cut connection from the last row.
        if (query.lastError().isValid())
            fail(u"讀取來源資料表 "_s + table.name + u" 中斷"_s, query.lastError());
    }

private:
    static QString quotedTable(const QSqlDatabase& db, const QString& name)
    {
        return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
    }
    [[noreturn]] static void fail(const QString& what, const QSqlError& error)
    {
        platform::raise(platform::ErrDbCommand, what + u": "_s + platform::errorText(error));
    }

    // The connection's name in Qt's registry; every method looks the connection up by it.
    QString m_name;
};

} // namespace

std::unique_ptr<ImportSource> openOdbcSource(const QString& odbcText)
{
    return std::make_unique<OdbcSource>(odbcText);
}

} // namespace mqimport
