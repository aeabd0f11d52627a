#include "print/bmPrintGrid.h"

#include "app/ErrorReport.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/GridModel.h"
#include "print/frmPrint.h"

#include <QColor>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

const QString PrintMark = u"RPT"_s;
const QColor ChosenTitle(255, 0, 0);
const QColor TitleBack(255, 255, 0);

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

QString PrintAlignMark(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return u"^"_s;
    if (alignment & Qt::AlignRight)
        return u">"_s;
    return u"<"_s;
}

PrintTable PrintTableOf(const platform::GridModel& grid, PrintColumns which, bool keepHiddenRows)
{
    PrintTable table;
    for (int col = 0; col < grid.cols(); ++col) {
        if (grid.colHidden(col) || (which == PrintColumns::Marked && grid.colData(col) != PrintMark))
            continue;
        const Qt::Alignment alignment = grid.colAlignment(col);
        const QString mark = PrintAlignMark(alignment);
        const int width = grid.colWidth(col);
        platform::TableColumn column;
        column.alignment = mark == u"^" ? Qt::AlignHCenter : mark == u">" ? Qt::AlignRight : Qt::AlignLeft;
        column.width = width;
        table.gridColumns.append(col);
        table.columns.append(column);
        table.format += mark + QString::number(width) + u'|';
        table.totalWidth += width;
        table.header.append(grid.cell(0, col));
    }
    if (!table.format.isEmpty())
        table.format.back() = u';';
    table.rows.reserve(grid.rows());
    for (int row = 1; row < grid.rows(); ++row) {
        if (!keepHiddenRows && grid.rowHidden(row))
            continue;
        QStringList cells;
        cells.reserve(table.gridColumns.size());
        for (const int col : std::as_const(table.gridColumns))
            cells.append(grid.cell(row, col));
        table.rows.append(cells);
    }
    return table;
}

QString PrintRowText(const QStringList& cells)
{
    return cells.join(u'|') + u';';
}

bool FitPaperWidth(platform::PrintDocument& document, int totalWidth)
{
    const auto usable = [&] { return document.pageWidth() - document.marginLeft() - document.marginRight(); };
    document.setOrientation(platform::PageOrientation::Portrait);
    if (totalWidth <= usable())
        return true;
    document.setOrientation(platform::PageOrientation::Landscape);
    return totalWidth <= usable();
}

void LayTableReport(platform::PrintDocument& document, const PrintTable& table,
    const TableReportOptions& options, const std::function<void(const QStringList&)>& copyLine)
{
    if (table.columns.isEmpty())
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    if (options.choosePaper && !FitPaperWidth(document, table.totalWidth)) {
        // Too wide is no error: the table is laid out all the same.
        platform::msgBox(u"超過紙張長度，請減少列印欄位或改變欄位寬度"_s, platform::MsgButtons::Ok,
            platform::MsgIcon::Information);
    }
    const QString title = options.title.isEmpty() ? platform::appTitle() : options.title;
    const auto copy = [&](const QStringList& cells) {
        if (copyLine)
            copyLine(cells);
    };
    document.setTableSeparators(u"|;"_s);
    document.startDoc();
    document.setTextAlign(platform::AlignCenterCode);
    document.setFontSize(14);
    document.setFontBold(true);
    document.writeParagraph(title);
    copy({title, QString(), QString()});
    document.setTextAlign(platform::AlignLeftBaseCode);
    if (!options.subtitle.isEmpty()) {
        document.writeParagraph(options.subtitle);
        copy({options.subtitle});
    }
    document.setFontSize(options.fontSize);
    document.setFontBold(false);
    document.setTextAlign(platform::AlignCenterCode);
    document.setTableSeparators(u"|;"_s);
    document.addTable(table.columns, {}, {table.header}, QColor(), TitleBack);
    copy(table.header);
    if (!table.rows.isEmpty()) {
        // The titles head the table again on every further page.
        document.addTable(table.columns, {table.header}, table.rows,
            options.titlesOnAppend ? TitleBack : QColor(), QColor(), true);
        for (const QStringList& cells : table.rows)
            copy(cells);
    }
    document.endDoc();
}

bool PrintReport(platform::Grid& grid, const QString& title, const QString& subtitle, qreal fontSize)
{
    return Reported(u"PrintReport"_s, false, [&] {
        const PrintTable table = PrintTableOf(grid.gridModel(), PrintColumns::Marked, true);
        if (table.columns.isEmpty())
            platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
        frmPrint& preview = frmPrint::instance();
        preview.ResetPage(26);
        TableReportOptions options;
        options.title = title;
        options.subtitle = subtitle;
        options.fontSize = fontSize;
        LayTableReport(preview.document(), table, options,
            [&preview](const QStringList& cells) { preview.AddFGCells(cells); });
        preview.Show();
        return true;
    });
}

bool PrintReportAll(platform::Grid& grid, const QString& title, const QString& subtitle, qreal fontSize)
{
    return Reported(u"PrintReport"_s, false, [&] {
        const PrintTable table = PrintTableOf(grid.gridModel(), PrintColumns::AllShown, false);
        if (table.columns.isEmpty())
            platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
        frmPrint& preview = frmPrint::instance();
        TableReportOptions options;
        options.title = title;
        options.subtitle = subtitle;
        options.fontSize = fontSize;
        options.titlesOnAppend = true;
        options.choosePaper = false;
        LayTableReport(preview.document(), table, options);
        preview.Show();
        return true;
    });
}
