/*
 * Edits the bank accounts of one supplier in a modal dialog, with the grid as the working copy.
 * Open makes a fresh window, and FormShow loads the supplier's rows through QueryData. DispData
 * copies the current grid row into the entry boxes, and each box's textChanged writes back into
 * that row unless m_displaying is set. Add and delete only mark or remove grid rows. cmdSave_Click
 * turns every data row into an SBankChange, passes the list to SaveSBankTrans, and on success
 * updates the grid from the bottom up.
 */
#include "bank/fmSBANK.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/KeptLayout.h"
#include "app/gui/LeaveChecks.h"
#include "bank/fdBANKCODE.h"
#include "bank/fdSBank.h"
#include "data/Connection.h"
#include "data/Records.h"
#include "grid/basADOFG.h"
#include "grid/basVS.h"
#include "pickers/frmCode.h"
#include "pickers/frmFgDate.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The grid shows SBank in the columns of its table.
constexpr int colOf(QVariant SBankRecord::*field)
{
    // Being constexpr, every Col constant below is fixed at compile time from the column table.
    return ColumnIndex(SBankColumns, field);
}

constexpr int ColRNo = colOf(&SBankRecord::RNo);
constexpr int ColSuppNo = colOf(&SBankRecord::SuppNo);
constexpr int ColOpenDate = colOf(&SBankRecord::OpenDate);
constexpr int ColBankKey = colOf(&SBankRecord::BankKey);
constexpr int ColBankName = colOf(&SBankRecord::BankName);
constexpr int ColHChange = colOf(&SBankRecord::HChange);
constexpr int ColUserID = colOf(&SBankRecord::UserID);
constexpr int ColUpdUserID = colOf(&SBankRecord::UpdUserID);
// The grid has one column per SBankColumns entry, hidden ones included, so grid column and table
// index always coincide.
constexpr int ColCount = int(std::size(SBankColumns));

// The entry boxes in tab order, each writing into its grid column. The label
// goes into grid column 2 * col, the box into 2 * col + 1.
struct EntryBox
{
    // The member the box edits; colOf turns it into the box's grid column.
    QVariant SBankRecord::*field;
    std::u16string_view name;
    std::u16string_view label;
    bool tabStop; // the bank name is filled by the bank look-up
    // The layout position is given in label-box pairs. For example, Remark at col 0 puts its label
    // in layout column 0 and its box from column 1, spanning 3 columns to the right edge.
    int row;
    int col;
    int span;
};

// clang-format off
constexpr EntryBox Boxes[] = {
    {&SBankRecord::OpenDate, u"txtOpenDate", u"開始日期", true,  0, 0, 1},
    {&SBankRecord::BankKey,  u"txtBankKey",  u"匯款銀行", true,  0, 1, 1},
    {&SBankRecord::BankName, u"txtBankName", u"銀行名稱", false, 1, 0, 1},
    {&SBankRecord::BankNo,   u"txtBankNO",   u"匯款帳號", true,  1, 1, 1},
    {&SBankRecord::AccName,  u"txtAccName",  u"匯款戶名", true,  2, 0, 1},
    {&SBankRecord::HChange,  u"txtHChange",  u"手續費",   true,  2, 1, 1},
    {&SBankRecord::Remark,   u"txtRemark",   u"備註",     true,  3, 0, 3},
};
// clang-format on

constexpr bool boxesSound()
{
    // Checked at compile time: each box's field must be a column of SBank, and no field or object
    // name may appear twice, so no two boxes write the same grid column.
    for (const EntryBox& entry : Boxes) {
        if (colOf(entry.field) < 0)
            return false;
    }
    return tablecheck::distinct(Boxes, [](const EntryBox& entry) { return entry.field; })
        && tablecheck::distinct(Boxes, [](const EntryBox& entry) { return entry.name; });
}

static_assert(boxesSound(), "fmSBANK Boxes: each box a column of SBank, once");

// The entry of a box named in code; a name that is not an entry box stops
// the build.
consteval qsizetype entryOf(std::u16string_view name)
{
    for (std::size_t i = 0; i < std::size(Boxes); ++i) {
        if (Boxes[i].name == name)
            return qsizetype(i);
    }
    // Reaching a throw in a consteval call makes it ill-formed, so a misspelled box name fails the
    // build.
    throw "not an entry box of fmSBANK";
}

// A fee as typed, grouping allowed ("1,000"); empty when it is no number.
QString feeNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The plain read takes "12.5"; the English-locale retry also accepts grouping, so "1,000"
    // gives 1000.
    double value = t.toDouble(&ok);
    if (!ok)
        value = QLocale(QLocale::English).toDouble(t, &ok);
    // Always four decimals: "1,000" becomes "1000.0000" and "12.5" becomes "12.5000"; non-numbers
    // give empty, which the save stores as 0.
    return ok ? QString::number(value, 'f', 4) : QString();
}

} // namespace

void fmSBANK::Open(const QString& pvSuppNo)
{
    // The window lives on the stack; FormShow blocks in execModal, so the window outlives the
    // whole session.
    fmSBANK window;
    window.FormShow(pvSuppNo);
}

fmSBANK::fmSBANK()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"fmSBANK"_s);
    setModal(true);
    resize(900, 560);

    m_lblSuppNo = new QLabel(u"廠商編號:"_s, this);
    m_lblSuppNo->setObjectName(u"lblSuppNo"_s);
    QFont big = m_lblSuppNo->font();
    big.setPointSizeF(big.pointSizeF() * 1.2);
    big.setBold(true);
    m_lblSuppNo->setFont(big);

    auto* fields = new QGridLayout;
    QWidget* previous = nullptr;
    for (const EntryBox& entry : Boxes) {
        auto* b = new QLineEdit(this);
        b->setObjectName(TableText(entry.name));
        // The "col" property is how copyIntoGrid finds the grid column of a box.
        b->setProperty("col", colOf(entry.field));
        // Such a box is skipped by Tab and can only be clicked into.
        if (!entry.tabStop)
            b->setFocusPolicy(Qt::ClickFocus);
        auto* label = new QLabel(TableText(entry.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(b);
        fields->addWidget(label, entry.row, entry.col * 2);
        fields->addWidget(b, entry.row, entry.col * 2 + 1, 1, entry.span);
        m_boxes.insert(b->objectName(), b);
        m_entryBoxes.append(b);
        if (previous)
            QWidget::setTabOrder(previous, b);
        previous = b;
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // entryOf resolves at build time, and m_entryBoxes was filled in Boxes order, so these indexes
    // pick the named boxes.
    m_txtOpenDate = m_entryBoxes[entryOf(u"txtOpenDate")];
    m_txtBankKey = m_entryBoxes[entryOf(u"txtBankKey")];
    m_txtBankName = m_entryBoxes[entryOf(u"txtBankName")];
    m_txtHChange = m_entryBoxes[entryOf(u"txtHChange")];

    m_fgList = new platform::Grid(this);
    m_fgList->setObjectName(u"fgList"_s);

    struct CommandButton
    {
        QPushButton* fmSBANK::*member;
        const char16_t* name;
        const char16_t* caption;
    };
    const CommandButton commandButtons[] = {
        {&fmSBANK::m_cmdAddNew, u"cmdAddNew", u"&A新增"},
        {&fmSBANK::m_cmdDelete, u"cmdDelete", u"&D刪除"},
        {&fmSBANK::m_cmdCancel, u"cmdCancel", u"&X回復"},
        {&fmSBANK::m_cmdSave, u"cmdSave", u"&S存檔"},
        {&fmSBANK::m_cmdExit, u"cmdExit", u"&Z離開"},
    };
    for (const CommandButton& entry : commandButtons) {
        auto* b = new QPushButton(QString::fromUtf16(entry.caption), this);
        b->setObjectName(QString::fromUtf16(entry.name));
        b->setAutoDefault(false);
        m_buttons.insert(b->objectName(), b);
        // The pointer-to-member fills the matching m_cmd field with the new button.
        this->*entry.member = b;
    }
    auto* commands = new QHBoxLayout;
    // Exit is left out here and placed beside the message panel at the bottom.
    for (QPushButton* command : {m_cmdAddNew, m_cmdDelete, m_cmdCancel, m_cmdSave}) {
        command->setMinimumHeight(32);
        commands->addWidget(command);
    }
    commands->addStretch(1);

    m_elaMsg = new platform::MessagePanel(this);
    m_elaMsg->setObjectName(u"elaMsg"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_elaMsg, 1);
    bottom->addWidget(m_cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSuppNo);
    layout->addLayout(fields);
    layout->addLayout(commands);
    layout->addWidget(m_fgList, 1);
    layout->addLayout(bottom);

    // The four commands run the leave check of the box being left; leaving does not.
    m_leaveChecks
        = new LeaveChecks(this, [this](QLineEdit* b) { return ValidateBox(b); }, {m_cmdExit->objectName()});
    // Each box gets the leave check, the shared field behaviour and this window's event filter for
    // the double-click pickers.
    for (QLineEdit* b : std::as_const(m_entryBoxes)) {
        m_leaveChecks->watch(b);
        WatchEntryBox(b);
        b->installEventFilter(this);
        if (b != m_txtBankName) // the bank look-up writes the name into the grid itself
            connect(b, &QLineEdit::textChanged, this, [this, b] { copyIntoGrid(b); });
    }
    auto guarded = [this](QPushButton* command, void (fmSBANK::*handler)()) {
        connect(command, &QPushButton::clicked, this, [this, handler] {
            // When the box being left fails its check, the command is skipped.
            if (m_leaveChecks->passes())
                (this->*handler)();
        });
    };
    guarded(m_cmdAddNew, &fmSBANK::cmdAddNew_Click);
    guarded(m_cmdDelete, &fmSBANK::cmdDelete_Click);
    guarded(m_cmdCancel, &fmSBANK::cmdCancel_Click);
    guarded(m_cmdSave, &fmSBANK::cmdSave_Click);
    // Exit only hides the window; nothing is saved.
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_fgList, &platform::Grid::rowColChanged, this, [this] {
        // m_shownRow filters out signals that leave the current row unchanged, so the boxes reload
        // only when another row becomes current.
        if (m_fgList->Row() != m_shownRow)
            DispData();
    });
    // Clicking the message clears it.
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });
    // The window has no title: it is read by the caption of the button that opens it.
    setAccessibleName(u"匯款資料"_s);
    NameControls(this);
}

fmSBANK::~fmSBANK() = default;

// Esc is the window's own cancel button, 回復: the accounts as stored come
// back and the window stays; it closes only through "&Z離開" and its close box.
void fmSBANK::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // Going through click() runs the leave check as a mouse click would, and returning first
        // keeps QDialog from rejecting on Esc.
        m_cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void fmSBANK::FormShow(const QString& pvSuppNo)
{
    Reported(u"fmSBANK_FormShow"_s, [&] {
        ClearFields(this);
        UnlockFields(this);
        m_suppNo = pvSuppNo;
        // Decided once at open; a supplier not yet on file makes the save skip its on-file
        // re-check.
        m_suppOnFile = SuppOnFile(pvSuppNo, gCnn());
        m_lblSuppNo->setText(u"廠商編號:"_s + pvSuppNo);
        m_fgList->setCols(ColCount);
        m_fgList->setFixedCols(0);
        m_fgList->setEditable(false);
        m_fgList->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Captions come from SBankColumns joined by '|', in the same order colOf uses.
        m_fgList->setFormatString(CaptionsOf(SBankColumns).join(u'|'));
        // Row 0 is the header; data rows start at 1, which isDataRow relies on.
        m_fgList->setRows(1);
        for (int col = 0; col < ColCount; ++col) {
            const RecordColumn<SBankRecord>& c = SBankColumns[col];
            // Non-printable columns are hidden but keep their values, which the save still reads.
            m_fgList->setColHidden(col, !c.printable);
            m_fgList->setFixedAlignment(col, Qt::AlignCenter);
            m_fgList->setColAlignment(col, c.format == ColumnFormat::Number ? Qt::AlignRight : Qt::AlignLeft);
        }
        KeepGridLayout(*m_fgList, objectName());
        CenterForm(this);
        QueryData();
        DispData();
        // A supplier with no accounts opens straight onto a new row.
        if (m_fgList->Rows() <= 1)
            cmdAddNew_Click();
        platform::execModal(*this);
    });
}

bool fmSBANK::isDataRow(int row) const
{
    // Row 0 is the header, and the upper bound excludes rows past the end, including -1 and a grid
    // with only the header.
    return row >= 1 && row < m_fgList->Rows();
}

void fmSBANK::QueryData()
{
    Reported(u"fmSBANK_QueryData"_s, [&] {
        // Cutting back to the header first drops every unsaved edit and deletion mark, which is
        // what Cancel relies on.
        m_fgList->setRows(1);
        LoadFG(*m_fgList, SBankListSql(m_suppNo));
        // With no data rows the header becomes current, so DispData clears the boxes.
        m_fgList->setRow(m_fgList->Rows() > 1 ? 1 : 0);
        m_fgList->AutoSize(0, ColCount - 1);
    });
}

void fmSBANK::DispData()
{
    Reported(u"fmSBANK_DispData"_s, [&] {
        const int row = m_fgList->Row();
        // Recorded before filling, so the rowColChanged handler can tell a new row from the same
        // one.
        m_shownRow = row;
        // The boxes' own changes must not travel back into the grid.
        const QScopedValueRollback displaying(m_displaying, true);
        if (isDataRow(row)) {
            for (qsizetype i = 0; i < m_entryBoxes.size(); ++i)
                m_entryBoxes[i]->setText(m_fgList->TextMatrix(row, colOf(Boxes[i].field)));
        } else {
            ClearFields(this);
        }
    });
}

void fmSBANK::copyIntoGrid(QLineEdit* b)
{
    const int row = m_fgList->Row();
    // m_displaying stops the echo while DispData fills the boxes; with no data row current, typing
    // changes only the box.
    if (m_displaying || !isDataRow(row))
        return;
    m_fgList->setTextMatrix(row, b->property("col").toInt(), b->text());
    m_fgList->AutoSize(0, ColCount - 1);
}

bool fmSBANK::ValidateBox(QLineEdit* b)
{
    const QString name = b->objectName();
    // Errors are reported under the box's name, and the box is accepted.
    return Reported(name + u"_Validate"_s, true, [&] {
        // Read-only boxes are accepted unchecked.
        if (b->isReadOnly())
            return true;
        const int row = m_fgList->Row();
        if (b == m_txtBankKey) {
            // An unknown bank is accepted without a name.
            const QString bankName
                = b->text().trimmed().isEmpty() ? QString() : BankShortName(b->text(), gCnn());
            m_txtBankName->setText(bankName);
            if (isDataRow(row))
                m_fgList->setTextMatrix(row, ColBankName, bankName);
            return true;
        }
        if (b->text().trimmed().isEmpty())
            return true;
        if (b == m_txtOpenDate) {
            // DBDateSave returns empty for text it cannot store as a date, which rejects the
            // entry.
            const QString completed = dateAddSep(b->text());
            if (DBDateSave(completed).isEmpty()) {
                DispElaMsg(m_elaMsg, u"日期格式錯誤"_s);
                SelectAllText(b);
                return false;
            }
            b->setText(completed); // also copied into the grid
            return true;
        }
        // A fee must parse with or without grouping; a blank fee was accepted above and is saved
        // as 0.
        if (b == m_txtHChange && feeNumber(b->text()).isEmpty()) {
            DispElaMsg(m_elaMsg, u"手續費一定要是數字"_s);
            SelectAllText(b);
            return false;
        }
        return true;
    });
}

void fmSBANK::cmdAddNew_Click()
{
    Reported(u"fmSBANK_cmdAddNew_Click"_s, [&] {
        // last < 1 means only the header is present.
        const int last = m_fgList->Rows() - 1;
        // An unfinished row (no bank yet) is already there: no second one.
        if (last < 1 || !m_fgList->TextMatrix(last, ColBankKey).trimmed().isEmpty()) {
            m_fgList->AddItem(QString());
            const int row = m_fgList->Rows() - 1;
            // The new row carries the supplier and the creating user; its empty RNo is what makes
            // the save insert it.
            m_fgList->setTextMatrix(row, ColSuppNo, m_suppNo);
            m_fgList->setTextMatrix(row, ColUserID, gUser.UserID);
            m_fgList->setRowData(row, platform::RowAdded);
            m_fgList->setRow(row);
            m_fgList->AutoSize(0, ColCount - 1);
            DispData();
        }
        m_txtOpenDate->setFocus();
    });
}

void fmSBANK::cmdDelete_Click()
{
    Reported(u"fmSBANK_cmdDelete_Click"_s, [&] {
        const int row = m_fgList->Row();
        // Nothing happens with only the header or no current data row.
        if (m_fgList->Rows() <= 1 || !isDataRow(row))
            return;
        // A row never saved has no RNo and just disappears; a stored row is hidden and marked
        // RowDeleted so the save can issue its DELETE.
        if (m_fgList->TextMatrix(row, ColRNo).isEmpty()) {
            m_fgList->RemoveItem(row);
        } else {
            m_fgList->setRowHidden(row, true);
            m_fgList->setRowData(row, platform::RowDeleted);
        }
        // Current moves to the first visible data row, or stays on the header when none is left,
        // which clears the boxes.
        m_fgList->setRow(0);
        for (int r = 1; r < m_fgList->Rows(); ++r) {
            if (!m_fgList->RowHidden(r)) {
                m_fgList->setRow(r);
                break;
            }
        }
        m_fgList->AutoSize(0, ColCount - 1);
        DispData();
    });
}

void fmSBANK::cmdCancel_Click()
{
    Reported(u"fmSBANK_cmdCancel_Click"_s, [&] {
        // Reloading from the database discards every edit, addition and deletion mark since the
        // last save.
        QueryData();
        DispData();
    });
}

void fmSBANK::cmdSave_Click()
{
    // With only the header there is nothing to save.
    if (m_fgList->Rows() <= 1)
        return;
    // The window is disabled while saving and re-enabled once Reported returns, whether the save
    // went through or was refused.
    setEnabled(false);
    Reported(u"fmSBANK_cmdSave_Click"_s, [&] {
        QList<SBankChange> changes;
        QList<int> rowOf;
        for (int row = 1; row < m_fgList->Rows(); ++row) {
            auto cell = [&](int col) { return m_fgList->TextMatrix(row, col); };
            // Each row starts as an Update; every data row goes into the list, hidden deleted ones
            // included.
            SBankChange change {SBankChange::Update, {}};
            SBankRecord& rec = change.rec;
            for (int col = 0; col < ColCount; ++col)
                rec.*SBankColumns[col].field = cell(col);
            rec.OpenDate = DBDateSave(cell(ColOpenDate));
            const QString fee = feeNumber(cell(ColHChange));
            // For example "1,000" becomes "1000.0000", while a blank or non-numeric fee becomes
            // "0".
            rec.HChange = fee.isEmpty() ? u"0"_s : fee;
            // An empty RNo is tested before the deletion mark; unsaved rows marked deleted were
            // already removed by cmdDelete_Click.
            if (cell(ColRNo).isEmpty())
                change.kind = SBankChange::Add;
            else if (m_fgList->RowData(row) == platform::RowDeleted)
                change.kind = SBankChange::Delete;
            else
                rec.UpdUserID = gUser.UserID;
            changes += change;
            // rowOf[i] is the grid row of changes[i], so results can be written back after the
            // save.
            rowOf += row;
        }
        // A supplier still being added is not on file yet and may be saved.
        if (!SaveSBankTrans(m_suppNo, m_suppOnFile, changes, gCnn()))
            return;
        // Bottom up, so that removing a deleted row moves none still to come.
        for (qsizetype i = changes.size() - 1; i >= 0; --i) {
            const int row = rowOf[i];
            switch (changes[i].kind) {
            case SBankChange::Add:
                // The new row keeps the number it was given: a second save
                // rewrites it instead of inserting it again.
                m_fgList->setTextMatrix(row, ColRNo, changes[i].rec.RNo.toString());
                m_fgList->setRowData(row, platform::RowLoaded);
                break;
            case SBankChange::Delete:
                // The deleted row leaves the grid only now that its DELETE is committed.
                m_fgList->RemoveItem(row);
                break;
            case SBankChange::Update:
                // The grid shows the updating user that was just written.
                m_fgList->setTextMatrix(row, ColUpdUserID, gUser.UserID);
                break;
            }
        }
        DispElaMsg(m_elaMsg, u"存檔完成"_s);
    });
    setEnabled(true);
}

void fmSBANK::pickBank()
{
    // ShowPick is given both boxes; after a pick their texts are copied into the current grid row,
    // the name reaching the grid only this way.
    if (!frmCode::instance().ShowPick(
            u" select bankno , banksname from bankcode   "_s + u" order by bankno "_s, m_txtBankKey,
            m_txtBankName))
        return;
    const int row = m_fgList->Row();
    if (isDataRow(row)) {
        m_fgList->setTextMatrix(row, ColBankKey, m_txtBankKey->text());
        m_fgList->setTextMatrix(row, ColBankName, m_txtBankName->text());
    }
}

void fmSBANK::pickDate()
{
    // Setting the text also runs the box's textChanged copy into the grid.
    if (frmFgDate::instance().PickDate())
        m_txtOpenDate->setText(frmFgDate::instance().DATEPICKED()); // copied into the grid too
}

bool fmSBANK::eventFilter(QObject* watched, QEvent* event)
{
    // The boxes' pickers: the bank list and the calendar.
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Double-clicking the bank key opens the bank list, and double-clicking the start date
        // opens the calendar.
        if (watched == m_txtBankKey)
            pickBank();
        else if (watched == m_txtOpenDate)
            pickDate();
    }
    // The event is never consumed here, so the boxes still receive the double-click.
    return QDialog::eventFilter(watched, event);
}
