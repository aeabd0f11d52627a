#include "bank/fdSBank.h"

#include "data/TableStore.h"

using namespace Qt::StringLiterals;

namespace {

QList<StoreColumn> columns(const SBankRecord& r)
{
    return {StoreText(u"SuppNo"_s, r.SuppNo),     StoreDate(u"OpenDate"_s, r.OpenDate),
            StoreText(u"BankKey"_s, r.BankKey),   StoreText(u"BankName"_s, r.BankName),
            StoreText(u"BankNo"_s, r.BankNo),     StoreText(u"AccName"_s, r.AccName),
            StoreNumber(u"HChange"_s, r.HChange), StoreText(u"Remark"_s, r.Remark),
            StoreText(u"UserID"_s, r.UserID),     StoreText(u"UpdUserID"_s, r.UpdUserID)};
}

} // namespace

QString AddSBankSql(const SBankRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO SBank ( "_s, columns(rec));
}

QString UpdSBankSql(const SBankRecord& rec)
{
    return StoreUpdateSql(u"UPDATE SBank SET "_s, columns(rec), rec.RNo);
}

bool ADD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SBank"_s, AddSBankSql(rec), connection, &rec.RNo);
}

bool UPD_SBank(SBankRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SBank"_s, UpdSBankSql(rec), connection);
}
