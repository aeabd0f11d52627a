#pragma once

#include "print/TableReport.h"

#include <QString>

namespace platform {
class Grid;
class GridModel;
} // namespace platform

// Table reports of a list grid: the columns chosen for printing carry the
// column tag "RPT", their titles turn red while chosen one by one.

// allCols: every column is chosen (titles keep their colours) and col is not
// used; otherwise col is toggled.
void SetPrintField(platform::Grid& grid, int col, bool allCols = false);
// Every column unchosen, every title in its normal colour.
void ReturnPrintField(platform::Grid& grid);

enum class PrintColumns { Marked, AllShown };

// The table of the grid's rows 1 to last: the marked (or all) columns that
// are not hidden; hidden rows only with keepHiddenRows.
PrintTable PrintTableOf(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows);
// The same table reading its cells from the grid as they are needed
// (PrintTable::cellAt) instead of copying them; the grid must stay as it is
// while the table is used.
PrintTable PrintTableView(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows);

// The report of the marked columns in the preview window, shown modally;
// true when it was built and shown, or stopped by the user while it was laid
// out (nothing shown then); false when it failed. An empty title is the
// application's.
bool PrintReport(
    platform::Grid& grid, const QString& title = {}, const QString& subtitle = {}, qreal fontSize = 10);
// Every shown column and shown row, on the paper the preview shows, with no
// CSV lines.
bool PrintReportAll(
    platform::Grid& grid, const QString& title = {}, const QString& subtitle = {}, qreal fontSize = 10);
