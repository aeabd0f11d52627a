#pragma once

#include "bank/BankColumns.h"
#include "platform/Database.h"

// Write operations of SBank, the bank accounts a supplier is paid to.

// The statements as the store runs them.
QString AddSBankSql(const SBankRecord& rec);
QString UpdSBankSql(const SBankRecord& rec);

// True when the statement ran; the insert also reads the new RNo into rec.
bool ADD_SBank(SBankRecord& rec, platform::Connection& connection);
bool UPD_SBank(SBankRecord& rec, platform::Connection& connection);

// The accounts of one supplier in the columns of SBankColumns, oldest first.
QString SBankListSql(const QString& suppNo);

// The accounts of one listed supplier for the bank-account report.
QString SBankReportSql(const QString& suppNo);
