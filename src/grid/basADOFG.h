#pragma once

#include <QString>

namespace platform {
class Grid;
class Recordset;
} // namespace platform

// Filling grids from queries on gCnn. The caller sets up the header
// (FixedRows, FormatString, widths) first; the query returns its fields in
// the grid's column order. Every loaded row gets the row mark 9. Errors are
// reported (ReportError) under the names the error file knows and give false.

// Replaces the data rows by the query's records, dates in display form
// (DBDateDisp) except the record stamps FileDate and UpdDate; widens the grid
// to the field count and records the field types as column data types.
// True when at least one record was loaded; row 1 becomes current.
bool LoadFG(platform::Grid& pFG, const QString& pvSQL);
// LoadFG with every field in its default text form, dates included.
bool FGLoad(platform::Grid& pFG, const QString& pvSQL);
// Replaces the current data row by the query's records (inserted where it
// stood); the last one becomes current. True when the row was replaced.
bool LoadFGRow(platform::Grid& pFG, const QString& pvSQL);
// LoadFGRow under its own error name; *pCount: records inserted.
bool FGLoadRow(platform::Grid& pFG, const QString& pvSQL, int* pCount = nullptr);

// The whole grid from an open record set: one title row of field names, one
// column per field, cells in default text form. *pCount: records loaded.
// True when at least one record was loaded.
bool FGLoadRST(platform::Grid& pFG, platform::Recordset& pRST, int* pCount = nullptr);
// FGLoadRST from a query text.
bool FGList(platform::Grid& pFG, const QString& pvSQL, int* pCount = nullptr);

// Entry grids with a running number column (negative: none, "-1" goes to
// column 0 instead). FGAddItem appends a row marked 1 and makes it current.
bool FGAddItem(platform::Grid& pFG, int pvNoCol);
// Deletes the current entry row: a new row (1) goes, a stored one (9, 2) is
// marked -1 and hidden; then renumbers and moves to the nearest live row.
bool FGDelItem(platform::Grid& pFG, int pvNoCol);

// The cell text LoadFG shows for a field of the record set's current record.
QString FGCellText(const platform::Recordset& pRST, int field);
