#pragma once

#include "bank/BankColumns.h"
#include "platform/Database.h"

// Write operations of SBank_I, the details of remittances to suppliers.

QString AddSBankISql(const SBankIRecord& rec);
QString UpdSBankISql(const SBankIRecord& rec);
bool ADD_SBank_I(SBankIRecord& rec, platform::Connection& connection);
bool UPD_SBank_I(SBankIRecord& rec, platform::Connection& connection);
