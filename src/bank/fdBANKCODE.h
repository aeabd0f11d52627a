#pragma once

#include "platform/Database.h"

#include <QVariant>

// Write operations of BANKCODE, the list of banks.

struct BankCodeRecord {
    QVariant RNo, BankNO, BankName, BankSName, ADDR, TEL, CONTACT, Remark;
};

QString AddBankCodeSql(const BankCodeRecord& rec);
QString UpdBankCodeSql(const BankCodeRecord& rec);
bool ADD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection);
bool UPD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection);
