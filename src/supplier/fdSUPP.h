#pragma once

#include "platform/Database.h"
#include "supplier/SuppColumns.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>

// The supplier table SUPP as the program uses it: the base query, the grid
// captions, the record the window fills, and its insert and update.

// The base query of the supplier list; callers append WHERE and ORDER BY.
extern const QString SuppBaseSQL;

// One supplier as the window hands it to the store: a text or number per column.
struct SuppRecord {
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

// Brings the supplier table up to the current schema; never shows anything.
void UpdateDB();
