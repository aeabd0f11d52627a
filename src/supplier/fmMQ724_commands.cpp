// The supplier window's modes, commands and grid events.

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/gui/FieldBehaviour.h"
#include "bank/fmSBANK.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Records.h"
#include "grid/basADOFG.h"
#include "grid/basVS.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "print/bmPrintGrid.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"
#include "supplier/fmSuppHist.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The panel after the user chose not to save what a check asked about.
const QString NotSaved = u"未存檔"_s;

} // namespace

// Buttons are wired in one of two ways: a plain connection, or through onValidatingClick, which
// drops the click when the box being left refuses its value. The grid and tab signals below drive
// record display, sorting and page preparation.
void fmMQ724::connectCommands()
{
    // Buttons that may be pressed without validating the box being left.
    connect(m_cmdAddNew, &QPushButton::clicked, this, &fmMQ724::cmdAddNew_Click);
    connect(m_cmdQuery, &QPushButton::clicked, this, &fmMQ724::cmdQuery_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &fmMQ724::cmdCancel_Click);
    connect(m_cmdSBank, &QPushButton::clicked, this, &fmMQ724::cmdSBank_Click);
    connect(m_cmdHistory, &QPushButton::clicked, this, &fmMQ724::cmdHistory_Click);
    // The three print commands go through the leave check too, like the commands listed after
    // them.
    onValidatingClick(m_cmdPrint, &fmMQ724::cmdPrint_Click);
    onValidatingClick(m_cmdPrintS, &fmMQ724::cmdPrintS_Click);
    onValidatingClick(m_cmdPrintHCT, &fmMQ724::cmdPrintHCT_Click);
    // Every other button first runs the leave check of the box being left.
    onValidatingClick(m_cmdUpdate, &fmMQ724::cmdUpdate_Click);
    onValidatingClick(m_cmdDelete, &fmMQ724::cmdDelete_Click);
    onValidatingClick(m_cmdBrowse, &fmMQ724::cmdBrowse_Click);
    onValidatingClick(m_cmdExec, &fmMQ724::cmdExec_Click);
    onValidatingClick(m_cmdFirst, &fmMQ724::cmdFirst_Click);
    onValidatingClick(m_cmdPrevious, &fmMQ724::cmdPrevious_Click);
    onValidatingClick(m_cmdNext, &fmMQ724::cmdNext_Click);
    onValidatingClick(m_cmdLast, &fmMQ724::cmdLast_Click);
    onValidatingClick(m_cmdUPDSuppNo, &fmMQ724::cmdUPDSuppNo_Click);

    // A row change shows that row's record only while browsing; see fgList_RowColChange.
    connect(m_fgList, &platform::Grid::rowColChanged, this, &fmMQ724::fgList_RowColChange);
    // setModeButtons enables Browse only in Browse mode, so a double-click opens the record page
    // only then.
    connect(m_fgList, &platform::Grid::doubleClicked, this, [this] {
        if (m_cmdBrowse->isEnabled())
            cmdBrowse_Click();
    });
    // Enter is not gated on the button, so it toggles the page in any mode.
    connect(m_fgList, &platform::Grid::enterPressed, this, [this] { cmdBrowse_Click(); });
    // The grid reads *cancel after this handler returns; setting it to true stops the sort.
    connect(m_fgList, &platform::Grid::beforeSort, this, [this](int col, bool* cancel) {
        // While columns are being picked for printing, a title click marks
        // the column instead of sorting.
        if (gvPrintFieldPick) {
            SetPrintField(*m_fgList, col);
            *cancel = true;
        }
    });
    // Row 0 holds the column titles, so Rows() > 1 means at least one supplier is listed. After a
    // sort, the first supplier is selected and shown, because the old selection may now point to a
    // different supplier.
    connect(m_fgList, &platform::Grid::afterSort, this, [this](int) {
        if (m_fgList->Rows() > 1) {
            m_fgList->setRow(1);
            DataDisp();
        }
    });
    // Index 2 is the supplier-number change page; it is prepared each time it is entered.
    connect(m_tabPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2)
            prepareOtherPage();
    });
}

// The lambda captures the member-function pointer, so one helper serves every validating command.
void fmMQ724::onValidatingClick(QPushButton* command, void (fmMQ724::*handler)())
{
    connect(command, &QPushButton::clicked, this, [this, handler] {
        if (leaveCheckPasses())
            (this->*handler)();
    });
}

// ------------------------------------------------------------------ modes

QString FormModeKey(FormMode mode)
{
    // The same key names the mode through formMode() and looks up its caption in setMode.
    switch (mode) {
    case FormMode::Init:
        return u"INITMODE"_s;
    case FormMode::Browse:
        return u"BROWSEMODE"_s;
    case FormMode::AddNew:
        return u"ADDNEWMODE"_s;
    case FormMode::Update:
        return u"UPDATEMODE"_s;
    case FormMode::PrintCfg:
        return u"PRINTCFGMODE"_s;
    }
    // Reached only for a value outside the enum; it gives an empty key.
    return {};
}

// Init enables AddNew and Query. Browse adds Update, Delete, Print, Browse and the four moves.
// AddNew, Update and PrintCfg enable only Exec and Cancel. Buttons not named here, such as SBank
// or Exit, keep their state.
void fmMQ724::setModeButtons(FormMode mode)
{
    const bool init = mode == FormMode::Init;
    const bool browse = mode == FormMode::Browse;
    for (QPushButton* command : {m_cmdAddNew, m_cmdQuery})
        command->setEnabled(init || browse);
    for (QPushButton* command :
        {m_cmdUpdate, m_cmdDelete, m_cmdPrint, m_cmdBrowse, m_cmdFirst, m_cmdPrevious, m_cmdNext, m_cmdLast})
        command->setEnabled(browse);
    for (QPushButton* command : {m_cmdExec, m_cmdCancel})
        command->setEnabled(!init && !browse);
}

void fmMQ724::setMode(FormMode mode)
{
    m_mode = mode;
    // An earlier message would describe the old mode, so the panel is cleared on every mode
    // change.
    m_lblMode->setText(LocalMsg(FormModeKey(mode)));
    m_elaMsg->setCaption({});
}

// Emptying the grid to its title row means no record can be moved to or browsed.
void fmMQ724::SetInitMode()
{
    Reported(u"SetInitMode"_s, [this] {
        show();
        ClearFields(this);
        LockFields(this);
        setMode(FormMode::Init);
        setModeButtons(FormMode::Init);
        m_fgList->setRows(1);
        EnableEdit(false);
    });
    // The focus is set outside Reported, so it moves to AddNew even when a step above fails.
    m_cmdAddNew->setFocus();
}

void fmMQ724::SetBrowseMode()
{
    Reported(u"SetBrowseMode"_s, [this] {
        m_elaMsg->setCaption({});
        LockFields(this);
        setMode(FormMode::Browse);
        setModeButtons(FormMode::Browse);
        EnableEdit(false);
        m_tabPage->setCurrentIndex(1);
        m_fgList->setFocus();
    });
}

// The boxes are cleared before they are unlocked, so a new record never starts from the shown one.
// EnableEdit then stamps the creator.
void fmMQ724::SetADDNEWMODE()
{
    Reported(u"SetAddNewMode"_s, [this] {
        ClearFields(this);
        UnlockFields(this);
        setMode(FormMode::AddNew);
        setModeButtons(FormMode::AddNew);
        EnableEdit(true);
    });
}

// Unlike AddNew, the shown record stays in the boxes as the starting point of the edit.
void fmMQ724::SetUpdateMode()
{
    Reported(u"SetUpdateMode"_s, [this] {
        m_elaMsg->setCaption({});
        UnlockFields(this);
        setMode(FormMode::Update);
        setModeButtons(FormMode::Update);
        EnableEdit(true);
    });
}

QString fmMQ724::grid0FilePath() const
{
    // The file sits in the folder of the user settings file. When ExeName() gives X, the path is
    // that folder plus "/FgX.Ptmp".
    return QFileInfo(platform::userSettingsFile()).absolutePath() + u"/Fg"_s + ExeName() + u".Ptmp"_s;
}

void fmMQ724::SetPrintCfgMode()
{
    Reported(u"SetPrintCfgMode"_s, [this] {
        m_elaMsg->setCaption({});
        // The mode changes only once cancel has a snapshot to go back to.
        const QString path = grid0FilePath();
        // The folder is created if missing. A failed save raises inside Reported, so the mode and
        // buttons below stay unchanged.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!m_fgList->saveGrid(path))
            platform::raise(platform::ErrPathNotFound, u"Path/File access error: "_s + path);
        setMode(FormMode::PrintCfg);
        setModeButtons(FormMode::PrintCfg);
        EnableEdit(false);
    });
    m_cmdExec->setFocus();
}

// Turning editing off only re-enables the grid. Turning it on disables the grid, so a row change
// cannot replace the boxes mid-edit. It then opens the record page and writes the current user as
// creator (AddNew) or as updater (Update).
void fmMQ724::EnableEdit(bool flag)
{
    Reported(u"EnableEdit"_s, [this, flag] {
        m_elaMsg->setCaption({});
        if (!flag) {
            m_fgList->setEnabled(true);
            return;
        }
        m_fgList->setEnabled(false);
        m_tabPage->setCurrentIndex(0);
        if (m_mode == FormMode::AddNew) {
            m_txtUserID->setText(gUser.UserID);
        } else {
            m_txtUpdUserId->setText(gUser.UserID);
            // Only ZMSA may type a new number here; others renumber on page 2.
            if (gUser.UserID != u"ZMSA")
                SetBoxLocked(m_txtSuppNo, true);
        }
        m_txtSuppNo->setFocus();
    });
}

// --------------------------------------------------------------- commands

void fmMQ724::cmdAddNew_Click()
{
    m_elaMsg->setCaption({});
    SetADDNEWMODE();
}

void fmMQ724::cmdUpdate_Click()
{
    m_elaMsg->setCaption({});
    // ExecLockEdit always succeeds, so Update mode is always entered.
    if (ExecLockEdit()) {
        SetUpdateMode();
        m_tabPage->setCurrentIndex(0);
    }
}

void fmMQ724::cmdBrowse_Click()
{
    m_elaMsg->setCaption({});
    // The record page (0) toggles to the list (1). Any other page, including page 2, goes to the
    // record page.
    if (m_tabPage->currentIndex() == 0) {
        m_tabPage->setCurrentIndex(1);
        m_fgList->setFocus();
    } else {
        m_tabPage->setCurrentIndex(0);
        m_cmdBrowse->setFocus();
    }
}

void fmMQ724::cmdExec_Click()
{
    m_elaMsg->setCaption({});
    // The chosen columns are printed from a preview used with the normal pointer.
    const platform::WaitCursor wait(m_mode != FormMode::PrintCfg);
    // The button stays disabled while the command runs, against a second click. Every failure path
    // turns it back on. On success, SetBrowseMode's button table leaves it off.
    m_cmdExec->setEnabled(false);
    Reported(u"cmdExec_Click"_s, [this] {
        if (m_mode == FormMode::AddNew) {
            if (ExecAddNew()) {
                RefreshFGListRow();
                SetBrowseMode();
                m_elaMsg->setCaption(LocalMsg(u"ADDED"_s));
            } else {
                // m_declined is set by DataCheck when the user answered No. A refusal shows the
                // not-saved note, and any other failure shows the I/O error.
                m_elaMsg->setCaption(m_declined ? NotSaved : LocalMsg(u"ErrorIO"_s));
                m_cmdExec->setEnabled(true);
            }
        } else if (m_mode == FormMode::Update) {
            if (ExecUpdate()) {
                RefreshFGListRow();
                ExecLockRelease();
                SetBrowseMode();
                m_elaMsg->setCaption(LocalMsg(u"UPDATED"_s));
            } else {
                ExecLockRelease();
                m_elaMsg->setCaption(m_declined ? NotSaved : LocalMsg(u"ErrorIO"_s));
                m_cmdExec->setEnabled(true);
            }
        } else if (m_mode == FormMode::PrintCfg) {
            printChosenColumns();
        } else {
            // Exec is normally disabled in Init and Browse; this only undoes the disable above.
            m_cmdExec->setEnabled(true);
        }
    });
}

void fmMQ724::cmdCancel_Click()
{
    Reported(u"cmdCancel_Click"_s, [this] {
        m_elaMsg->setCaption({});
        // A cancelled addition returns to the selected listed supplier. With only the title row
        // listed, the window goes back to Init.
        if (m_mode == FormMode::AddNew) {
            if (m_fgList->Rows() > 1) {
                DataDisp();
                SetBrowseMode();
            } else {
                SetInitMode();
            }
        } else if (m_mode == FormMode::Update) {
            DataDisp(); // the listed values replace the unsaved edits
            ExecLockRelease();
            SetBrowseMode();
        } else if (m_mode == FormMode::PrintCfg) {
            cancelPrintCfg();
        }
    });
}

SuppRecord fmMQ724::RecordFromBoxes() const
{
    SuppRecord record;
    // Boxes are copied by column index, so m_columnBoxes must hold a box for every column.
    for (int col = 0; col < SuppColumnCount; ++col)
        record.fields[std::size_t(col)] = m_columnBoxes[std::size_t(col)]->text();
    // RNo goes into the record as the number Val reads, not as the box text.
    record[SuppRNo] = Val(m_txtRNo->text());
    return record;
}

bool fmMQ724::ExecAddNew()
{
    return Reported(u"ExecAddNew"_s, false, [this] {
        if (!DataCheck())
            return false;
        SuppRecord record = RecordFromBoxes();
        // A new record has the current user as creator and no updater.
        record[SuppUserID] = gUser.UserID;
        record[SuppUpdUserID] = QString();
        if (!AddSuppTrans(record, gCnn()))
            return false;
        // Shown only once the row is really there.
        m_txtRNo->setText(record[SuppRNo].toString());
        return true;
    });
}

bool fmMQ724::ExecUpdate()
{
    return Reported(u"ExecUpdate"_s, false, [this] {
        if (!DataCheck())
            return false;
        SuppRecord record = RecordFromBoxes();
        record[SuppUserID] = m_fgList->TextMatrix(m_fgList->Row(), SuppUserID); // the creator stays
        record[SuppUpdUserID] = gUser.UserID;
        // The old key is the listed row's number, not the box's, so a number typed over by ZMSA
        // still finds its row.
        return UpdSuppTrans(record, m_fgList->TextMatrix(m_fgList->Row(), SuppSuppNo), gCnn());
    });
}

bool fmMQ724::ExecDelete()
{
    return Reported(u"ExecDelete"_s, false, [this] {
        const QString rno = m_txtRNo->text();
        // A number below 1 means no saved supplier is shown, so nothing is deleted.
        if (Val(rno) < 1)
            return false;
        // The deletion counts again what the user agreed to (once: a later
        // deletion is asked about afresh); counts that changed meanwhile are
        // asked about once more.
        SuppImpact confirmed = std::exchange(m_deleteImpact, {});
        // The loop ends only on Done, NotFound or a No. Each ImpactChanged shows the new counts,
        // and a Yes retries with them as the agreed ones.
        for (;;) {
            SuppImpact found;
            switch (DeleteSuppTrans(
                rno, m_txtSuppNo->text(), gCnn(), confirmed.isEmpty() ? nullptr : &confirmed, &found)) {
            case DeleteResult::Done:
                return true;
            case DeleteResult::NotFound:
                return false;
            case DeleteResult::ImpactChanged:
                break;
            }
            if (!confirmImpact(u"廠商資料已被其他使用者異動,是否仍要刪除?"_s, found)) {
                m_declined = true;
                return false;
            }
            confirmed = found;
        }
    });
}

void fmMQ724::showPanelRecordPosition()
{
    // Row 0 is the title row, so the count is Rows() - 1. Row 3 of an 11-row grid shows 第3/10筆資料.
    m_elaMsg->setCaption(u"第"_s + QString::number(m_fgList->Row()) + u'/'
        + QString::number(m_fgList->Rows() - 1) + u"筆資料"_s);
}

void fmMQ724::RefreshFGListRow()
{
    Reported(u"RefreshFGListRow"_s, [this] {
        // This runs while the mode is still AddNew or Update, because cmdExec calls it before
        // SetBrowseMode. Otherwise no row would be appended for a new supplier.
        if (m_mode == FormMode::AddNew) {
            // The new supplier goes to the end of the list, whatever its order.
            m_fgList->AddItem(u"0\t\t"_s);
            m_fgList->setRow(m_fgList->Rows() - 1);
        }
        // In Update the selected row is refreshed in place from the database, found by RNo.
        LoadFGRow(*m_fgList, m_fvSuppSQL + u" Where RNo = "_s + SqlNum(m_txtRNo->text()));
        showPanelRecordPosition();
    });
}

// ------------------------------------------------------- record movement

void fmMQ724::showRow(int row)
{
    m_fgList->setRow(row);
    // The list takes the focus only when it is the visible page.
    if (m_tabPage->currentIndex() == 1)
        m_fgList->setFocus();
}

void fmMQ724::moveRecord(RecordMove move)
{
    // Each move reports errors under its own command's name.
    QString procedure;
    switch (move) {
    case RecordMove::First:
        procedure = u"cmdFirst_Click"_s;
        break;
    case RecordMove::Previous:
        procedure = u"cmdPrevious_Click"_s;
        break;
    case RecordMove::Next:
        procedure = u"cmdNext_Click"_s;
        break;
    case RecordMove::Last:
        procedure = u"cmdLast_Click"_s;
        break;
    }
    Reported(procedure, [this, move] {
        m_elaMsg->setCaption({});
        const int rows = m_fgList->Rows();
        // With only the title row there is nothing to move to, and no message is shown.
        if (rows <= 1)
            return;
        const int row = m_fgList->Row();
        // With 11 rows (10 suppliers): Next from row 10 gives 11 >= 11, a boundary, so RecEOF is
        // shown. Previous from row 1, or from row 0, gives RecBOF. Last on row 10 and First on row
        // 1 are boundaries too.
        bool boundary = false;
        int target = row;
        switch (move) {
        case RecordMove::First:
            boundary = row == 1;
            target = 1;
            break;
        case RecordMove::Previous:
            boundary = row <= 1;
            target = row - 1;
            break;
        case RecordMove::Next:
            boundary = row + 1 >= rows;
            target = row + 1;
            break;
        case RecordMove::Last:
            boundary = row == rows - 1;
            target = rows - 1;
            break;
        }
        const bool backwards = move == RecordMove::First || move == RecordMove::Previous;
        if (boundary)
            m_elaMsg->setCaption(LocalMsg(backwards ? u"RecBOF"_s : u"RecEOF"_s));
        else
            showRow(target);
    });
}

void fmMQ724::cmdFirst_Click()
{
    moveRecord(RecordMove::First);
}

void fmMQ724::cmdPrevious_Click()
{
    moveRecord(RecordMove::Previous);
}

void fmMQ724::cmdNext_Click()
{
    moveRecord(RecordMove::Next);
}

void fmMQ724::cmdLast_Click()
{
    moveRecord(RecordMove::Last);
}

void fmMQ724::fgList_RowColChange()
{
    Reported(u"fgList_RowColChange"_s, [this] {
        // In other modes, a row change must not overwrite the boxes being edited.
        if (m_mode != FormMode::Browse)
            return;
        const int row = m_fgList->Row();
        // m_shownRow skips the reload when only the column changed.
        if (row != m_shownRow) {
            DataDisp();
            m_shownRow = row;
        }
        // ShowCell scrolls a data row into view; the title row is skipped.
        if (row > 0)
            m_fgList->ShowCell(row, 0);
    });
}

// ------------------------------------------------------------------ query

void fmMQ724::cmdQuery_Click()
{
    m_elaMsg->setCaption({});
    // The button is turned back on only when ExecQuery fails or is cancelled. After a successful
    // query, the button state is left to what the mode change sets.
    m_cmdQuery->setEnabled(false);
    if (!ExecQuery()) {
        m_cmdQuery->setEnabled(true);
        m_cmdQuery->setFocus();
    }
}

bool fmMQ724::ExecQuery()
{
    // The criteria are typed with the normal pointer; the wait that follows
    // outlasts an error box, as a command's does.
    std::optional<platform::WaitCursor> wait;
    // Reported returns false when the body raises, so an error counts as a cancelled query.
    return Reported(u"ExecQuery"_s, false, [&] {
        m_elaMsg->setCaption({});
        QString where;
        long count = 0;
        const bool confirmed = fmQuery::instance().SetQuery(u"Supp"_s, &where, &count);
        // The wait cursor starts after the criteria dialog closes, whether or not it was
        // confirmed.
        wait.emplace();
        if (!confirmed)
            return false;
        // The typed criteria are appended to the base query, sorted by supplier number, and every
        // column is sized to fit.
        LoadFG(*m_fgList, m_fvSuppSQL + where + u" Order By SUPPNO "_s);
        m_fgList->AutoSize(0, m_fgList->Cols() - 1);
        // Browse mode is entered only when at least one supplier was found. With none, the mode
        // and buttons stay as they were.
        if (m_fgList->Rows() > 1) {
            m_fgList->setRow(1);
            SetBrowseMode();
            DataDisp();
        }
        return true;
    });
}

// ---------------------------------------------------------- bank accounts

void fmMQ724::cmdHistory_Click()
{
    Reported(u"fmMQ724_cmdHistory_Click"_s, [this] {
        // A blank number opens nothing. The history window gets both the number and the numeric
        // RNo.
        const QString number = m_txtSuppNo->text();
        if (!number.trimmed().isEmpty())
            fmSuppHist::Open(number, Val(m_txtRNo->text()));
    });
}

void fmMQ724::cmdSBank_Click()
{
    Reported(u"fmMQ724_cmdSBank_Click"_s, [this] {
        // While adding, the number typed so far, saved or not.
        const QString number = m_txtSuppNo->text();
        if (!number.trimmed().isEmpty())
            fmSBANK::Open(number);
    });
}
