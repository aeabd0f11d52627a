/*
 * Builds the BANKCODE insert and update statements from a BankCodeRecord through the shared store
 * helpers, runs them, and looks up a bank's short name by its code.
 */
#include "bank/fdBANKCODE.h"

#include "data/TableStore.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

QString AddBankCodeSql(const BankCodeRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO BANKCODE ( "_s, StoreColumnsOf(BankCodeColumns, rec));
}

QString UpdBankCodeSql(const BankCodeRecord& rec)
{
    return StoreUpdateSql(u"UPDATE BANKCODE SET "_s, StoreColumnsOf(BankCodeColumns, rec), rec.RNo);
}

bool ADD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection)
{
    // StoreInsert is handed &rec.RNo, which is why rec is taken by non-const reference.
    return StoreInsert(u"ADD_BANKCODE"_s, AddBankCodeSql(rec), connection, &rec.RNo);
}

bool UPD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_BANKCODE"_s, UpdBankCodeSql(rec), connection);
}

QString BankShortName(const QString& bankNo, platform::Connection& connection)
{
    platform::Recordset rs = connection.openRecordset(
        u" select banksname from bankcode   "_s + u" Where BankNo = "_s + SqlStr(bankNo));
    // Only the first column of the first matching row is read; no match gives an empty string.
    return rs.eof() ? QString() : rs.text(0);
}
