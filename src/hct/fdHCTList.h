#pragma once

#include "hct/HCTColumns.h"

#include <QString>

namespace platform {
class Connection;
}

// The consignment store: the table HCTList, consignment numbers from the
// configured range, inserts and updates.

// True when HCTList exists or was just created on gCnn. A creation that
// failed is logged and its message shown, or put into *failure for the
// caller to show in its own way. A lost connection is reported as such and
// gives false.
bool CheckTable_HCTList(QString* failure = nullptr);
// Puts the next consignment number into rec.HCTNo: the range and the next
// number as stored now, past every number a consignment already holds. Called
// by ADD_HCTList, inside the transaction that also inserts the row. A range
// that is not set or has no number left is refused with a message: shown,
// or put into *refusal for the caller to show once its transaction is over.
bool GetHCTNo(HCTListRecord& rec, QString* refusal = nullptr);
// Allocates a number and inserts rec over connection in one transaction that
// other workstations wait for; rec.RNo, HCTNo, SendBy1 and SendBy2 then hold
// what was stored, the sender lines as saved at that moment. Nothing is
// written when it fails.
bool ADD_HCTList(HCTListRecord& rec, platform::Connection& connection);
bool UPD_CUST(HCTListRecord& rec, platform::Connection& connection);

// The statements. kind: the dialect's kind text.
QString CreateHCTListSql(const QString& kind);
QString AddHCTListSql(const HCTListRecord& rec);
QString UpdHCTListSql(const HCTListRecord& rec);

// The list window's changes of one row (rno: its RNo as shown), each one
// statement on gCnn. Errors are raised, for the window to report under its
// own procedure's name.
// An edited cell: field is SendName, SendAddr, SendTEL, SendCount, PayAmt,
// SendTime, SendRemark or Remark; numbers are written as the text's value.
// False when the field is none of them (nothing is written).
bool UpdateHCTListField(QVariant HCTListRecord::*field, const QString& rno, const QString& text);
// The void flag, and the delivery time of the Saturday command.
void UpdateHCTListOptFlag(const QString& rno, const QString& flag);
void UpdateHCTListSendTime(const QString& rno, const QString& sendTime);
