#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {
class Connection;
}

// The change history of the supplier records (SuppHist): one row per changed
// column of a supplier or one of its bank accounts, written in the
// transaction that makes the change, with the user, the station and the
// server's clock. The table is created on first use, like HCTList.

// One changed column: its name and its text before and after.
struct ChangedField
{
    QString field;
    QString before;
    QString after;
};

// The statement that creates the table on the dialect's engine (kind: the
// dialect's kind text).
QString CreateSuppHistSql(const QString& kind);
// True when SuppHist is there or was just created on the connection. Runs
// outside any transaction; a table that cannot be made is logged and the
// caller writes no history (a save never waits on it).
bool CheckTable_SuppHist(platform::Connection& connection);

// The texts of the fields of a table's row by its RNo, in the order of
// fields; empty when there is no such row.
QStringList RowTexts(
    platform::Connection& connection, const QString& table, const QStringList& fields, const QVariant& rno);
// The fields whose text differs between two readings of a row; an empty
// reading stands for a row that is not there (added or deleted).
QList<ChangedField> ChangedFields(
    const QStringList& fields, const QStringList& before, const QStringList& after);
// Writes a history row per changed field, values bound; errors are raised.
void WriteSuppHist(platform::Connection& connection, const QString& table, const QVariant& recNo,
    const QString& suppNo, const QList<ChangedField>& changes);

// The history of a supplier, newest first: rows carrying its number, and
// the rows of its SUPP record under an earlier number. Columns in the order
// of SuppHistCaptions().
QString SuppHistListSql(const QString& suppNo, const QVariant& rno);
QStringList SuppHistCaptions();
// The latest time each bank account's bank, branch or account number
// changed in the last 30 days by the server's clock: one row of RecNo and
// LastChange per account. kind: the dialect's kind text.
QString RecentSBankChangesSql(const QString& kind);
