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

// True when a supplier is on file under the number. holdUntilCommit keeps
// the row from being renumbered or deleted elsewhere until the caller's
// transaction ends (PostgreSQL; SQLite's write transaction holds it anyway).
bool SuppOnFile(const QString& suppNo, platform::Connection& connection, bool holdUntilCommit = false);

// One row of a save from the bank-account window.
struct SBankChange
{
    enum Kind { Add, Update, Delete };
    Kind kind;
    SBankRecord rec;
};

// Writes the rows of one supplier's save in one transaction: all of them or,
// after a refused statement, none (rolled back before its box is shown under
// the operation's name). With suppOnFile the supplier must still be on file
// under suppNo, checked in the same transaction: accounts saved under a
// number renumbered or deleted elsewhere would belong to no supplier. Added
// rows get their RNo.
bool SaveSBankTrans(
    const QString& suppNo, bool suppOnFile, QList<SBankChange>& rows, platform::Connection& connection);

// The written columns of SBank whose changes the history keeps.
QStringList SBankHistFields();

// The accounts of one supplier in the columns of SBankColumns, oldest first.
QString SBankListSql(const QString& suppNo);
