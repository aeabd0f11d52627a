#pragma once

#include "platform/Database.h"
#include "supplier/SuppChecks.h"
#include "supplier/SuppColumns.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstddef>
#include <functional>

// The supplier table SUPP as the program uses it: the base query, the grid
// captions, the record the window fills, and its insert and update.

// The base query of the supplier list; callers append WHERE and ORDER BY.
extern const QString SuppBaseSQL;

// One supplier as the window hands it to the store: a text or number per column.
struct SuppRecord
{
    std::array<QVariant, SuppColumnCount> fields;
    QVariant& operator[](SuppCol col) { return fields[std::size_t(col)]; }
    const QVariant& operator[](SuppCol col) const { return fields[std::size_t(col)]; }
};

// Grid captions of the 33 columns, in the order of the base query.
QStringList SuppCaptions();
// The captions joined by "|", the supplier grid's FormatString.
QString SuppFormatString();

// The statements, as the store runs them.
QString AddSuppSql(const SuppRecord& record);
QString UpdSuppSql(const SuppRecord& record);

// Inside the caller's transaction: true when the row was inserted and its new
// record number read into record[SuppRNo].
bool ADD_SUPP(SuppRecord& record, platform::Connection& connection);
// True when the statement ran (also when no row matched).
bool UPD_SUPP(const SuppRecord& record, platform::Connection& connection);

// Brings the supplier table up to the current schema, one change after the
// other; never shows anything, failures go to the error file.
void UpdateDB();
// One step of UpdateDB: the change runs in a transaction of its own, and a
// failure rolls it back and goes to the error file. True when committed.
bool ApplySchemaChange(
    platform::Connection& connection, const std::function<void(platform::Connection&)>& change);

// The supplier window's look-ups and transactions. A database error raises
// platform::AppError, after rolling back what was begun; the caller reports
// it under its own procedure name.

// True when a supplier already has the number.
bool SuppNoTaken(const QString& number, platform::Connection& connection);
// True when a supplier has the number; its name goes to *name.
bool FindSupp(const QString& number, QString* name, platform::Connection& connection);
// The name of the supplier with the number; "" when there is none.
QString SuppNameOf(const QString& number, platform::Connection& connection);
// The description of a payment-method code; false when there is no such code.
bool PayTypeDscp(const QString& code, QString* dscp, platform::Connection& connection);

// What refers to a supplier and so keeps it from being deleted.
enum class SuppUse { None, Purchases, Quotations };
SuppUse SuppInUse(const QString& number, platform::Connection& connection);

enum class RenumberResult { Done, NoOldNumber, NoNewNumber, NewNumberOnFile, ImpactChanged };
// Gives the supplier the new number in every table that carries it, all in
// one transaction. The old number need not be on file; the new one must not.
// With confirmed (the counts the user agreed to), the transaction counts
// again first; other counts roll it back as ImpactChanged, with the counts
// found in *found. A statement that fails is raised with its table named.
RenumberResult RenumberSupp(const QString& oldNo, const QString& newNo, platform::Connection& connection,
    const SuppImpact* confirmed = nullptr, SuppImpact* found = nullptr);

enum class DeleteResult { Done, NotFound, ImpactChanged };
// Deletes the supplier row rno (listed with number) in a transaction of its
// own that first counts again what the user confirmed, as RenumberSupp does,
// and writes the deletion into the history.
DeleteResult DeleteSuppTrans(const QVariant& rno, const QString& number, platform::Connection& connection,
    const SuppImpact* confirmed = nullptr, SuppImpact* found = nullptr);

// The written columns of SUPP whose changes the history keeps: all but the
// creating and changing user, which every history row carries anyway.
QStringList SuppHistFields();

// Adds or changes a supplier in a transaction of its own: false, rolled
// back, when the store refused the record (it has reported why, after the
// rollback). A number another supplier holds is refused.
bool AddSuppTrans(SuppRecord& record, platform::Connection& connection);
// The change is refused when the row no longer carries listedNo, the number
// it was listed with: renumbered or deleted elsewhere meanwhile.
bool UpdSuppTrans(const SuppRecord& record, const QString& listedNo, platform::Connection& connection);
// The same, listed with the number the record carries.
bool UpdSuppTrans(const SuppRecord& record, platform::Connection& connection);
