/*
 * Builds the consignment window's two print previews. For labels it checks the start cell the user
 * picks, asks before a large run, and draws the report under progress the user can stop. It then
 * hands the report to the shared frmVSPBlank preview. The check list copies the grid's data rows
 * as text and shows them the same way. Both do their work inside Reported with a BusyWindow: on
 * failure or cancel the busy state is ended, and on success only the cursor is released before the
 * preview shows.
 */
#include "hct/bmHCTPrint.h"

#include "app/ErrorReport.h"
#include "app/gui/BusyWindow.h"
#include "hct/bmHCTCheck.h"
#include "hct/fmInputPosition.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "print/frmVSPBlank.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace hct {

bool PrintHCTLabels(const QList<HCTLabelRow>& rows, bool selectedOnly, const QString& sendBy1,
    const QString& sendBy2, QWidget* window, const QString& procName)
{
    // With no rows there is nothing to place, so the position dialog is never shown.
    if (rows.isEmpty())
        return false;
    int startRow = 1;
    int startCol = 1;
    if (!fmInputPosition::instance().ShowInput(startRow, startCol))
        return false;
    // The chosen cell must lie on the sheet, 1..LabelSheetRows by 1..LabelSheetCols; otherwise
    // nothing is drawn and the result is false.
    if (startRow < 1 || startRow > LabelSheetRows || startCol < 1 || startCol > LabelSheetCols)
        return false;
    const qint64 labels = LabelCount(rows, selectedOnly);
    if (labels > LabelsAskedAbove
        && platform::msgBox(u"共 %1 張標籤,確定要列印嗎?"_s.arg(labels), platform::MsgButtons::YesNo,
               platform::MsgIcon::Question, {}, platform::MsgAnswer::No)
            != platform::MsgAnswer::Yes)
        return false;
    BusyWindow busy(window);
    const bool shown = Reported(
        procName, false,
        [&] {
            frmVSPBlank& preview = frmVSPBlank::instance();
            Report report;
            bool drawn = true;
            {
                // The progress lives in its own scope, so it is closed before the preview opens.
                // Its cancel flag is read while it still exists.
                platform::Progress progress(u"標籤製作中..."_s, labels);
                report = HCTLabelReport(rows, selectedOnly, startRow, startCol, sendBy1, sendBy2,
                    [&](qint64 done) { return progress.advance(done); });
                drawn = !progress.cancelled();
            }
            if (!drawn) {
                // A stopped run ends the busy state here, because the failure handler runs only on
                // an error.
                busy.end();
                return false;
            }
            preview.setReport(std::move(report));
            busy.releaseCursor();
            preview.Show();
            return true;
        },
        [&] { busy.end(); });
    return shown;
}

bool PrintHCTCheckList(const platform::Grid& grid, const QString& custNo, const QString& dateFrom,
    const QString& dateTo, QWidget* window)
{
    // The fixed rows are headers, so a grid holding only them has nothing to list.
    if (grid.Rows() <= grid.FixedRows())
        return false;
    BusyWindow busy(window);
    const bool shown = Reported(
        u"fmHTCList_cmdPrintRpt_Click"_s, false,
        [&] {
            frmVSPBlank& preview = frmVSPBlank::instance();
            QList<QStringList> rows;
            // Cells are copied as displayed text, hidden columns included, so the report sees the
            // grid's formatting.
            for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
                QStringList cells;
                for (int col = 0; col < grid.Cols(); ++col)
                    cells.append(grid.TextMatrix(row, col));
                rows.append(cells);
            }
            preview.setReport(HCTCheckListReport(rows, custNo, dateFrom, dateTo));
            busy.releaseCursor();
            preview.Show();
            return true;
        },
        [&] { busy.end(); });
    return shown;
}

} // namespace hct
