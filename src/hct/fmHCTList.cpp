/*
 * Runs the modal consignment window. Its labels tab has a grid that lists HCTList rows between two
 * dates and edits them in place, and its settings tab holds the number range, sender lines and
 * codes as parameters. ShowForm checks the table, then InitForm loads the settings and sets up the
 * grid, QueryData fills it, and placeWindow sizes the window before it runs modally. A grid edit
 * passes beforeEdit, validateEdit and afterEdit in that order, and afterEdit writes the cell to
 * the table or puts back the text kept by beforeEdit. The commands print labels or the check list,
 * toggle the void flag, mark Saturday delivery or save the settings together.
 */
#include "hct/fmHCTList.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/KeptLayout.h"
#include "app/gui/LeaveChecks.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "grid/basVS.h"
#include "hct/HCTColumns.h"
#include "hct/bmHCTPrint.h"
#include "hct/fdHCTList.h"
#include "hct/fmHCTListCols.h"
#include "pickers/frmFgDate.h"
#include "pickers/frmSure.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/DateFormats.h"
#include "util/ParamIds.h"
#include "util/SqlText.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using namespace hct;

namespace {

// ColOptFlag is taken as the last column index, so the grid has one column more, matching the
// twelve captions InitForm sets.
constexpr int ColCount = ColOptFlag + 1;

// The column of HCTList an editable grid column writes; the width limit
// comes from the table.
struct EditedColumn
{
    // The grid column index, compared with the col that the grid's edit signals pass.
    int col;
    // The record member the cell is written to; its HCTListColumns entry gives the width limit.
    QVariant HCTListRecord::*field;
    // True for count and amount, which are checked as numbers in their own branches and never
    // against a text width.
    bool number;
};

// clang-format off
constexpr EditedColumn Edited[] = {
    {ColSendName,   &HCTListRecord::SendName,   false},
    {ColSendAddr,   &HCTListRecord::SendAddr,   false},
    {ColSendTEL,    &HCTListRecord::SendTEL,    false},
    {ColSendCount,  &HCTListRecord::SendCount,  true},
    {ColPayAmt,     &HCTListRecord::PayAmt,     true},
    {ColSendTime,   &HCTListRecord::SendTime,   false},
    {ColSendRemark, &HCTListRecord::SendRemark, false},
    {ColRemark,     &HCTListRecord::Remark,     false},
};
// clang-format on

const EditedColumn* editedColumn(int col)
{
    // Columns missing from Edited (RNo, date, number, flag) give nullptr, so afterEdit writes
    // nothing for them.
    for (const EditedColumn& e : Edited) {
        if (e.col == col)
            return &e;
    }
    return nullptr;
}

int columnWidth(QVariant HCTListRecord::*field)
{
    // The width is the one declared for the same member in HCTListColumns; 0 when none is found,
    // which validateEdit takes as no limit.
    for (const HCTColumn& c : HCTListColumns) {
        if (c.field == field)
            return c.width;
    }
    return 0;
}

// A number as typed, grouping allowed ("1,500").
std::optional<double> typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The C-locale parse is tried first and then the English locale, which accepts group
    // separators: "1,500" fails the first and gives 1500 from the second.
    double value = t.toDouble(&ok);
    if (!ok)
        value = QLocale(QLocale::English).toDouble(t, &ok);
    // Infinite or not-a-number results are refused as well as unparsed text.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The highest parcel count validateEdit accepts.
constexpr int MaxSendCount = 9999;

bool hasExponent(const QString& text)
{
    // Any e or E counts, so "1e3" is refused before typedNumber could read it as 1000.
    return text.contains(u'e', Qt::CaseInsensitive);
}

// Both the typed and the saved forms of a date box, through its separators.
QString boxDate(const QString& text)
{
    const QString t = text.trimmed();
    // When dateAddSep gives an empty result the trimmed text is kept, so DBDateSave still judges
    // what was typed.
    const QString completed = dateAddSep(t);
    return completed.isEmpty() ? t : completed;
}

bool isVoided(const QString& flag)
{
    // A leading D in either case marks the row voided; cmdDelete_Click adds or removes that D.
    return flag.trimmed().startsWith(u'D', Qt::CaseInsensitive);
}

// Pairs a settings box, by object name, with the parameter it holds. InitForm reads the parameters
// in this order and cmdSave_Click writes them in the same order.
struct SettingBox
{
    std::u16string_view name;
    QStringView paramId;
};

constexpr SettingBox Settings[] = {
    {u"txtHCTNoRangeB", params::HCTNoRangeB},
    {u"txtHCTNoRangeE", params::HCTNoRangeE},
    {u"txtSendBy1", params::HCTSendBy1},
    {u"txtSendBy2", params::HCTSendBy2},
    {u"txtHCTCustNo", params::HCTCustNo},
    {u"txtHCTCode1", params::HCTCode1},
    {u"txtHCTCode2", params::HCTCode2},
};

QString text16(std::u16string_view s)
{
    // Turns a UTF-16 view into a QString for m_boxes lookups keyed by object name.
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

} // namespace

void fmHCTList::ShowForm()
{
    Reported(u"fmHTCList_ShowForm"_s, [] {
        // The table is checked before the window's instance is used, so without a table the window
        // does not open.
        if (!TableReady()) {
            // A lost connection has had its box; the table is not the matter.
            if (gCnn().lost())
                return;
            frmSure::instance().SHOWMSG(
                u"送貨記錄檔無法建立,本作業無法啟動"_s, u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
            return;
        }
        // InitForm leaves the grid read-only, so the next line must follow it for the list to open
        // editable.
        fmHCTList& w = instance();
        w.InitForm();
        w.m_fgList->setEditable(true);
        w.QueryData();
        w.placeWindow();
        // The keys go to the list first: arrows, Space, F2.
        w.m_fgList->setFocus();
        // Blocks until the window is hidden, which cmdExit and the close box both do.
        platform::execModal(w);
    });
}

bool fmHCTList::TableReady()
{
    QString failure;
    if (CheckTable_HCTList(&failure))
        return true;
    // failure stays empty on a lost connection, which CheckTable_HCTList has already reported, so
    // only a failed creation gets this box.
    if (!failure.isEmpty())
        frmSure::instance().SHOWMSG(failure, u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
    return false;
}

fmHCTList::fmHCTList()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"fmHCTList"_s);
    setModal(true);
    resize(DefaultWidth, DefaultHeight);

    auto* header = new QHBoxLayout;
    // Only the middle caption stretches, so the table name and the date text keep their natural
    // widths at the sides.
    for (const QString& text : {u"HCTList"_s, u"托運單作業"_s, u"2000/00/00"_s}) {
        auto* label = new QLabel(text, this);
        header->addWidget(label, text == u"托運單作業"_s ? 1 : 0);
    }

    // Boxes are registered under their object names; every later lookup, Settings included,
    // depends on these exact names.
    auto makeBox = [this](const QString& name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        m_boxes.insert(name, b);
        return b;
    };
    auto makeButton = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With autoDefault off, focus on a button does not make it the dialog's default.
        b->setAutoDefault(false);
        m_buttons.insert(name, b);
        return b;
    };

    m_tabPage = new QTabWidget(this);
    m_tabPage->setObjectName(u"tabPage"_s);

    auto* labelsTab = new QWidget(m_tabPage);
    QLineEdit* dateB = makeBox(u"txtHCTDateB"_s);
    QLineEdit* dateE = makeBox(u"txtHCTDateE"_s);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(u"日期:"_s, this));
    dates->addWidget(dateB);
    dates->addWidget(new QLabel(u"-至-"_s, this));
    dates->addWidget(dateE);
    for (const auto& [name, caption] : {std::pair {u"cmdQuery"_s, u"&Q 查詢"_s},
             std::pair {u"cmdPrintRpt"_s, u"&R 列印檢查表"_s}, std::pair {u"cmdDelete"_s, u"&D作廢"_s}})
        dates->addWidget(makeButton(name, caption));
    QPushButton* addNew = makeButton(u"cmdAddNew"_s, u"&A 新增"_s);
    // No handler is connected to this button and it stays hidden.
    addNew->setVisible(false);
    dates->addWidget(addNew);
    dates->addStretch(1);

    m_fgList = new platform::Grid(this);
    m_fgList->setObjectName(u"fgList"_s);
    auto* side = new QVBoxLayout;
    // 補印 takes B: R belongs to the check list.
    for (const auto& [name, caption] : {std::pair {u"cmdPrint"_s, u"&P 列印"_s},
             std::pair {u"cmdPrintRow"_s, u"&B 補印"_s}, std::pair {u"cmdRemarkSat"_s, u"&S 週六配"_s}})
        side->addWidget(makeButton(name, caption));
    side->addStretch(1);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(m_fgList, 1);
    gridRow->addLayout(side);
    auto* labelsLayout = new QVBoxLayout(labelsTab);
    labelsLayout->addLayout(dates);
    labelsLayout->addLayout(gridRow, 1);
    m_tabPage->addTab(labelsTab, u"標籤作業"_s);

    auto* settingsTab = new QWidget(m_tabPage);
    auto* settings = new QGridLayout(settingsTab);
    auto addLabel = [&](const QString& text, int row) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        settings->addWidget(label, row, 0);
    };
    addLabel(u"條碼範圍:"_s, 0);
    settings->addWidget(makeBox(u"txtHCTNoRangeB"_s), 0, 1);
    settings->addWidget(new QLabel(u"-至-"_s, this), 0, 2);
    settings->addWidget(makeBox(u"txtHCTNoRangeE"_s), 0, 3);
    addLabel(u"寄件人1:"_s, 1);
    settings->addWidget(makeBox(u"txtSendBy1"_s), 1, 1, 1, 3);
    addLabel(u"寄件人2:"_s, 2);
    settings->addWidget(makeBox(u"txtSendBy2"_s), 2, 1, 1, 3);
    addLabel(u"客戶代號:"_s, 3);
    settings->addWidget(makeBox(u"txtHCTCustNo"_s), 3, 1);
    addLabel(u"發行站代碼:"_s, 4);
    settings->addWidget(makeBox(u"txtHCTCode1"_s), 4, 1);
    settings->addWidget(makeBox(u"txtHCTCode2"_s), 4, 3);
    // 設定存檔 takes V: S belongs to 週六配.
    settings->addWidget(makeButton(u"cmdSave"_s, u"&V 設定存檔"_s), 5, 1);
    settings->setRowStretch(6, 1);
    settings->setColumnStretch(4, 1);
    // section(u'|', 1) keeps the text after the bar, so the tab is captioned 設定.
    m_tabPage->addTab(settingsTab, u"標籤作業|設定"_s.section(u'|', 1));

    m_elaMsg = new platform::MessagePanel(this);
    m_elaMsg->setObjectName(u"elaMsg"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_elaMsg, 1);
    bottom->addWidget(makeButton(u"cmdExit"_s, u"&Z結束"_s));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_tabPage, 1);
    layout->addLayout(bottom);

    // No command runs the check of the box being left.
    m_leaveChecks = new LeaveChecks(
        this, [this](QLineEdit* b) { return ValidateBox(b); }, m_buttons.keys());
    for (QLineEdit* b : std::as_const(m_boxes)) {
        m_leaveChecks->watch(b);
        WatchEntryBox(b);
    }
    // Only the two date boxes get the double-click date picker of eventFilter.
    dateB->installEventFilter(this);
    dateE->installEventFilter(this);

    // Each command starts with an empty message strip.
    for (QPushButton* b : std::as_const(m_buttons))
        connect(b, &QPushButton::clicked, m_elaMsg, [this] { m_elaMsg->setCaption({}); });
    // cmdExit is not listed here: it only hides the window, and hiding ends ShowForm's modal run.
    const std::pair<QString, void (fmHCTList::*)()> commands[] = {
        {u"cmdQuery"_s, &fmHCTList::cmdQuery_Click},
        {u"cmdPrintRpt"_s, &fmHCTList::cmdPrintRpt_Click},
        {u"cmdDelete"_s, &fmHCTList::cmdDelete_Click},
        {u"cmdPrint"_s, &fmHCTList::cmdPrint_Click},
        {u"cmdPrintRow"_s, &fmHCTList::cmdPrintRow_Click},
        {u"cmdRemarkSat"_s, &fmHCTList::cmdRemarkSat_Click},
        {u"cmdSave"_s, &fmHCTList::cmdSave_Click},
    };
    for (const auto& [name, handler] : commands)
        connect(m_buttons.value(name), &QPushButton::clicked, this, handler);
    connect(m_buttons.value(u"cmdExit"_s), &QPushButton::clicked, this, &QWidget::hide);
    // The grid raises these three signals for each cell edit, in this order.
    connect(m_fgList, &platform::Grid::beforeEdit, this, &fmHCTList::beforeEdit);
    connect(m_fgList, &platform::Grid::validateEdit, this, &fmHCTList::validateEdit);
    connect(m_fgList, &platform::Grid::afterEdit, this, &fmHCTList::afterEdit);
    connect(m_fgList, &platform::Grid::keyPressed, this, &fmHCTList::gridKey);
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });
    // The window has no title: it is read by its header's caption.
    setAccessibleName(u"托運單作業"_s);
    NameControls(this, {{u"txtHCTCode2", u"發行站代碼2"}});

    InitForm();
    KeepGridLayout(*m_fgList, objectName());
}

// At the size the user left it at; otherwise wide enough for every column,
// or maximised where the screen is narrower than that.
void fmHCTList::placeWindow()
{
    // The window is first returned to its normal state, so the size read and set below are normal
    // sizes.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    // Without a screen a 1024×768 area is assumed.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = this->size();
    bool maximized = false;
    if (const std::optional<KeptSize> kept = KeptWindowSize(objectName())) {
        size = kept->size;
        maximized = kept->maximized;
    } else {
        // Only visible columns count; RNo and optFlag are hidden by InitForm.
        int columns = 0;
        for (int col = 0; col < m_fgList->Cols(); ++col) {
            if (!m_fgList->ColHidden(col))
                columns += m_fgList->columnWidth(col);
        }
        // The window's own width with the list as wide as its columns; the
        // hidden window is not laid out yet, its size hints are.
        const QSize listMinimum = m_fgList->minimumSize();
        m_fgList->setMinimumWidth(
            columns + 2 * m_fgList->frameWidth() + m_fgList->verticalScrollBar()->sizeHint().width());
        QLayout* page = m_fgList->parentWidget()->layout();
        page->invalidate();
        page->activate();
        const QMargins margins = layout()->contentsMargins();
        const int wanted = m_tabPage->sizeHint().width() + margins.left() + margins.right();
        m_fgList->setMinimumSize(listMinimum);
        size.setWidth(std::max(wanted, DefaultWidth));
        maximized = wanted > room.width();
    }
    // The size is kept inside the screen area and never below the layout's minimum.
    size = size.boundedTo(room.size()).expandedTo(minimumSizeHint());
    resize(size);
    CenterForm(this);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Records what was applied, so hideEvent can tell a user's change from the window's own
    // placement.
    m_placed = {size, maximized};
}

// A size the user changed is kept for the next time, per user.
void fmHCTList::hideEvent(QHideEvent* event)
{
    // A size is saved only when the maximised state, or the size while not maximised, differs from
    // what placeWindow set. An invalid size, after a hide without placeWindow, saves nothing.
    if (m_placed.size.isValid()
        && (isMaximized() != m_placed.maximized || (!isMaximized() && size() != m_placed.size)))
        SaveWindowSize(*this, objectName());
    // Reset so that a second hide without a fresh placement saves nothing.
    m_placed = {};
    QDialog::hideEvent(event);
}

// Esc ends a cell's editing (the editor takes it) and nothing more: the
// window closes only through "&Z結束" and its close box.
void fmHCTList::keyPressEvent(QKeyEvent* event)
{
    // Accepting Esc here keeps QDialog from rejecting, and so hiding, the window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void fmHCTList::InitForm()
{
    Reported(u"fmHTCList_InitForm"_s, [&] {
        // Boxes are cleared first, then refilled from the stored settings, so leftover typed text
        // is dropped.
        ClearFields(this);
        for (const SettingBox& s : Settings) {
            QString value;
            getParamValue(s.paramId.toString(), &value);
            m_boxes.value(text16(s.name))->setText(value);
        }
        CenterForm(this);
        m_fgList->setEditable(false);
        m_fgList->setCols(ColCount);
        m_fgList->setFixedCols(0);
        // Only the header row remains; data rows start at row 1 everywhere in this window.
        m_fgList->setRows(1);
        m_fgList->setFormatString(
            u"RNo|日期|送貨單號|收件人|地址|電話|件數|代收金額|送貨時間|送貨備註|備註說明|optFlag"_s);
        m_fgList->setColHidden(ColRNo, true);
        m_fgList->setColHidden(ColOptFlag, true);
        // Amounts are shown with grouping, a form typedNumber accepts back when the cell is
        // edited.
        m_fgList->setColFormat(ColPayAmt, u"#,##0"_s);
        for (int col = 0; col < ColCount; ++col) {
            m_fgList->setFixedAlignment(col, Qt::AlignCenter);
            Qt::Alignment a = Qt::AlignLeft;
            if (col == ColHCTDate)
                a = Qt::AlignHCenter;
            else if (col == ColRNo || col == ColSendCount || col == ColPayAmt)
                a = Qt::AlignRight;
            m_fgList->setColAlignment(col, a | Qt::AlignVCenter);
        }
        m_fgList->AutoSize(0, ColCount - 1);
        // Both dates default to today, so the first query lists today's consignments.
        const QString today = DBDateDisp(QDate::currentDate());
        m_boxes.value(u"txtHCTDateB"_s)->setText(today);
        m_boxes.value(u"txtHCTDateE"_s)->setText(today);
        m_tabPage->setCurrentIndex(0);
    });
}

bool fmHCTList::hasDataRows() const
{
    return m_fgList->Rows() > 1;
}

void fmHCTList::QueryData()
{
    Reported(u"fmHTCList_QueryData"_s, [&] {
        // The grid is emptied before the dates are checked, so an unreadable date leaves it empty
        // rather than stale.
        m_fgList->setRows(1);
        const QString start = DBDateSave(boxDate(m_boxes.value(u"txtHCTDateB"_s)->text()));
        const QString end = DBDateSave(boxDate(m_boxes.value(u"txtHCTDateE"_s)->text()));
        if (start.isEmpty() || end.isEmpty())
            return;
        // Rows come ordered by date and then by number, the order labels are printed in.
        platform::Recordset rs = gCnn().openRecordset(u"select * from hctlist "_s + u" where hctdate >= "_s
            + QuotDate(start) + u"   and hctdate <= "_s + QuotDate(end) + u" order by hctdate , hctno "_s);
        // Numeric fields go through SqlNum, so the cells hold the same text the update statements
        // use.
        auto number = [&](const QString& field) { return SqlNum(rs.text(field)); };
        while (!rs.eof()) {
            const QStringList cells = {number(u"RNo"_s), DBDateDisp(rs.value(u"HCTDate"_s)),
                rs.text(u"HCTNo"_s), rs.text(u"SendName"_s), rs.text(u"SendAddr"_s), rs.text(u"SendTEL"_s),
                number(u"SendCount"_s), number(u"PayAmt"_s), rs.text(u"SendTime"_s), rs.text(u"SendRemark"_s),
                rs.text(u"Remark"_s), rs.text(u"OptFlag"_s)};
            m_fgList->AddRow(cells);
            // Each row is coloured from its flag as it is added.
            ShowRow(m_fgList->Rows() - 1);
            rs.moveNext();
        }
        m_fgList->AutoSize(0, ColCount - 1);
    });
}

void fmHCTList::ShowRow(int row)
{
    const QString flag = m_fgList->TextMatrix(row, ColOptFlag).trimmed();
    // Pink for a flag that starts with D, green for one containing P, checked in that order: "DP"
    // is pink.
    QColor color; // the grid's own, the system's window colour
    if (flag.startsWith(u'D'))
        color = QColor(255, 192, 255);
    else if (flag.contains(u'P'))
        color = QColor(192, 255, 192);
    m_fgList->setCellBackColor(row, 0, row, ColCount - 1, color);
}

void fmHCTList::cmdQuery_Click()
{
    Reported(u"fmHTCList_cmdQuery_Click"_s, [&] {
        if (m_boxes.value(u"txtHCTDateB"_s)->text().trimmed().isEmpty()
            || m_boxes.value(u"txtHCTDateE"_s)->text().trimmed().isEmpty()) {
            DispElaMsg(m_elaMsg, u"請先輸入查詢起迄日期"_s);
            return;
        }
        // The window is disabled while the query runs.
        setEnabled(false);
        QueryData();
        // From here the list stays read-only, and cmdRemarkSat_Click returns at once while it is.
        m_fgList->setEditable(false);
        setEnabled(true);
    });
    setEnabled(true);
}

void fmHCTList::cmdDelete_Click()
{
    Reported(u"fmHTCList_cmdDelete_Click"_s, [&] {
        const int row = m_fgList->Row();
        // Row 0 is the header, so only a current data row can be voided.
        if (!hasDataRows() || row < 1 || row >= m_fgList->Rows())
            return;
        QString flag = m_fgList->TextMatrix(row, ColOptFlag).trimmed();
        // The leading D is toggled: "P" becomes "DP", and "DP" becomes "P".
        if (flag.startsWith(u'D'))
            flag.remove(0, 1);
        else
            flag.prepend(u'D');
        // The table is written before the grid, so an error leaves the grid as it was.
        UpdateHCTListOptFlag(m_fgList->TextMatrix(row, ColRNo), flag);
        m_fgList->setTextMatrix(row, ColOptFlag, flag);
        ShowRow(row);
        DispElaMsg(m_elaMsg, flag.contains(u'D') ? u"已作廢托運單"_s : u"托運單取消作廢\""_s);
    });
    // The current row is reset even when the toggle failed.
    m_fgList->setRow(0);
}

void fmHCTList::cmdRemarkSat_Click()
{
    Reported(u"fmHTCList_cmdRemarkSat_Click"_s, [&] {
        if (!hasDataRows() || !m_fgList->Editable())
            return;
        const QString mark = u"/週六配"_s;
        // Only selected rows are changed, and voided ones are skipped.
        for (const int row : m_fgList->SelectedRows()) {
            if (isVoided(m_fgList->TextMatrix(row, ColOptFlag)))
                continue;
            // The text is wrapped in a leading slash so the mark is found and removed with its
            // separator. "" becomes "週六配"; "上午" becomes "上午/週六配"; "上午/週六配" goes back to "上午".
            QString text = m_fgList->TextMatrix(row, ColSendTime).trimmed();
            if (!text.isEmpty())
                text.prepend(u'/');
            if (text.contains(mark))
                text.remove(mark);
            else
                text += mark;
            if (!text.isEmpty())
                text.remove(0, 1);
            const QString rno = SqlNum(m_fgList->TextMatrix(row, ColRNo));
            // Rows without a positive RNo are left alone, in the table and in the grid.
            if (rno.toDouble() > 0) {
                UpdateHCTListSendTime(rno, text);
                m_fgList->setTextMatrix(row, ColSendTime, text);
            }
        }
        m_fgList->AutoSize(0, ColCount - 1);
    });
}

void fmHCTList::beforeEdit(int row, int col, bool* cancel)
{
    // Key and flag columns cannot be edited in place.
    if (col == ColRNo || col == ColHCTNo || col == ColOptFlag) {
        *cancel = true;
        m_elaMsg->setCaption(u"本欄位不能修改編輯.."_s);
        return;
    }
    // Kept so afterEdit can put the cell back if the write fails.
    m_editOld = m_fgList->TextMatrix(row, col);
}

void fmHCTList::validateEdit(int /*row*/, int col, QString* text, bool* cancel)
{
    Reported(u"fmHTCList_fgList_ValidateEdit"_s, [&] {
        // Any earlier message is cleared, so a caption left after the checks is this edit's own.
        m_elaMsg->setCaption({});
        const QString t = text->trimmed();
        QString message;
        const EditedColumn* edited = editedColumn(col);
        if (col == ColSendName && t.isEmpty()) {
            message = u"收件人不可以為空值"_s;
        } else if (col == ColSendAddr && t.isEmpty()) {
            message = u"地址不可以為空值"_s;
        } else if (col == ColSendCount) {
            // One label is drawn per parcel: a count is a plain whole number
            // of a size a sheet feeder takes, never "1e3".
            const std::optional<double> n = hasExponent(t) ? std::nullopt : typedNumber(t);
            // For example, "1,500" is accepted and stored as "1500", "2.5" fails as not whole, and
            // "10000" fails as over 9999.
            if (!n)
                message = u"送貨件數必需為數字"_s;
            else if (*n <= 0)
                message = u"送貨件數必需大於零"_s;
            else if (*n != std::floor(*n))
                message = u"送貨件數必需為整數"_s;
            else if (*n > MaxSendCount)
                message = u"送貨件數不可大於"_s + QString::number(MaxSendCount);
            else
                *text = QString::number(qint64(*n));
        } else if (col == ColPayAmt) {
            // Amounts allow exponent forms, so "1e3" is stored as "1000". They must be whole and
            // fit in 32-bit signed range.
            const std::optional<double> n = typedNumber(t);
            if (!n)
                message = u"代收金額必需為數字"_s;
            else if (*n < 0)
                message = u"代收金額不可小於零"_s;
            else if (*n != std::floor(*n) || *n > 2147483647.0)
                message = u"代收金額必需為整數"_s;
            else
                *text = QString::number(qint64(*n));
        } else if (edited && !edited->number) {
            // Text is stored trimmed. A longer text is refused with the column's header caption
            // and its limit.
            const int width = columnWidth(edited->field);
            if (width > 0 && t.size() > width)
                message = m_fgList->TextMatrix(0, col) + u"最多"_s + QString::number(width) + u"個字"_s;
            else
                *text = t;
        }
        // With cancel set, the edited text does not reach the cell.
        if (!message.isEmpty()) {
            m_elaMsg->setCaption(message);
            *cancel = true;
        }
    });
}

void fmHCTList::afterEdit(int row, int col)
{
    // Copied before the write, so the restore sees the text from before this edit.
    const QString old = m_editOld;
    Reported(
        u"fmHTCList_fgList_AfterEdit"_s,
        [&] {
            const QString rno = SqlNum(m_fgList->TextMatrix(row, ColRNo));
            const EditedColumn* edited = editedColumn(col);
            // A row without an RNo, or a column that is not editable, writes nothing.
            if (rno.toDouble() != 0 && edited)
                UpdateHCTListField(edited->field, rno, m_fgList->TextMatrix(row, col));
            m_fgList->AutoSize(0, ColCount - 1);
        },
        // The grid shows only what the table holds.
        [&] { m_fgList->setTextMatrix(row, col, old); });
}

void fmHCTList::gridKey(int key, Qt::KeyboardModifiers modifiers, bool* handled)
{
    // Keys pressed while a cell is being edited are left to the editor.
    if (m_fgList->IsEditing())
        return;
    if (key == Qt::Key_F1) {
        *handled = true;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QApplication::sendEvent(m_fgList, &down);
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        *handled = true;
        // Enter moves on to the next cell instead of reaching the dialog.
        m_fgList->moveToNextCell();
    }
}

// Always false, so validators can return its result directly.
bool fmHCTList::refuseBox(QLineEdit* b, const QString& message)
{
    DispElaMsg(m_elaMsg, message);
    SelectAllText(b);
    b->setFocus();
    return false;
}

bool fmHCTList::ValidateBox(QLineEdit* b)
{
    const QString name = b->objectName();
    // Errors here give true, so a failed check does not keep focus in the box.
    return Reported(u"fmHTCList_"_s + name + u"_Validate"_s, true, [&] {
        const QString t = b->text().trimmed();
        if (name == u"txtHCTDateB" || name == u"txtHCTDateE") {
            // An empty date is allowed to be left; QueryData then returns an empty list.
            if (t.isEmpty())
                return true;
            const QString completed = boxDate(t);
            if (DBDateSave(completed).isEmpty()) {
                DispElaMsg(m_elaMsg, u"查詢起日必需為日期"_s);
                SelectAllText(b);
                return false;
            }
            // The completed form is written back, so the box shows what will be queried.
            b->setText(completed);
            return true;
        }
        b->setText(t);
        // Here any number is accepted; cmdSave_Click later requires whole, non-negative values.
        if ((name == u"txtHCTNoRangeB" || name == u"txtHCTNoRangeE") && !t.isEmpty() && !typedNumber(t)) {
            DispElaMsg(m_elaMsg, u"送貨單號必需為數字"_s);
            SelectAllText(b);
            return false;
        }
        return true;
    });
}

void fmHCTList::cmdSave_Click()
{
    Reported(u"fmHTCList_cmdSave_Click"_s, [&] {
        QLineEdit* rangeB = m_boxes.value(u"txtHCTNoRangeB"_s);
        QLineEdit* rangeE = m_boxes.value(u"txtHCTNoRangeE"_s);
        QLineEdit* sendBy1 = m_boxes.value(u"txtSendBy1"_s);
        // Every box is trimmed, the date boxes included, before any check reads it.
        for (QLineEdit* b : std::as_const(m_boxes))
            b->setText(b->text().trimmed());
        if (rangeB->text().isEmpty()) {
            refuseBox(rangeB, u"請輸入送貨單起始號碼"_s);
            return;
        }
        if (rangeE->text().isEmpty()) {
            refuseBox(rangeE, u"請輸入送貨單結束號碼"_s);
            return;
        }
        // Numbers are allocated as whole numbers: the range must be one.
        bool okB = false;
        bool okE = false;
        // toLongLong refuses "1.5" and "1,000", which ValidateBox accepted, so only whole ranges
        // are saved.
        const qlonglong first = rangeB->text().toLongLong(&okB);
        const qlonglong last = rangeE->text().toLongLong(&okE);
        if (!okB || first < 0) {
            refuseBox(rangeB, u"送貨單號必需為數字"_s);
            return;
        }
        if (!okE || last < 0) {
            refuseBox(rangeE, u"送貨單號必需為數字"_s);
            return;
        }
        if (first > last) {
            refuseBox(rangeB, u"送貨單起始號碼不可大於結束號碼"_s);
            return;
        }
        if (m_boxes.value(u"txtHCTCustNo"_s)->text().isEmpty()) {
            refuseBox(m_boxes.value(u"txtHCTCustNo"_s), u"請輸入送貨單上的客戶號碼"_s);
            return;
        }
        // At least one sender line is needed, in either box.
        if (sendBy1->text().isEmpty() && m_boxes.value(u"txtSendBy2"_s)->text().isEmpty()) {
            refuseBox(sendBy1, u"寄件人至少要有一行"_s);
            return;
        }
        // Values are collected in Settings order, the order InitForm reads them back.
        QList<std::pair<QString, QString>> values;
        for (const SettingBox& s : Settings)
            values.append({s.paramId.toString(), m_boxes.value(text16(s.name))->text()});
        // All settings or none: the range and its sender lines belong together.
        if (!SetParamValues(values))
            return;
        DispElaMsg(m_elaMsg, u"設定存檔完成"_s);
    });
}

void fmHCTList::printLabels(bool selectedOnly, const QString& procName)
{
    Reported(procName, [&] {
        QList<HCTLabelRow> rows;
        // Data rows are copied with every column, hidden RNo and optFlag included, and with their
        // selection for 補印.
        for (int row = 1; row < m_fgList->Rows(); ++row) {
            HCTLabelRow r;
            for (int col = 0; col < ColCount; ++col)
                r.cells.append(m_fgList->TextMatrix(row, col));
            r.selected = m_fgList->IsSelected(row);
            rows.append(r);
        }
        PrintHCTLabels(rows, selectedOnly, m_boxes.value(u"txtSendBy1"_s)->text(),
            m_boxes.value(u"txtSendBy2"_s)->text(), this, procName);
    });
    // Re-enabled and the current row reset even when printing failed or was cancelled.
    setEnabled(true);
    m_fgList->setRow(0);
}

void fmHCTList::cmdPrint_Click()
{
    printLabels(false, u"fmHTCList_cmdPrint_Click"_s);
}

void fmHCTList::cmdPrintRow_Click()
{
    printLabels(true, u"fmHTCList_cmdPrintRow_Click"_s);
}

void fmHCTList::cmdPrintRpt_Click()
{
    Reported(u"fmHTCList_cmdPrintRpt_Click"_s, [&] {
        // The customer number and dates are passed exactly as typed, not re-read from the table.
        if (hasDataRows())
            PrintHCTCheckList(*m_fgList, m_boxes.value(u"txtHCTCustNo"_s)->text(),
                m_boxes.value(u"txtHCTDateB"_s)->text(), m_boxes.value(u"txtHCTDateE"_s)->text(), this);
    });
    setEnabled(true);
}

bool fmHCTList::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on a date box opens the picker and writes the chosen date into the box; the
    // event still goes on to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* b = qobject_cast<QLineEdit*>(watched);
        if (b && frmFgDate::instance().PickDate())
            b->setText(frmFgDate::instance().DATEPICKED());
    }
    return QDialog::eventFilter(watched, event);
}
