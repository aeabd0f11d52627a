#pragma once

#include "hct/HCTColumns.h"

#include <QString>
#include <functional>

namespace platform {
class Connection;
}

// The consignment store: the table HCTList, consignment numbers from the
// configured range, inserts and updates.

// True when HCTList exists or was just created on gCnn.
bool CheckTable_HCTList();
// Puts the next consignment number into rec.HCTNo. Called by ADD_HCTList,
// inside the transaction that also inserts the row.
bool GetHCTNo(HCTListRecord& rec);
// Allocates a number and inserts rec over connection in one transaction that
// other workstations wait for; rec.RNo, HCTNo, SendBy1 and SendBy2 then hold
// what was stored. Nothing is written when it fails.
bool ADD_HCTList(HCTListRecord& rec, platform::Connection& connection);
bool UPD_CUST(HCTListRecord& rec, platform::Connection& connection);

// The statements. kind: the dialect's kind text.
QString CreateHCTListSql(const QString& kind);
QString AddHCTListSql(const HCTListRecord& rec);
QString UpdHCTListSql(const HCTListRecord& rec);

// Drops the kept range and sender lines, so that the next allocation reads
// the settings just saved.
void ResetHCTListSettings();

// How the store shows the message of a failed creation (title, text); the
// windows route it to the confirmation dialog. Without one, a message box.
using HCTListNotice = std::function<void(const QString& text)>;
void SetHCTListNotice(HCTListNotice notice);
