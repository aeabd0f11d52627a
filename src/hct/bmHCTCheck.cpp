#include "hct/bmHCTCheck.h"

#include "app/ErrorReport.h"
#include "app/gui/BusyWindow.h"
#include "hct/bmHCTLabel.h"
#include "platform/Error.h"
#include "platform/NumberText.h"
#include "platform/gui/Grid.h"
#include "platform/print/PrintDocument.h"
#include "print/frmVSPBlank.h"
#include "util/NumberFormat.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

namespace hct {

namespace {

constexpr int CheckListCols = 6;

using platform::numericValue;

// A value as the grid would give it back: whole numbers without a point.
QString valueText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QStringList lineCells(const char16_t* line)
{
    QString text = QString::fromUtf16(line);
    text.chop(1); // the row separator
    return text.split(u'|');
}

} // namespace

QStringList CheckListCells(const platform::Grid& grid, int row)
{
    return {grid.TextMatrix(row, ColHCTDate), FormatHCTNo(grid.TextMatrix(row, ColHCTNo)),
        grid.TextMatrix(row, ColSendName), valueText(numericValue(grid.TextMatrix(row, ColSendCount))),
        FormatNumber(numericValue(grid.TextMatrix(row, ColPayAmt)), u"#,##0"_s),
        grid.TextMatrix(row, ColRemark)};
}

bool PrintHCTCheckList(const platform::Grid& grid, const QString& custNo, const QString& dateFrom,
    const QString& dateTo, QWidget* window)
{
    if (grid.Rows() <= grid.FixedRows())
        return false;
    BusyWindow busy(window);
    const bool shown = Reported(
        u"fmHTCList_cmdPrintRpt_Click"_s, false,
        [&] {
            frmVSPBlank& preview = frmVSPBlank::instance();
            preview.ResetPage(CheckListCols);
            const QString title = QString::fromUtf16(CheckListTitle);
            preview.fvHeader = title;
            platform::PrintDocument& doc = preview.document();
            doc.setTableSeparators(u"|;"_s);
            doc.setOrientation(platform::PageOrientation::Portrait);
            doc.startDoc();

            doc.setFontSize(14);
            doc.setFontBold(true);
            doc.setTextAlign(platform::AlignCenterCode);
            doc.writeParagraph(title);
            doc.setCurrentY(doc.currentY() + 200);

            doc.setTextAlign(platform::AlignLeftBaseCode);
            doc.setFontSize(12);
            doc.setFontBold(false);
            const QString custLine = u"客戶編號:"_s + custNo;
            doc.writeParagraph(custLine);
            preview.AddFGCells({custLine});
            doc.setCurrentY(doc.currentY() + 100);
            const QString dateLine = u"日期:"_s + dateFrom + u"～"_s + dateTo;
            doc.writeParagraph(dateLine);
            preview.AddFGCells({dateLine});
            doc.setCurrentY(doc.currentY() + 200);

            // Cells go in as lists: a "|" or ";" typed into a cell stays in it.
            doc.setTextAlign(platform::AlignCenterCode);
            doc.setFontSize(10);
            const auto columns = platform::parseTableFormat(QString::fromUtf16(CheckListFormat));
            if (!columns)
                platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
            const QStringList header = lineCells(CheckListHeader);
            doc.addTable(*columns, {}, {header}, QColor(), QColor());
            preview.AddFGCells(header);
            for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
                QStringList cells;
                for (int col = 0; col < grid.Cols(); ++col)
                    cells.append(grid.TextMatrix(row, col));
                if (IsVoidedRow(cells))
                    continue;
                const QStringList line = CheckListCells(grid, row);
                // Rows going on to a new page repeat the header line above them.
                doc.addTable(*columns, {header}, {line}, QColor(), QColor(), true);
                preview.AddFGCells(line);
            }
            doc.endDoc();
            busy.releaseCursor();
            preview.Show();
            return true;
        },
        [&] { busy.end(); });
    return shown;
}

} // namespace hct
