#pragma once

#include "platform/print/PrintDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// "<", "^" or ">" for the grid column alignment.
QString PrintAlignMark(Qt::Alignment alignment);

// What a table report of a grid prints: the columns, the column-format text,
// the titles and the rows as cells (never split again, so "|" and ";" in a
// cell stay where they are).
struct PrintTable
{
    QList<int> gridColumns;
    QList<platform::TableColumn> columns;
    QString format; // e.g. "<1200|^800|>1000;"
    int totalWidth = 0; // twips
    QStringList header;
    QList<QStringList> rows;
};

enum class PrintColumns { Marked, AllShown };

// The table of the grid's rows 1 to last: the marked (or all) columns that
// are not hidden; hidden rows only with keepHiddenRows.
PrintTable PrintTableOf(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows);
// The row text of cells: "a|b|c;".
QString PrintRowText(const QStringList& cells);

// Portrait, or landscape when the width does not fit between the margins;
// false when it does not fit in landscape either.
bool FitPaperWidth(platform::PrintDocument& document, int totalWidth);

// Lays a table report out as a whole document: the title (bold, 14 points)
// and subtitle, the column titles on yellow, then the rows at fontSize.
// copyLine receives every printed line as cells (the preview's copy grid).
struct TableReportOptions
{
    QString title;
    QString subtitle;
    qreal fontSize = 10;
    bool titlesOnAppend = false; // yellow titles repeated on later pages
    // Portrait or landscape by the table's width, with a box when it fits
    // neither; off, the document keeps its orientation.
    bool choosePaper = true;
};
void LayTableReport(platform::PrintDocument& document, const PrintTable& table,
    const TableReportOptions& options, const std::function<void(const QStringList&)>& copyLine = {});

// The report of the marked columns in the preview window, shown modally;
// true when it was built and shown. An empty title is the application's.
bool PrintReport(
    platform::Grid& grid, const QString& title = {}, const QString& subtitle = {}, qreal fontSize = 10);
// Every shown column and shown row, into the document as the preview holds it.
bool PrintReportAll(
    platform::Grid& grid, const QString& title = {}, const QString& subtitle = {}, qreal fontSize = 10);
