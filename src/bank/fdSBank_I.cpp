#include "bank/fdSBank_I.h"

#include "data/TableStore.h"

using namespace Qt::StringLiterals;

namespace {

// Here the fee and the extra charge are texts, the amounts numbers.
QList<StoreColumn> columns(const SBankIRecord& r)
{
    return {StoreText(u"PayDate"_s, r.PayDate),     StoreText(u"DeptNo"_s, r.DeptNo),
            StoreText(u"SuppNo"_s, r.SuppNo),       StoreDate(u"TTDate"_s, r.TTDate),
            StoreText(u"BankNO"_s, r.BankNO),       StoreText(u"BankName"_s, r.BankName),
            StoreText(u"TBankNo"_s, r.TBankNo),     StoreText(u"TBankName"_s, r.TBankName),
            StoreText(u"SBankKey"_s, r.SBankKey),   StoreText(u"SBankName"_s, r.SBankName),
            StoreText(u"SBankNo"_s, r.SBankNo),     StoreText(u"SuppName"_s, r.SuppName),
            StoreNumber(u"TCash"_s, r.TCash),       StoreText(u"HChange"_s, r.HChange),
            StoreText(u"Extra"_s, r.Extra),         StoreNumber(u"RCash"_s, r.RCash),
            StoreText(u"SlipNo"_s, r.SlipNo),       StoreText(u"Remark"_s, r.Remark),
            StoreText(u"UserID"_s, r.UserID),       StoreText(u"UpdUserID"_s, r.UpdUserID)};
}

} // namespace

QString AddSBankISql(const SBankIRecord& rec)
{
    return StoreInsertSql(u"INSERT INTO SBank_I ( "_s, columns(rec));
}

QString UpdSBankISql(const SBankIRecord& rec)
{
    return StoreUpdateSql(u"UPDATE SBank_I SET "_s, columns(rec), rec.RNo);
}

bool ADD_SBank_I(SBankIRecord& rec, platform::Connection& connection)
{
    return StoreInsert(u"ADD_SBank_I"_s, AddSBankISql(rec), connection, &rec.RNo);
}

bool UPD_SBank_I(SBankIRecord& rec, platform::Connection& connection)
{
    return StoreExecute(u"UPD_SBank_I"_s, UpdSBankISql(rec), connection);
}
