/*
 * Builds and runs the MQ724 supplier window, with a header strip, a tab widget holding a record
 * page, a list page and a renumbering page, a column of command buttons and a status strip. The
 * record page is laid out from the constexpr RecordPage table, which is checked at compile time.
 * Each box is registered by object name in m_boxes and, when it shows a column, in m_columnBoxes.
 * The constructor builds and wires everything, ensureLoaded runs Form_Load once, and Form_Load
 * calls InitForm to set up the grid, the mode and the schema. An application-wide event filter
 * hands each key press once to Form_KeyDown and routes the events of registered boxes to boxEvent.
 */
#include "supplier/fmMQ724.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/KeptLayout.h"
#include "app/gui/LeaveChecks.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "platform/Interaction.h"
#include "platform/Os.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/NavigationIcons.h"
#include "supplier/fdSUPP.h"
#include "util/DateFormats.h"
#include "util/ParamIds.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Joins the three version macros with dots: major 1, minor 2 and patch 3 give "1.2.3", shown in
// the header tooltip and the message panel.
QString versionText()
{
    return QString::number(MQ724_VERSION_MAJOR) + u'.' + QString::number(MQ724_VERSION_MINOR) + u'.'
        + QString::number(MQ724_VERSION_PATCH);
}

// Lies below every SuppCol index, so the soundness check accepts it, the per-column loops starting
// at 0 never count it, and buildRecordPage leaves such boxes out of m_columnBoxes.
constexpr int NoColumn = -1;

// One box of the record page. The label goes into grid column 2 * col, the
// box into 2 * col + 1; a box without label shares the cell of the labelled
// one, beside it.
struct PageBox
{
    // The box's object name, and through boxName also its key in m_boxes, so the widget and its
    // lookup key never differ.
    std::u16string_view name;
    int column; // the SuppCol it shows; NoColumn for a code's description
    std::u16string_view label;
    // A box without it gets Qt::ClickFocus, so Tab skips it but a click can still focus it.
    bool tabStop; // without it the box is display-only
    // Grid row; col is the logical column, whose label sits at grid column 2 * col and whose box
    // sits at 2 * col + 1, and span counts grid columns for the box.
    int row;
    int col;
    int span;
    int maxLength; // 0: no limit of its own
    bool underlined; // the label of a box with a code picker
    // False only for txtRNo: its label and box are still created, registered and filled, just
    // hidden.
    bool shown;
};

// The record page in tab order: the category and payment-terms codes come
// last, after the remarks.
// clang-format off
constexpr PageBox RecordPage[] = {
    // name               column           label                   stop  row col span max  underlined shown
    {u"txtSuppNo",       SuppSuppNo,      u"廠商編號:",           true,   0, 0, 1,  0, false, true},
    {u"txtSuppName",     SuppSuppName,    u"廠商名稱:",           true,   1, 0, 3,  0, false, true},
    {u"txtSuppSName",    SuppSuppSName,   u"廠商簡稱:",           true,   1, 2, 1,  0, false, true},
    {u"txtSuppTypeDscp", NoColumn,        u"",                    false,  0, 1, 1,  0, false, true},
    {u"txtIsMAT",        SuppIsMat,       u"是否原料廠商:",       true,   2, 1, 1,  1, false, true},
    {u"txtIsSC",         SuppIsSc,        u"是否外包廠商:",       true,   2, 2, 1,  1, false, true},
    {u"txtBNo",          SuppBNo,         u"統一編號:",           true,   2, 0, 1, 10, false, true},
    {u"txtAreaID",       SuppAreaID,      u"區域代碼:",           true,   3, 0, 1,  0, true,  true},
    {u"txtAreaName",     NoColumn,        u"",                    false,  3, 0, 1,  0, false, true},
    {u"txtPrincipal",    SuppPrincipal,   u"負責人:",             true,   3, 1, 1,  0, false, true},
    {u"txtAddrL1",       SuppAddrL1,      u"公司地址_縣市鄉鎮:",  true,   4, 0, 1,  0, false, true},
    {u"txtAddrL2",       SuppAddrL2,      u"公司地址_門牌號碼:",  true,   4, 1, 3,  0, false, true},
    {u"txtZip",          SuppZip,         u"郵遞區號:",           true,   3, 2, 1,  0, false, true},
    {u"txtTel",          SuppTel,         u"公司電話:",           true,   5, 0, 1,  0, false, true},
    {u"txtFax",          SuppFax,         u"公司傳真:",           true,   5, 1, 1,  0, false, true},
    {u"txtFacTel",       SuppFacTel,      u"工廠電話:",           true,   6, 0, 1,  0, false, true},
    {u"txtFacFax",       SuppFacFax,      u"工廠傳真:",           true,   6, 1, 1,  0, false, true},
    {u"txtPayTerm",      NoColumn,        u"",                    false,  7, 0, 1,  0, false, true},
    {u"txtPayCount",     SuppPayCount,    u"付款天數",            true,   7, 1, 1,  0, false, true},
    {u"txtPayType",      SuppPayType,     u"付款方式",            true,   7, 2, 1,  0, false, true},
    {u"txtTaxRate",      SuppTaxRate,     u"稅率:",               true,   8, 0, 1,  0, true,  true},
    {u"txtEMail",        SuppEMail,       u"EMail:",              true,   8, 1, 3,  0, false, true},
    {u"txtContact",      SuppContact,     u"聯絡人:",             true,   9, 0, 1,  0, false, true},
    {u"txtContactExt",   SuppContactExt,  u"聯絡人分機:",         true,   9, 1, 1,  0, false, true},
    {u"txtContactSex",   SuppContactSex,  u"聯絡人性別:",         true,   9, 2, 1,  0, true,  true},
    {u"txtMobil",        SuppMobil,       u"聯絡手機:",           true,  10, 0, 1,  0, false, true},
    {u"txtProdDscp",     SuppProdDscp,    u"產品種類:",           true,  10, 1, 3,  0, false, true},
    {u"txtMiscInfo",     SuppMiscInfo,    u"其他資訊:",           true,  11, 0, 5,  0, false, true},
    {u"txtRemark",       SuppRemark,      u"備註說明:",           true,  12, 0, 5,  0, false, true},
    {u"txtUserID",       SuppUserID,      u"作業人員:",           false, 13, 0, 1,  0, false, true},
    {u"txtUpdUserId",    SuppUpdUserID,   u"",                    false, 13, 0, 1,  0, false, true},
    {u"txtFileDate",     SuppFileDate,    u"建檔時間:",           false, 13, 1, 1,  0, false, true},
    {u"txtUpdDate",      SuppUpdDate,     u"修改時間:",           false, 13, 2, 1,  0, false, true},
    {u"txtRNo",          SuppRNo,         u"紀錄序號:",           false, 14, 0, 1,  0, false, false},
    {u"txtSuppType",     SuppSuppType,    u"廠商類別:",           true,   0, 1, 1,  0, true,  true},
    {u"txtPayTermCode",  SuppPayTermCode, u"付款條件:",           true,   7, 0, 1,  0, true,  true},
};
// clang-format on

// The entry of the box that shows a column; -1 when there is none.
constexpr int pageIndexOf(int column)
{
    // Linear scan. recordPageSound allows exactly one entry per real column, so the first match is
    // the only one; SuppSuppName gives 1.
    for (std::size_t i = 0; i < std::size(RecordPage); ++i) {
        if (RecordPage[i].column == column)
            return int(i);
    }
    return -1;
}

// The unlabelled box sharing the labelled entry's cell; -1 when it has none.
constexpr int besideIndexOf(const PageBox& labelled)
{
    // A labelled entry never matches itself because it has a label. txtAreaID (row 3, col 0) gives
    // 8, txtAreaName, and txtSuppType gives 3, txtSuppTypeDscp.
    for (std::size_t i = 0; i < std::size(RecordPage); ++i) {
        const PageBox& other = RecordPage[i];
        if (other.label.empty() && other.row == labelled.row && other.col == labelled.col)
            return int(i);
    }
    return -1;
}

// Every column has one box, names are unique, and every cell holds one
// labelled box and at most one more beside it.
constexpr bool recordPageSound()
{
    // Each SuppCol from 0 to SuppColumnCount - 1 must appear in exactly one entry; a column with
    // no box or with two boxes fails.
    for (int col = 0; col < SuppColumnCount; ++col) {
        int boxes = 0;
        for (const PageBox& entry : RecordPage)
            boxes += entry.column == col ? 1 : 0;
        if (boxes != 1)
            return false;
    }
    if (!tablecheck::distinct(RecordPage, [](const PageBox& entry) { return entry.name; }))
        return false;
    for (const PageBox& entry : RecordPage) {
        // Rejects a column index outside -1 to SuppColumnCount - 1 and a span below 1.
        if (entry.column < NoColumn || entry.column >= SuppColumnCount || entry.span < 1)
            return false;
        // Counts the entries sharing this entry's cell. buildRecordPage places an unlabelled box
        // only beside the labelled box of its cell, so an unlabelled box in a cell without one
        // would never be placed.
        int labelled = 0;
        int unlabelled = 0;
        for (const PageBox& other : RecordPage) {
            if (other.row != entry.row || other.col != entry.col)
                continue;
            if (other.label.empty())
                ++unlabelled;
            else
                ++labelled;
        }
        if (labelled != 1 || unlabelled > 1)
            return false;
    }
    return true;
}

// A table edit that breaks these rules stops the build instead of losing or misplacing a box at
// run time.
static_assert(recordPageSound(), "RecordPage: one box per column, one labelled box per cell");

// The entry of a box named in code; a name that is not on the page stops
// the build.
consteval std::size_t pageEntry(std::u16string_view name)
{
    // Being consteval, a name that is not found reaches the throw during constant evaluation,
    // which makes the call ill-formed; pageEntry(u"txtAreaName") gives 8.
    for (std::size_t i = 0; i < std::size(RecordPage); ++i) {
        if (RecordPage[i].name == name)
            return i;
    }
    throw "not a box of the record page";
}

QString boxName(const PageBox& entry)
{
    return TableText(entry.name);
}

} // namespace

// The build steps must run before the layouts below, which place the labels and buttons those
// steps create.
fmMQ724::fmMQ724(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"fmMQ724"_s);
    setWindowTitle(u"MQ724 廠商基本資料檔"_s);
    resize(1100, 720);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    buildHeader();

    auto* middle = new QHBoxLayout;
    // Must exist before the three page builders, which add their tabs to it. Tab 0 is the record
    // page, which Form_KeyDown and InitForm rely on.
    m_tabPage = new QTabWidget(this);
    m_tabPage->setObjectName(u"tabPage"_s);
    buildRecordPage();
    buildListPage();
    buildOtherPage();
    middle->addWidget(m_tabPage, 1);
    buildCommandBar();

    // Built after the pages but added to outer first, so the header still sits at the top.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 2, 8, 2);
    header->addWidget(m_lblHead[0]);
    header->addStretch(1);
    header->addWidget(m_lblHead[1]);
    header->addStretch(1);
    header->addWidget(m_lblHead[2]);
    auto* headerBox = new QWidget(this);
    headerBox->setObjectName(u"header"_s);
    headerBox->setAutoFillBackground(true);
    QPalette headerPalette = headerBox->palette();
    headerPalette.setColor(QPalette::Window, QColor(0, 64, 128));
    headerPalette.setColor(QPalette::WindowText, Qt::white);
    headerBox->setPalette(headerPalette);
    headerBox->setLayout(header);
    outer->addWidget(headerBox);

    auto* bar = new QVBoxLayout;
    // The command column in its visible order, with the four navigation buttons in a 2 by 2 grid
    // below.
    for (QPushButton* command : {m_cmdAddNew, m_cmdQuery, m_cmdUpdate, m_cmdDelete, m_cmdPrint, m_cmdBrowse})
        bar->addWidget(command);
    auto* moves = new QGridLayout;
    moves->addWidget(m_cmdFirst, 0, 0);
    moves->addWidget(m_cmdPrevious, 0, 1);
    moves->addWidget(m_cmdNext, 1, 0);
    moves->addWidget(m_cmdLast, 1, 1);
    bar->addLayout(moves);
    bar->addWidget(m_cmdExec);
    bar->addWidget(m_cmdCancel);
    bar->addSpacing(12);
    bar->addWidget(m_cmdSBank);
    bar->addWidget(m_cmdHistory);
    bar->addStretch(1);
    middle->addLayout(bar);
    outer->addLayout(middle, 1);

    // Creates m_cmdExit, which the connect and the unchecked list below use, so it must come
    // first.
    buildStatusStrip();
    auto* status = new QHBoxLayout;
    status->addWidget(m_lblMode);
    status->addWidget(m_elaMsg, 1);
    status->addWidget(m_lblStatus);
    status->addWidget(m_cmdExit);
    outer->addLayout(status);

    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);

    connect(m_cmdExit, &QPushButton::clicked, this, &fmMQ724::cmdExit_Click);
    // Buttons that may be pressed without validating the box being left.
    QStringList unchecked;
    // The exempt buttons are handed over by object name, which addButton has already set.
    for (const QPushButton* command :
        {m_cmdAddNew, m_cmdQuery, m_cmdCancel, m_cmdSBank, m_cmdHistory, m_cmdExit})
        unchecked.append(command->objectName());
    m_leaveChecks = new LeaveChecks(
        this, [this](QLineEdit* b) { return ValidateBox(b); }, unchecked);
    // Covers every registered box, including the three on the renumbering page, since both
    // builders fill m_boxes. std::as_const keeps the range-for from detaching the Qt container.
    for (QLineEdit* b : std::as_const(m_boxes)) {
        m_leaveChecks->watch(b);
        WatchEntryBox(b);
    }
    connectCommands();
    // A click on the message panel clears its caption.
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });
    // Gives captions to boxes that have no label of their own, reusing the column captions where
    // the box shows a column's value.
    NameControls(this,
        {{u"txtSuppTypeDscp", u"廠商類別說明"}, {u"txtAreaName", u"區域名稱"},
            {u"txtPayTerm", u"付款條件說明"}, {u"txtUpdUserId", SuppColumnOf(SuppUpdUserID).caption},
            {u"txtSuppName_Old", SuppColumnOf(SuppSuppName).caption}});
}

fmMQ724::~fmMQ724() = default;

void fmMQ724::buildHeader()
{
    // The date is a placeholder; Form_Load replaces it with today's date.
    const QStringList captions = {u"MQ724"_s, u"廠商基本資料檔"_s, u"2000/00/00"_s};
    // All three labels share one object name and differ by their "index" property. The middle
    // title is 1.6 times the font size and bold, the others 1.1 times.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setObjectName(u"lblHead"_s);
        label->setProperty("index", i);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * (i == 1 ? 1.6 : 1.1));
        font.setBold(i == 1);
        label->setFont(font);
        m_lblHead[i] = label;
    }
}

// Registers the button by name so button(name) finds it; a second button with the same name would
// replace the first in the lookup.
QPushButton* fmMQ724::addButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* command = new QPushButton(caption, parent);
    command->setObjectName(name);
    m_buttons.insert(name, command);
    return command;
}

void fmMQ724::buildCommandBar()
{
    // The pointer to member lets one loop create each button and store it in its own field.
    struct CommandButton
    {
        QPushButton* fmMQ724::*member;
        const char16_t* name;
        const char16_t* caption;
        std::optional<platform::NavigationGlyph> icon;
        const char16_t* tip;
    };
    // A leading "&" in a caption makes Alt plus the next letter the button's shortcut, for example
    // Alt+A for cmdAddNew.
    const CommandButton commandButtons[] = {
        {&fmMQ724::m_cmdAddNew, u"cmdAddNew", u"&A新增", std::nullopt, u""},
        {&fmMQ724::m_cmdQuery, u"cmdQuery", u"&Q查詢", std::nullopt, u""},
        {&fmMQ724::m_cmdUpdate, u"cmdUpdate", u"&U修正", std::nullopt, u""},
        {&fmMQ724::m_cmdDelete, u"cmdDelete", u"&D刪除", std::nullopt, u""},
        {&fmMQ724::m_cmdPrint, u"cmdPrint", u"&P列印", std::nullopt, u""},
        {&fmMQ724::m_cmdBrowse, u"cmdBrowse", u"&B瀏覽", std::nullopt, u""},
        {&fmMQ724::m_cmdFirst, u"cmdFirst", u"", platform::NavigationGlyph::First, u"第一筆"},
        {&fmMQ724::m_cmdPrevious, u"cmdPrevious", u"", platform::NavigationGlyph::Previous, u"上一筆"},
        {&fmMQ724::m_cmdNext, u"cmdNext", u"", platform::NavigationGlyph::Next, u"下一筆"},
        {&fmMQ724::m_cmdLast, u"cmdLast", u"", platform::NavigationGlyph::Last, u"最後一筆"},
        {&fmMQ724::m_cmdExec, u"cmdExec", u"&Y確認", std::nullopt, u""},
        {&fmMQ724::m_cmdCancel, u"cmdCancel", u"&X取消", std::nullopt, u""},
        {&fmMQ724::m_cmdSBank, u"cmdSBank", u"&R匯款資料", std::nullopt, u""},
        {&fmMQ724::m_cmdHistory, u"cmdHistory", u"&H異動記錄", std::nullopt, u""},
    };
    for (const CommandButton& entry : commandButtons) {
        QPushButton* command
            = addButton(this, QString::fromUtf16(entry.name), QString::fromUtf16(entry.caption));
        // The navigation buttons have no caption, so they get an icon drawn in the button text
        // colour and a tooltip. The others get a minimum height of 34 instead.
        if (entry.icon) {
            command->setIcon(platform::navigationIcon(*entry.icon, palette().color(QPalette::ButtonText)));
            command->setToolTip(QString::fromUtf16(entry.tip));
        } else {
            command->setMinimumHeight(34);
        }
        this->*entry.member = command;
    }
}

void fmMQ724::buildStatusStrip()
{
    m_lblMode = new QLabel(u"作業模式"_s, this);
    m_lblMode->setObjectName(u"lblMode"_s);
    m_lblMode->setMinimumWidth(110);
    m_lblMode->setFrameShape(QFrame::Panel);
    m_lblMode->setFrameShadow(QFrame::Sunken);
    m_elaMsg = new platform::MessagePanel(this);
    // The message panel goes between the mode and connection labels and takes the spare width.
    m_elaMsg->setObjectName(u"elaMsg"_s);
    m_lblStatus = new QLabel(u"連線狀態"_s, this);
    m_lblStatus->setObjectName(u"lblStatus"_s);
    m_lblStatus->setMinimumWidth(110);
    m_lblStatus->setFrameShape(QFrame::Panel);
    m_lblStatus->setFrameShadow(QFrame::Sunken);
    m_cmdExit = addButton(this, u"cmdExit"_s, u"&Z結束"_s);
}

// Runs in two passes. The first creates and registers every box and label; the second places them,
// because a labelled box's partner may come before it in the table, as txtSuppTypeDscp (3) does
// for txtSuppType (34).
void fmMQ724::buildRecordPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    // Indexed like RecordPage, so the second pass and the tab order can find each entry's widgets.
    std::array<QLineEdit*, std::size(RecordPage)> boxes {};
    std::array<QLabel*, std::size(RecordPage)> labels {};
    int lastRow = 0;
    for (std::size_t i = 0; i < std::size(RecordPage); ++i) {
        const PageBox& entry = RecordPage[i];
        auto* box = new QLineEdit(page);
        box->setObjectName(boxName(entry));
        box->setFocusPolicy(entry.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (entry.maxLength > 0)
            box->setMaxLength(entry.maxLength);
        m_boxes.insert(box->objectName(), box);
        // Description boxes (NoColumn) stay out of the per-column array.
        if (entry.column != NoColumn)
            m_columnBoxes[std::size_t(entry.column)] = box;
        boxes[i] = box;
        if (!entry.label.empty()) {
            auto* label = new QLabel(TableText(entry.label), page);
            // The label's name swaps the three-letter box prefix for "lbl": txtSuppNo gives
            // lblSuppNo.
            label->setObjectName(u"lbl"_s + box->objectName().mid(3));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setBuddy(box);
            if (entry.underlined) {
                QFont font = label->font();
                font.setUnderline(true);
                label->setFont(font);
            }
            labels[i] = label;
        }
        // Reaches 14, the row of txtRNo; the row below it takes the stretch.
        lastRow = std::max(lastRow, entry.row);
    }

    for (std::size_t i = 0; i < std::size(RecordPage); ++i) {
        const PageBox& entry = RecordPage[i];
        if (entry.label.empty())
            continue; // placed beside the labelled box of its cell
        // txtPayCount, at col 1, puts its label in grid column 2 and its box in grid column 3.
        grid->addWidget(labels[i], entry.row, entry.col * 2);
        const int beside = besideIndexOf(entry);
        // The code box gets stretch 1 and its partner stretch 2, so txtPayTermCode is half as wide
        // as txtPayTerm in row 7.
        if (beside >= 0) {
            auto* both = new QHBoxLayout;
            both->setSpacing(2);
            both->addWidget(boxes[i], 1);
            both->addWidget(boxes[std::size_t(beside)], 2);
            grid->addLayout(both, entry.row, entry.col * 2 + 1, 1, entry.span);
        } else {
            grid->addWidget(boxes[i], entry.row, entry.col * 2 + 1, 1, entry.span);
        }
        // Only labelled entries reach this point, so the hiding applies to a labelled box and its
        // label.
        if (!entry.shown) {
            labels[i]->hide();
            boxes[i]->hide();
        }
    }
    // The empty row after the last one takes the spare height, which keeps the rows packed at the
    // top. The stretched columns 1, 3 and 5 are the box columns.
    grid->setRowStretch(lastRow + 1, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    // Tab order follows the table order, including the ClickFocus boxes, which Tab passes over.
    for (std::size_t i = 1; i < boxes.size(); ++i)
        QWidget::setTabOrder(boxes[i - 1], boxes[i]);
    m_tabPage->addTab(page, u"資料視窗"_s);

    // The description boxes have no column, so they are found by name through pageEntry, which is
    // checked at compile time.
    m_txtSuppNo = m_columnBoxes[SuppSuppNo];
    m_txtSuppName = m_columnBoxes[SuppSuppName];
    m_txtBNo = m_columnBoxes[SuppBNo];
    m_txtRNo = m_columnBoxes[SuppRNo];
    m_txtUserID = m_columnBoxes[SuppUserID];
    m_txtUpdUserId = m_columnBoxes[SuppUpdUserID];
    m_txtSuppType = m_columnBoxes[SuppSuppType];
    m_txtSuppTypeDscp = boxes[pageEntry(u"txtSuppTypeDscp")];
    m_txtAreaID = m_columnBoxes[SuppAreaID];
    m_txtAreaName = boxes[pageEntry(u"txtAreaName")];
    m_txtPayTermCode = m_columnBoxes[SuppPayTermCode];
    m_txtPayTerm = boxes[pageEntry(u"txtPayTerm")];
    m_txtPayType = m_columnBoxes[SuppPayType];
    m_txtPayCount = m_columnBoxes[SuppPayCount];
    m_txtTaxRate = m_columnBoxes[SuppTaxRate];
    m_txtContactSex = m_columnBoxes[SuppContactSex];
    m_txtIsMAT = m_columnBoxes[SuppIsMat];
    m_txtIsSC = m_columnBoxes[SuppIsSc];
    m_txtFileDate = m_columnBoxes[SuppFileDate];
    m_txtUpdDate = m_columnBoxes[SuppUpdDate];
}

// A grid plus two print buttons. InitForm hides m_cmdPrintHCT unless the CustApp parameter matches
// the one value it tests.
void fmMQ724::buildListPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_fgList = new platform::Grid(page);
    m_fgList->setObjectName(u"fgList"_s);
    layout->addWidget(m_fgList, 1);
    auto* buttons = new QHBoxLayout;
    m_cmdPrintHCT = addButton(page, u"cmdPrintHCT"_s, u"&L列印貨運標籤"_s);
    m_cmdPrintS = addButton(page, u"cmdPrintS"_s, u"&S列印(廠商匯款銀行帳號)"_s);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdPrintHCT);
    buttons->addWidget(m_cmdPrintS);
    layout->addLayout(buttons);
    m_tabPage->addTab(page, u"瀏覽視窗"_s);
}

// The renumbering inputs. The old name is read-only with ClickFocus, and the tab order runs old
// number, new number, button, skipping the name.
void fmMQ724::buildOtherPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* oldNo = new QLineEdit(page);
    oldNo->setObjectName(u"textSuppNo_Old"_s);
    auto* oldName = new QLineEdit(page);
    oldName->setObjectName(u"txtSuppName_Old"_s);
    oldName->setReadOnly(true);
    oldName->setFocusPolicy(Qt::ClickFocus);
    auto* newNo = new QLineEdit(page);
    newNo->setObjectName(u"textSuppNo_New"_s);
    QPushButton* change = addButton(page, u"cmdUPDSuppNo"_s, u"&C確定修改"_s);
    for (QLineEdit* box : {oldNo, oldName, newNo})
        m_boxes.insert(box->objectName(), box);
    m_textSuppNo_Old = oldNo;
    m_txtSuppName_Old = oldName;
    m_textSuppNo_New = newNo;
    m_cmdUPDSuppNo = change;

    auto* lblOld = new QLabel(u"廠商編號(舊)："_s, page);
    lblOld->setObjectName(u"lblSuppNo_Old"_s);
    auto* lblNew = new QLabel(u"廠商編號(新)："_s, page);
    lblNew->setObjectName(u"lblSuppNo_New"_s);
    grid->addWidget(lblOld, 0, 0);
    grid->addWidget(oldNo, 0, 1);
    grid->addWidget(oldName, 0, 2);
    grid->addWidget(lblNew, 1, 0);
    grid->addWidget(newNo, 1, 1);
    grid->addWidget(change, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    QWidget::setTabOrder(oldNo, newNo);
    QWidget::setTabOrder(newNo, change);
    m_tabPage->addTab(page, u"其它作業"_s);
}

// Returns an empty string only for a column with no box, which recordPageSound excludes for every
// value from 0 to SuppColumnCount - 1.
QString SuppBoxName(SuppCol col)
{
    const int index = pageIndexOf(col);
    return index < 0 ? QString() : boxName(RecordPage[index]);
}

QLineEdit* fmMQ724::box(const QString& name) const
{
    // Null when no box has the name.
    return m_boxes.value(name);
}

QPushButton* fmMQ724::button(const QString& name) const
{
    return m_buttons.value(name);
}

QLabel* fmMQ724::lblHead(int index) const
{
    // Null for an index outside 0 to 2.
    return index >= 0 && index < 3 ? m_lblHead[index] : nullptr;
}

void fmMQ724::ensureLoaded()
{
    if (m_loaded)
        return;
    // The flag is set before Form_Load, so a call made during loading (for example through
    // processEvents) returns instead of loading a second time.
    m_loaded = true;
    Form_Load();
}

void fmMQ724::Form_Load()
{
    Reported(u"Form_Load"_s, [this] {
        // The file date goes into the tooltip only when the module path names an existing file
        // that is not a directory.
        const QFileInfo program(programIdentity().modulePath);
        if (program.exists() && !program.isDir())
            m_lblHead[0]->setToolTip(
                u"檔案日期:"_s + program.lastModified().toString(u"yyyy/MM/dd HH:mm:ss"_s));
        m_lblHead[1]->setToolTip(u"V"_s + versionText());
        m_lblHead[2]->setText(DBDateDisp(platform::now().date()));
        m_lblStatus->setText(gUser.UserID);
        m_lblStatus->setToolTip(gCnn().dataSource());
        m_elaMsg->setCaption(u"V."_s + versionText());
        m_lblMode->clear();
        // Lets the new texts paint before the remaining setup runs.
        QCoreApplication::processEvents();
        // Maximized before the initial mode shows it: laid out and painted
        // once, at its final size.
        setWindowState(windowState() | Qt::WindowMaximized);
        InitForm();
    });
}

void fmMQ724::InitForm()
{
    Reported(u"InitForm"_s, [this] {
        m_fvSuppSQL = SuppBaseSQL;
        // One fixed caption row; the format string supplies the captions, and KeepGridLayout is
        // keyed by this window's object name.
        m_fgList->setFixedRows(1);
        m_fgList->setFormatString(SuppFormatString());
        KeepGridLayout(*m_fgList, objectName());
        QString custApp;
        // A missing parameter leaves custApp empty, so the print button is hidden. The test
        // compares after toUpper, so case does not matter.
        if (!getParamValue(params::CustApp, &custApp))
            custApp.clear();
        m_fvCustApp = custApp.toUpper();
        if (m_fvCustApp != u"LOMA")
            m_cmdPrintHCT->setVisible(false);
        // The initial mode is set before UpdateDB, which shows nothing and sends its failures to
        // the error file; then the record page is brought to the front.
        SetInitMode();
        UpdateDB();
        m_tabPage->setCurrentIndex(0);
    });
}

void fmMQ724::clickIfEnabled(QPushButton* command)
{
    // A disabled or hidden button is skipped, so a key cannot run a command that the current mode
    // does not offer.
    if (command->isEnabled() && command->isVisible())
        command->click();
}

bool fmMQ724::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    // PageUp and PageDown act only on the record page; End, Home, F2 and F4 act on every page.
    // Modifiers are ignored, so Ctrl+End acts like End.
    Reported(u"Form_KeyDown"_s, [this, key] {
        const bool recordPage = m_tabPage->currentIndex() == 0;
        switch (key) {
        case Qt::Key_PageUp:
            if (recordPage)
                clickIfEnabled(m_cmdPrevious);
            break;
        case Qt::Key_PageDown:
            if (recordPage)
                clickIfEnabled(m_cmdNext);
            break;
        case Qt::Key_End:
            clickIfEnabled(m_cmdLast);
            break;
        case Qt::Key_Home:
            clickIfEnabled(m_cmdFirst);
            break;
        case Qt::Key_F2:
            clickIfEnabled(m_cmdExec);
            break;
        case Qt::Key_F4:
            clickIfEnabled(m_cmdCancel);
            break;
        default:
            break;
        }
    });
    return false; // the focused control still gets the key
}

bool fmMQ724::eventFilter(QObject* watched, QEvent* event)
{
    // Non-widgets and widgets of other windows pass through untouched, because the filter is
    // installed on the whole application.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    // The window sees a key before its controls. Only the first receiver of
    // a key press counts: an ignored key travels on to the parent widgets,
    // which must not run the command again.
    if (event->type() == QEvent::KeyPress) {
        // Only the focus widget, or the window when nothing has focus, triggers a command. The
        // same press reaching the filter again as it travels up to the parents runs nothing more.
        QWidget* focus = QApplication::focusWidget();
        // A command's box takes the focus away; once it is gone, the press
        // travelling up to the window must not pass for a new one.
        const bool travelling = event == m_keyDone && m_keyDoneAt && widget->isAncestorOf(m_keyDoneAt);
        if (!travelling && widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            m_keyDone = event;
            m_keyDoneAt = widget;
            Form_KeyDown(key->key(), key->modifiers());
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // The release clears the remembered press, so a later press that happens to reuse the same
        // event address is not mistaken for the one already handled.
        m_keyDone = nullptr;
    }
    // Only boxes registered under their own name go to boxEvent, and its result decides whether
    // the event stops here.
    if (auto* b = qobject_cast<QLineEdit*>(widget); b && m_boxes.value(b->objectName()) == b)
        return boxEvent(b, event);
    return false;
}

void fmMQ724::cmdExit_Click()
{
    m_elaMsg->setCaption({});
    // On Yes the whole program ends with code 0; on No the window stays open.
    if (platform::msgBox(u"確定要離開嗎?"_s, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        == platform::MsgAnswer::Yes)
        platform::endProgram(0);
}

void fmMQ724::closeEvent(QCloseEvent* event)
{
    m_elaMsg->setCaption({});
    // Closing from the title bar asks the same question as the exit button.
    cmdExit_Click();
    event->ignore(); // the window goes only with the program, on Yes
}
