#include "supplier/fdSUPP.h"

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

const QString SuppBaseSQL = ListQueryOf(SuppColumns, TableText(SuppBaseTail));

QStringList SuppCaptions()
{
    QStringList captions;
    for (const SuppColumn& c : SuppColumns)
        captions.append(TableText(c.caption));
    return captions;
}

QString SuppFormatString()
{
    return SuppCaptions().join(u'|');
}

namespace {

// The written columns in the statements' order; texts become trimmed
// literals, numbers their leading numeric value.
QList<StoreColumn> columnsOf(const SuppRecord& record)
{
    QList<StoreColumn> columns;
    for (const SuppCol col : SuppStatementOrder) {
        const SuppColumn& c = SuppColumnOf(col);
        columns.append(StoreValue(c.kind, TableText(c.statement), record[col]));
    }
    return columns;
}

} // namespace

QString AddSuppSql(const SuppRecord& record)
{
    return StoreInsertSql(u"INSERT INTO SUPP ( "_s, columnsOf(record));
}

QString UpdSuppSql(const SuppRecord& record)
{
    return StoreUpdateSql(u"UPDATE SUPP SET "_s, columnsOf(record), record[SuppRNo]);
}

bool ADD_SUPP(SuppRecord& record, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SUPP"_s, AddSuppSql(record), connection, &record[SuppRNo]);
}

bool UPD_SUPP(const SuppRecord& record, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SUPP"_s, UpdSuppSql(record), connection);
}

void UpdateDB()
{
    platform::Connection& cnn = gCnn();
    bool hasPayCount = true;
    try {
        cnn.openRecordset(u"select PayCount from Supp where 1 <> 1 "_s);
    } catch (...) {
        hasPayCount = false;
    }
    if (!hasPayCount) {
        try {
            cnn.execute(u"ALTER TABLE Supp ADD [PayCount] MONEY null  "_s);
            WriteLog(u"更新Supp-新增欄位:(PayCount)"_s);
        } catch (...) {
            WriteLog(u"更新Supp-新增欄位失敗:(PayCount)"_s);
        }
    }
    try {
        cnn.execute(u"ALTER TABLE SUPP ALTER COLUMN BNO Nvarchar(10) null "_s);
    } catch (...) {
    }
}
