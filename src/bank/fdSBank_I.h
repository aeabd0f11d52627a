#pragma once

#include "platform/Database.h"

#include <QVariant>

// Write operations of SBank_I, the details of remittances to suppliers.

struct SBankIRecord {
    QVariant RNo, PayDate, DeptNo, SuppNo, TTDate, BankNO, BankName, TBankNo, TBankName, SBankKey, SBankName,
        SBankNo, SuppName, TCash, HChange, Extra, RCash, SlipNo, Remark, UserID, UpdUserID;
};

QString AddSBankISql(const SBankIRecord& rec);
QString UpdSBankISql(const SBankIRecord& rec);
bool ADD_SBank_I(SBankIRecord& rec, platform::Connection& connection);
bool UPD_SBank_I(SBankIRecord& rec, platform::Connection& connection);
