/*
 * Builds the SBank_I insert and update statements from an SBankIRecord's columns and runs them
 * through the store helpers; the insert is given the record's RNo to fill.
 */
#include "bank/fdSBank_I.h"

#include "data/TableStore.h"

using namespace Qt::StringLiterals;

QString AddSBankISql(const SBankIRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO SBank_I ( "_s, StoreColumnsOf(SBankIColumns, rec));
}

QString UpdSBankISql(const SBankIRecord& rec)
{
    return StoreUpdateSql(u"UPDATE SBank_I SET "_s, StoreColumnsOf(SBankIColumns, rec), rec.RNo);
}

bool ADD_SBank_I(SBankIRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SBank_I"_s, AddSBankISql(rec), connection, &rec.RNo);
}

bool UPD_SBank_I(SBankIRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SBank_I"_s, UpdSBankISql(rec), connection);
}
