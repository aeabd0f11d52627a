#pragma once

#include <QString>
#include <QVariant>

// Cooperative edit locks kept in the record itself: EditInfo names the
// holder ("" when free), EditTime is the server's time of the last change.
// Table and column names must be plain identifiers; anything else is
// refused before a statement is sent.

// True when the record is now locked for this workstation. A held record
// asks "資料使用中" whether to take it over. Taking the lock is one
// conditional UPDATE whose affected-row count decides, so of two stations
// racing for a free record only one wins.
bool TXChkLock(const QString& table, const QVariant& rno);
// Releases the lock, whoever holds it; true when the statement ran.
bool TXUnLock(const QString& table, const QVariant& rno);

// The same by key, holding the user ID instead of the workstation name. The
// key is one column and its text value (keyColumn = 'keyValue'), and must
// select exactly one row: no row or several report "ErrorKey".
bool TXChkLockByKey(const QString& table, const QString& keyColumn, const QString& keyValue);
bool TXUnLockByKEY(const QString& table, const QString& keyColumn, const QString& keyValue);
