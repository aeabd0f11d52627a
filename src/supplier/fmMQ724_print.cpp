// The supplier window's print commands: the list with chosen columns and the
// suppliers' bank accounts.

#include "app/ErrorReport.h"
#include "bank/SBankReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "hct/fdHCTList.h"
#include "hct/fmHCTList.h"
#include "pickers/frmSure.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "print/PageHeaders.h"
#include "print/bmPrintGrid.h"
#include "print/frmPrint.h"
#include "supplier/SuppColumns.h"
#include "supplier/fmMQ724.h"

#include <QApplication>
#include <QDate>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Shown both when the user chooses to pick columns and when printChosenColumns finds none marked,
// so the two prompts are identical.
const QString ChooseColumnsHint = u"請點選標題區選擇要列印的欄位"_s;

} // namespace

// Runs in two steps. It first switches to print-config mode and asks whether to choose columns.
// Yes leaves the form in that mode with gvPrintFieldPick set and the hint shown, and
// printChosenColumns prints later. No marks columns through SetPrintField(*m_fgList, 0, true) and
// prints at once; either way the run ends in endPrintRun.
void fmMQ724::cmdPrint_Click()
{
    m_elaMsg->setCaption({});
    platform::WaitCursor wait;
    Reported(
        u"cmdPrint_Click"_s,
        [&] {
            SetPrintCfgMode();
            // SetPrintCfgMode reports failure only by leaving m_mode unchanged. The error names
            // grid0FilePath(), the file that cancelPrintCfg later reloads the grid from.
            if (m_mode != FormMode::PrintCfg)
                platform::raise(platform::ErrPathNotFound, u"Path/File access error: "_s + grid0FilePath());
            // The wait cursor is dropped before the question, and the failure handler given to
            // Reported drops it too, so no error path leaves the busy pointer up.
            wait.release();
            const platform::MsgAnswer answer = platform::msgBox(u"是否要選擇列印欄位?"_s,
                platform::MsgButtons::YesNo, platform::MsgIcon::Question, {}, platform::MsgAnswer::No);
            if (answer == platform::MsgAnswer::Yes) {
                m_elaMsg->setCaption(ChooseColumnsHint);
                gvPrintFieldPick = true;
                // endPrintRun is not reached here, so the mode, the flag and the hint all stay
                // until printChosenColumns or cancelPrintCfg ends the choosing.
                return;
            }
            SetPrintField(*m_fgList, 0, true);
            endPrintRun(PrintReport(*m_fgList, {}, {}, 11));
        },
        [&wait] { wait.release(); });
}

// This is the second step after a Yes in cmdPrint_Click. PrintTableOf with PrintColumns::Marked
// shows whether any column is marked; an empty column list keeps the form choosing and re-enables
// m_cmdExec for another try.
void fmMQ724::printChosenColumns()
{
    if (PrintTableOf(m_fgList->gridModel(), PrintColumns::Marked, false).columns.isEmpty()) {
        // Nothing to print yet: the user goes on choosing.
        m_elaMsg->setCaption(ChooseColumnsHint);
        m_cmdExec->setEnabled(true);
        return;
    }
    // The preview is used with the normal pointer.
    const bool shown = PrintReport(*m_fgList, {}, {}, 10);
    // The wait cursor covers only the closing work in endPrintRun, after the preview has returned.
    const platform::WaitCursor wait;
    endPrintRun(shown);
}

// Both print paths end here. It restores the grid's columns, returns to browse mode and clears
// gvPrintFieldPick before setting the caption. A false `shown` counts as Failed without asking
// frmPrint.
void fmMQ724::endPrintRun(bool shown)
{
    ReturnPrintField(*m_fgList);
    SetBrowseMode();
    gvPrintFieldPick = false;
    // Only a job that a printer took, or the report written into a PDF file,
    // counts as printed: a refused job is no success, and a preview closed
    // without printing tells nothing.
    const PreviewWindow::PrintOutcome outcome
        = shown ? frmPrint::instance().printOutcome() : PreviewWindow::PrintOutcome::Failed;
    // An outcome of None clears the caption, Printed shows PrintOK, and any other outcome, Failed
    // included, shows ErrorPrint.
    if (outcome == PreviewWindow::PrintOutcome::None)
        m_elaMsg->setCaption({});
    else
        m_elaMsg->setCaption(
            LocalMsg(outcome == PreviewWindow::PrintOutcome::Printed ? u"PrintOK"_s : u"ErrorPrint"_s));
}

// Leaves print-config mode without printing by reloading the grid from grid0FilePath(). On a
// failed load, the mode and the flag are reset before the error is raised, so the form never stays
// in print-config mode.
void fmMQ724::cancelPrintCfg()
{
    // The marks never outlive the mode, whatever the snapshot holds.
    ReturnPrintField(*m_fgList);
    QString reason;
    if (!m_fgList->loadGrid(grid0FilePath(), &reason)) {
        gvPrintFieldPick = false;
        SetBrowseMode();
        platform::raise(platform::ErrFileNotFound, reason);
    }
    SetBrowseMode();
    gvPrintFieldPick = false;
}

// Builds the bank-account report from every listed supplier (number and name) and opens it in the
// shared frmPrint preview. It runs only in Init or Browse mode.
void fmMQ724::cmdPrintS_Click()
{
    Reported(u"fmMQ724_cmdPrintS_Click"_s, [this] {
        if (m_mode != FormMode::Init && m_mode != FormMode::Browse) {
            DispElaMsg(m_elaMsg, u"不在瀏覽模式,無法列印 "_s);
            return;
        }
        // Rows() includes the header row, so a count of 1 means no supplier is listed; the loop
        // below starts at row 1 for the same reason.
        if (m_fgList->Rows() <= 1) {
            DispElaMsg(m_elaMsg, u"請先執行查詢的功能"_s);
            return;
        }
        QList<SBankReportSupplier> suppliers;
        for (int row = 1; row < m_fgList->Rows(); ++row)
            suppliers.append(
                {m_fgList->TextMatrix(row, SuppSuppNo), m_fgList->TextMatrix(row, SuppSuppName)});
        std::optional<Report> report = LaySBankReport(SBankReportLines(suppliers, gCnn()), TablePageHeader());
        if (!report)
            return; // stopped by the user: nothing to show
        // The report is moved into the preview, which shows it after this returns.
        frmPrint& preview = frmPrint::instance();
        preview.setReport(std::move(*report));
        preview.Show();
    });
}

// Adds one HCTListRecord per selected row through ADD_HCTList, then opens fmHCTList.
void fmMQ724::cmdPrintHCT_Click()
{
    // The grid returns to the supplier that was current, so that a following
    // change or delete acts on it.
    const int current = m_fgList->Row();
    // This lambda runs on every way out: decline, insert failure, success, and as Reported's
    // failure handler. It only moves the grid when the saved row is still inside the grid and
    // differs from the current one.
    const auto back = [this, current] {
        if (current >= 0 && current < m_fgList->Rows() && m_fgList->Row() != current)
            m_fgList->setRow(current);
    };
    Reported(
        u"fmMQ724_cmdPrintHCT_Click"_s,
        [&] {
            if (m_mode != FormMode::Init && m_mode != FormMode::Browse) {
                DispElaMsg(m_elaMsg, u"不在瀏覽模式,無法列印 "_s);
                return;
            }
            if (!fmHCTList::TableReady())
                return;
            for (const int row : m_fgList->SelectedRows()) {
                HCTListRecord rec;
                // Each record gets today's date, the name and contact joined by '/' (name N,
                // contact C gives "N/C"), both address lines joined with no separator, a count of
                // 1 and no pay amount.
                rec.HCTDate = QDate::currentDate();
                rec.SendName = QString(
                    m_fgList->TextMatrix(row, SuppSuppName) + u'/' + m_fgList->TextMatrix(row, SuppContact));
                rec.SendAddr
                    = QString(m_fgList->TextMatrix(row, SuppAddrL1) + m_fgList->TextMatrix(row, SuppAddrL2));
                rec.SendTEL = m_fgList->TextMatrix(row, SuppTel);
                rec.SendCount = 1;
                rec.PayAmt = 0;
                rec.SendTime = QString();
                rec.Remark = QString();
                // The first failed insert stops the loop. Records already added for earlier rows
                // are not removed here.
                if (!ADD_HCTList(rec, gCnn())) {
                    frmSure::instance().SHOWMSG(rec.SendName.toString() + u" 加入送貨記錄失敗"_s,
                        u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
                    back();
                    return;
                }
            }
            // The grid sits on row 0 while the list window is opened; back() then returns it to
            // the saved supplier.
            m_fgList->setRow(0);
            fmHCTList::ShowForm();
            back();
        },
        back);
}
