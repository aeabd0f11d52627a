#pragma once

#include "bank/BankColumns.h"
#include "platform/Database.h"

// Write operations of BANKCODE, the list of banks.

QString AddBankCodeSql(const BankCodeRecord& rec);
QString UpdBankCodeSql(const BankCodeRecord& rec);
bool ADD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection);
bool UPD_BANKCODE(BankCodeRecord& rec, platform::Connection& connection);

// The short name of the bank with the code, "" when there is none. A
// database error raises platform::AppError for the caller to report.
QString BankShortName(const QString& bankNo, platform::Connection& connection);
