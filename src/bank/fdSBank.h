#pragma once

#include "platform/Database.h"

#include <QVariant>

// Write operations of SBank, the bank accounts a supplier is paid to.

struct SBankRecord {
    QVariant RNo, SuppNo, OpenDate, BankKey, BankName, BankNo, AccName, HChange, Remark, UserID, UpdUserID,
        FileDate, UpdDate;
};

// The statements as the store runs them.
QString AddSBankSql(const SBankRecord& rec);
QString UpdSBankSql(const SBankRecord& rec);

// True when the statement ran; the insert also reads the new RNo into rec.
bool ADD_SBank(SBankRecord& rec, platform::Connection& connection);
bool UPD_SBank(SBankRecord& rec, platform::Connection& connection);
