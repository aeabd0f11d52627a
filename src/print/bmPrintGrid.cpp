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

using namespace Qt::StringLiterals;

namespace {

const QString PrintMark = u"RPT"_s;
const QColor ChosenTitle(255, 0, 0);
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
        const bool chosen = grid.ColData(col) == PrintMark;
        // The grid's own colour is the window-text colour of a title.
        grid.setCellForeColor(0, col, 0, col, chosen ? QColor() : ChosenTitle);
        grid.setColData(col, chosen ? QString() : PrintMark);
    });
}

void ReturnPrintField(platform::Grid& grid)
{
    Reported(u"ReturnPrintField"_s, [&] {
        if (grid.Cols() > 0)
            grid.setCellForeColor(0, 0, 0, grid.Cols() - 1, QColor());
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setColData(c, QString());
    });
}

PrintTable PrintTableOf(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows)
{
    PrintTable table;
    QList<int> gridColumns;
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
    table.rows.reserve(grid.rows());
    for (int row = 1; row < grid.rows(); ++row) {
        if (!keepHiddenRows && grid.rowHidden(row))
            continue;
        QStringList cells;
        cells.reserve(gridColumns.size());
        for (const int col : std::as_const(gridColumns))
            cells.append(grid.cell(row, col));
        table.rows.append(cells);
    }
    return table;
}

namespace {

// The marked columns of every row, as CSV lines too; or every shown column
// and row on the paper the preview shows, without CSV lines.
bool printGrid(
    platform::Grid& grid, PrintColumns which, const QString& title, const QString& subtitle, qreal fontSize)
{
    return Reported(u"PrintReport"_s, false, [&] {
        const bool marked = which == PrintColumns::Marked;
        const PrintTable table = PrintTableOf(grid.gridModel(), which, marked);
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
        std::optional<Report> laid = LayTableReport(table, options, std::move(report));
        if (!laid) {
            // Stopped by the user: nothing to show, print or report.
            preview.clearPrintOutcome();
            return true;
        }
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
