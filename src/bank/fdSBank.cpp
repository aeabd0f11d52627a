#include "bank/fdSBank.h"

#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

QString AddSBankSql(const SBankRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO SBank ( "_s, StoreColumnsOf(SBankColumns, rec));
}

QString UpdSBankSql(const SBankRecord& rec)
{
    return StoreUpdateSql(u"UPDATE SBank SET "_s, StoreColumnsOf(SBankColumns, rec), rec.RNo);
}

bool ADD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SBank"_s, AddSBankSql(rec), connection, &rec.RNo);
}

bool UPD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SBank"_s, UpdSBankSql(rec), connection);
}

QString SBankListSql(const QString& suppNo)
{
    return ListQueryOf(SBankColumns, TableText(SBankListTail)) + u" Where SuppNO =  "_s + SqlStr(suppNo)
        + u" Order by RNO "_s;
}

QString SBankReportSql(const QString& suppNo)
{
    return u"SELECT * FROM SBANK"_s + u" WHERE SuppNO = "_s + SqlStr(suppNo)
        + u" Order By SuppNO , OpenDate "_s;
}
