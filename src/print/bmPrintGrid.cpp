/*
 * Marks grid columns for printing by storing the mark in each column's data and reddening its
 * title in row 0, then builds a PrintTable from the grid's model and shows it as a report in the
 * table preview. PrintTableView reads cells from the grid while pages are laid out; PrintTableOf
 * copies them once. The marked report sees only the columns chosen earlier through SetPrintField,
 * because it keeps the columns whose data equals the mark.
 */
#include "print/bmPrintGrid.h"

#include "app/ErrorReport.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/GridModel.h"
#include "print/PageHeaders.h"
#include "print/frmPrint.h"

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The column data of a chosen column; a Marked table keeps a column only when its data is exactly
// this text.
const QString PrintMark = u"RPT"_s;
const QColor ChosenTitle(255, 0, 0);
// Passed to NewReport as the CSV column count of marked reports only; reports of all shown columns
// get none.
constexpr int ReportCsvColumns = 26;

} // namespace

void SetPrintField(platform::Grid& grid, int col, bool allCols)
{
    Reported(u"SetPrintField"_s, [&] {
        if (allCols) {
            for (int c = 0; c < grid.Cols(); ++c)
                grid.setColData(c, PrintMark);
            return;
        }
        if (col < 0 || col >= grid.Cols())
            platform::raise(platform::ErrInvalidCall, u"Invalid column: "_s + QString::number(col));
        // A toggle: calling it twice for the same column restores both its title colour and its
        // empty data.
        const bool chosen = grid.ColData(col) == PrintMark;
        // The grid's own colour is the window-text colour of a title.
        grid.setCellForeColor(0, col, 0, col, chosen ? QColor() : ChosenTitle);
        grid.setColData(col, chosen ? QString() : PrintMark);
    });
}

void ReturnPrintField(platform::Grid& grid)
{
    Reported(u"ReturnPrintField"_s, [&] {
        // The guard keeps the colour range from ending at column -1 on a grid without columns.
        if (grid.Cols() > 0)
            grid.setCellForeColor(0, 0, 0, grid.Cols() - 1, QColor());
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setColData(c, QString());
    });
}

PrintTable PrintTableView(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows)
{
    PrintTable table;
    QList<int> gridColumns;
    // Hidden columns are left out in both modes, so a marked column that is hidden does not print.
    for (int col = 0; col < grid.cols(); ++col) {
        if (grid.colHidden(col) || (which == PrintColumns::Marked && grid.colData(col) != PrintMark))
            continue;
        platform::TableColumn column;
        column.alignment = PrintAlignment(grid.colAlignment(col));
        column.width = grid.colWidth(col);
        gridColumns.append(col);
        table.columns.append(column);
        table.totalWidth += column.width;
        table.header.append(grid.cell(0, col));
    }
    table.format = TableFormatText(table.columns);
    // Shared by both callbacks and by every copy of the table, so table row r is grid row
    // (*rows)[r]. For example, with grid rows 1 to 5, row 3 hidden and keepHiddenRows false, the
    // list is {1,2,4,5} and table row 2 reads grid row 4.
    auto rows = std::make_shared<std::vector<int>>();
    rows->reserve(size_t(std::max(0, grid.rows() - 1)));
    for (int row = 1; row < grid.rows(); ++row) {
        if (keepHiddenRows || !grid.rowHidden(row))
            rows->push_back(row);
    }
    // A grid gone meanwhile reads as empty cells.
    const QPointer<const platform::GridModel> model(&grid);
    table.sourceRows = qsizetype(rows->size());
    table.cellAt = [model, rows, gridColumns](qsizetype row, int column) {
        // No bounds check here: PrintTable::cell calls this only for rows from 0 up to sourceRows.
        return model ? model->cell((*rows)[size_t(row)], gridColumns[column]) : QString();
    };
    table.widthsAt = [model, rows, gridColumns](qsizetype row, int* widths) {
        const platform::GridModel* source = model.data();
        const int gridRow = (*rows)[size_t(row)];
        for (qsizetype c = 0; c < gridColumns.size(); ++c)
            widths[c] = source ? source->cellWidthUnits(gridRow, gridColumns[c]) : 0;
    };
    return table;
}

PrintTable PrintTableOf(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows)
{
    // Copies through cellAt and only then drops it. With cellAt left set, rowCount and cell would
    // go on reading the grid instead of rows.
    PrintTable table = PrintTableView(grid, which, keepHiddenRows);
    table.rows.reserve(table.sourceRows);
    for (qsizetype row = 0; row < table.sourceRows; ++row) {
        QStringList cells;
        cells.reserve(table.columns.size());
        for (int col = 0; col < int(table.columns.size()); ++col)
            cells.append(table.cellAt(row, col));
        table.rows.append(cells);
    }
    table.cellAt = nullptr;
    table.widthsAt = nullptr;
    table.sourceRows = 0;
    return table;
}

namespace {

// The marked columns of every row, as CSV lines too; or every shown column
// and row on the paper the preview shows, without CSV lines.
bool printGrid(
    platform::Grid& grid, PrintColumns which, const QString& title, const QString& subtitle, qreal fontSize)
{
    return Reported(u"PrintReport"_s, false, [&] {
        // Marked reports keep hidden rows, choose their own paper and write CSV lines. All-shown
        // reports take the preview's orientation, repeat the titles on later pages and drop the
        // lines.
        const bool marked = which == PrintColumns::Marked;
        // Read from the grid as pages are laid out: the preview is modal,
        // the grid stays as it is meanwhile.
        const PrintTable table = PrintTableView(grid.gridModel(), which, marked);
        frmPrint& preview = frmPrint::instance();
        TableReportOptions options;
        options.title = title;
        options.subtitle = subtitle;
        options.fontSize = fontSize;
        options.titlesOnAppend = !marked;
        options.choosePaper = marked;
        Report report = NewReport(
            ReportPage::Table, TablePageHeader(), marked ? std::optional(ReportCsvColumns) : std::nullopt);
        if (!marked)
            report.document->setOrientation(preview.document().orientation());
        std::optional<Report> laid = StartTableReport(table, options, std::move(report));
        if (!laid) {
            // Stopped by the user: nothing to show, print or report.
            preview.clearPrintOutcome();
            return true;
        }
        // Drops the CSV lines that StartTableReport filled.
        if (!marked)
            laid->lines.clear();
        preview.setReport(std::move(*laid));
        preview.Show();
        return true;
    });
}

} // namespace

bool PrintReport(platform::Grid& grid, const QString& title, const QString& subtitle, qreal fontSize)
{
    return printGrid(grid, PrintColumns::Marked, title, subtitle, fontSize);
}

bool PrintReportAll(platform::Grid& grid, const QString& title, const QString& subtitle, qreal fontSize)
{
    return printGrid(grid, PrintColumns::AllShown, title, subtitle, fontSize);
}
