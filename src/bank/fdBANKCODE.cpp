#include "bank/fdBANKCODE.h"

#include "data/TableStore.h"

using namespace Qt::StringLiterals;

namespace {

QList<StoreColumn> columns(const BankCodeRecord& r)
{
    return {StoreText(u"BankNO"_s, r.BankNO), StoreText(u"BankName"_s, r.BankName),
            StoreText(u"BankSName"_s, r.BankSName), StoreText(u"ADDR"_s, r.ADDR),
            StoreText(u"TEL"_s, r.TEL), StoreText(u"CONTACT"_s, r.CONTACT), StoreText(u"Remark"_s, r.Remark)};
}

} // namespace

QString AddBankCodeSql(const BankCodeRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO BANKCODE ( "_s, columns(rec));
}

QString UpdBankCodeSql(const BankCodeRecord& rec)
{
    return StoreUpdateSql(u"UPDATE BANKCODE SET "_s, columns(rec), rec.RNo);
}

bool ADD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_BANKCODE"_s, AddBankCodeSql(rec), connection, &rec.RNo);
}

bool UPD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_BANKCODE"_s, UpdBankCodeSql(rec), connection);
}
