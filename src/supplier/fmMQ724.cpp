#include "supplier/fmMQ724.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/LeaveChecks.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/fdSUPP.h"
#include "util/DateFormats.h"
#include "util/Globals.h"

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

using namespace Qt::StringLiterals;

namespace {

QString versionText()
{
    return QString::number(MQ724_VERSION_MAJOR) + u'.' + QString::number(MQ724_VERSION_MINOR) + u'.'
        + QString::number(MQ724_VERSION_PATCH);
}

// The record page's boxes in tab order: name, label, tab stop.
struct BoxSpec {
    const char16_t* name;
    const char16_t* label;
    bool tabStop;
};

constexpr BoxSpec RecordBoxes[] = {
    {u"txtSuppNo", u"廠商編號:", true},
    {u"txtSuppName", u"廠商名稱:", true},
    {u"txtSuppSName", u"廠商簡稱:", true},
    {u"txtSuppTypeDscp", u"", false},
    {u"txtIsMAT", u"是否原料廠商:", true},
    {u"txtIsSC", u"是否外包廠商:", true},
    {u"txtBNo", u"統一編號:", true},
    {u"txtAreaID", u"區域代碼:", true},
    {u"txtAreaName", u"", false},
    {u"txtPrincipal", u"負責人:", true},
    {u"txtAddrL1", u"公司地址_縣市鄉鎮:", true},
    {u"txtAddrL2", u"公司地址_門牌號碼:", true},
    {u"txtZip", u"郵遞區號:", true},
    {u"txtTel", u"公司電話:", true},
    {u"txtFax", u"公司傳真:", true},
    {u"txtFacTel", u"工廠電話:", true},
    {u"txtFacFax", u"工廠傳真:", true},
    {u"txtPayTerm", u"", false},
    {u"txtPayCount", u"付款天數", true},
    {u"txtPayType", u"付款方式", true},
    {u"txtTaxRate", u"稅率:", true},
    {u"txtEMail", u"EMail:", true},
    {u"txtContact", u"聯絡人:", true},
    {u"txtContactExt", u"聯絡人分機:", true},
    {u"txtContactSex", u"聯絡人性別:", true},
    {u"txtMobil", u"聯絡手機:", true},
    {u"txtProdDscp", u"產品種類:", true},
    {u"txtMiscInfo", u"其他資訊:", true},
    {u"txtRemark", u"備註說明:", true},
    {u"txtUserID", u"作業人員:", false},
    {u"txtUpdUserId", u"", false},
    {u"txtFileDate", u"建檔時間:", false},
    {u"txtUpdDate", u"修改時間:", false},
    {u"txtRNo", u"紀錄序號:", false},
    {u"txtSuppType", u"廠商類別:", true},
    {u"txtPayTermCode", u"付款條件:", true},
};

// Labels drawn underlined: the boxes that offer a code picker.
const QStringList UnderlinedLabels = {u"txtAreaID"_s, u"txtSuppType"_s, u"txtPayTermCode"_s, u"txtTaxRate"_s,
                                      u"txtContactSex"_s};

} // namespace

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
    m_tabPage = new QTabWidget(this);
    m_tabPage->setObjectName(u"tabPage"_s);
    buildRecordPage();
    buildListPage();
    buildOtherPage();
    middle->addWidget(m_tabPage, 1);
    buildCommandBar();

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
    for (const QString& name : {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdUpdate"_s, u"cmdDelete"_s, u"cmdPrint"_s,
                                u"cmdBrowse"_s}) {
        bar->addWidget(m_buttons.value(name));
    }
    auto* moves = new QGridLayout;
    moves->addWidget(m_buttons.value(u"cmdFirst"_s), 0, 0);
    moves->addWidget(m_buttons.value(u"cmdPrevious"_s), 0, 1);
    moves->addWidget(m_buttons.value(u"cmdNext"_s), 1, 0);
    moves->addWidget(m_buttons.value(u"cmdLast"_s), 1, 1);
    bar->addLayout(moves);
    bar->addWidget(m_buttons.value(u"cmdExec"_s));
    bar->addWidget(m_buttons.value(u"cmdCancel"_s));
    bar->addSpacing(12);
    bar->addWidget(m_buttons.value(u"cmdSBank"_s));
    bar->addStretch(1);
    middle->addLayout(bar);
    outer->addLayout(middle, 1);

    buildStatusStrip();
    auto* status = new QHBoxLayout;
    status->addWidget(m_lblMode);
    status->addWidget(m_elaMsg, 1);
    status->addWidget(m_lblStatus);
    status->addWidget(m_buttons.value(u"cmdExit"_s));
    outer->addLayout(status);

    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);

    connect(m_buttons.value(u"cmdExit"_s), &QPushButton::clicked, this, &fmMQ724::cmdExit_Click);
    // Buttons that may be pressed without validating the box being left.
    m_leaveChecks = new LeaveChecks(this, [this](QLineEdit* b) { return ValidateBox(b); },
                                    {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdCancel"_s, u"cmdSBank"_s, u"cmdExit"_s});
    for (QLineEdit* b : std::as_const(m_boxes)) {
        m_leaveChecks->watch(b);
        WatchEntryBox(b);
    }
    connectCommands();
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });
}

fmMQ724::~fmMQ724() = default;

void fmMQ724::buildHeader()
{
    const QStringList captions = {u"MQ724"_s, u"廠商基本資料檔"_s, u"2000/00/00"_s};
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

void fmMQ724::buildCommandBar()
{
    struct ButtonSpec {
        const char16_t* name;
        const char16_t* caption;
        QStyle::StandardPixmap icon;
    };
    const ButtonSpec specs[] = {
        {u"cmdAddNew", u"&A新增", QStyle::SP_CustomBase},
        {u"cmdQuery", u"&Q查詢", QStyle::SP_CustomBase},
        {u"cmdUpdate", u"&U修正", QStyle::SP_CustomBase},
        {u"cmdDelete", u"&D刪除", QStyle::SP_CustomBase},
        {u"cmdPrint", u"&P列印", QStyle::SP_CustomBase},
        {u"cmdBrowse", u"&B瀏覽", QStyle::SP_CustomBase},
        {u"cmdFirst", u"", QStyle::SP_MediaSkipBackward},
        {u"cmdPrevious", u"", QStyle::SP_MediaSeekBackward},
        {u"cmdNext", u"", QStyle::SP_MediaSeekForward},
        {u"cmdLast", u"", QStyle::SP_MediaSkipForward},
        {u"cmdExec", u"&Y確認", QStyle::SP_CustomBase},
        {u"cmdCancel", u"&X取消", QStyle::SP_CustomBase},
        {u"cmdSBank", u"匯款資料", QStyle::SP_CustomBase},
    };
    const QStringList tips = {u"第一筆"_s, u"上一筆"_s, u"下一筆"_s, u"最後一筆"_s};
    int move = 0;
    for (const ButtonSpec& entry : specs) {
        auto* button = new QPushButton(QString::fromUtf16(entry.caption), this);
        button->setObjectName(QString::fromUtf16(entry.name));
        if (entry.icon != QStyle::SP_CustomBase) {
            button->setIcon(style()->standardIcon(entry.icon));
            button->setToolTip(tips.value(move++));
        } else {
            button->setMinimumHeight(34);
        }
        m_buttons.insert(button->objectName(), button);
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
    m_elaMsg->setObjectName(u"elaMsg"_s);
    m_lblStatus = new QLabel(u"連線狀態"_s, this);
    m_lblStatus->setObjectName(u"lblStatus"_s);
    m_lblStatus->setMinimumWidth(110);
    m_lblStatus->setFrameShape(QFrame::Panel);
    m_lblStatus->setFrameShadow(QFrame::Sunken);
    auto* exit = new QPushButton(u"&Z結束"_s, this);
    exit->setObjectName(u"cmdExit"_s);
    m_buttons.insert(exit->objectName(), exit);
}

void fmMQ724::buildRecordPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    QHash<QString, QLabel*> labels;
    for (const BoxSpec& entry : RecordBoxes) {
        const QString name = QString::fromUtf16(entry.name);
        auto* box = new QLineEdit(page);
        box->setObjectName(name);
        box->setFocusPolicy(entry.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        m_boxes.insert(name, box);
        const QString caption = QString::fromUtf16(entry.label);
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption, page);
            label->setObjectName(u"lbl"_s + name.mid(3));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setBuddy(box);
            if (UnderlinedLabels.contains(name)) {
                QFont font = label->font();
                font.setUnderline(true);
                label->setFont(font);
            }
            labels.insert(name, label);
        }
    }
    m_boxes.value(u"txtIsMAT"_s)->setMaxLength(1);
    m_boxes.value(u"txtIsSC"_s)->setMaxLength(1);
    m_boxes.value(u"txtBNo"_s)->setMaxLength(10); // the column's width

    // Three label/box column pairs; a description box sits beside its code.
    auto place = [&](int row, int col, const QString& name, int span = 1) {
        if (QLabel* label = labels.value(name))
            grid->addWidget(label, row, col * 2);
        grid->addWidget(m_boxes.value(name), row, col * 2 + 1, 1, span);
    };
    auto pair = [&](int row, int col, const QString& code, const QString& dscp) {
        auto* both = new QHBoxLayout;
        both->setSpacing(2);
        both->addWidget(m_boxes.value(code), 1);
        both->addWidget(m_boxes.value(dscp), 2);
        grid->addWidget(labels.value(code), row, col * 2);
        grid->addLayout(both, row, col * 2 + 1);
    };
    place(0, 0, u"txtSuppNo"_s);
    pair(0, 1, u"txtSuppType"_s, u"txtSuppTypeDscp"_s);
    place(1, 0, u"txtSuppName"_s, 3);
    place(1, 2, u"txtSuppSName"_s);
    place(2, 0, u"txtBNo"_s);
    place(2, 1, u"txtIsMAT"_s);
    place(2, 2, u"txtIsSC"_s);
    pair(3, 0, u"txtAreaID"_s, u"txtAreaName"_s);
    place(3, 1, u"txtPrincipal"_s);
    place(3, 2, u"txtZip"_s);
    place(4, 0, u"txtAddrL1"_s);
    place(4, 1, u"txtAddrL2"_s, 3);
    place(5, 0, u"txtTel"_s);
    place(5, 1, u"txtFax"_s);
    place(6, 0, u"txtFacTel"_s);
    place(6, 1, u"txtFacFax"_s);
    pair(7, 0, u"txtPayTermCode"_s, u"txtPayTerm"_s);
    place(7, 1, u"txtPayCount"_s);
    place(7, 2, u"txtPayType"_s);
    place(8, 0, u"txtTaxRate"_s);
    place(8, 1, u"txtEMail"_s, 3);
    place(9, 0, u"txtContact"_s);
    place(9, 1, u"txtContactExt"_s);
    place(9, 2, u"txtContactSex"_s);
    place(10, 0, u"txtMobil"_s);
    place(10, 1, u"txtProdDscp"_s, 3);
    place(11, 0, u"txtMiscInfo"_s, 5);
    place(12, 0, u"txtRemark"_s, 5);
    pair(13, 0, u"txtUserID"_s, u"txtUpdUserId"_s);
    place(13, 1, u"txtFileDate"_s);
    place(13, 2, u"txtUpdDate"_s);
    place(14, 0, u"txtRNo"_s);
    labels.value(u"txtRNo"_s)->hide();
    m_boxes.value(u"txtRNo"_s)->hide();
    grid->setRowStretch(15, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    QWidget* previous = nullptr;
    for (const BoxSpec& entry : RecordBoxes) {
        QWidget* current = m_boxes.value(QString::fromUtf16(entry.name));
        if (previous)
            QWidget::setTabOrder(previous, current);
        previous = current;
    }
    m_tabPage->addTab(page, u"資料視窗"_s);
}

void fmMQ724::buildListPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_fgList = new platform::Grid(page);
    m_fgList->setObjectName(u"fgList"_s);
    layout->addWidget(m_fgList, 1);
    auto* buttons = new QHBoxLayout;
    auto* hct = new QPushButton(u"列印貨運標籤"_s, page);
    hct->setObjectName(u"cmdPrintHCT"_s);
    auto* banks = new QPushButton(u"&P列印(廠商匯款銀行帳號)"_s, page);
    banks->setObjectName(u"cmdPrintS"_s);
    m_buttons.insert(hct->objectName(), hct);
    m_buttons.insert(banks->objectName(), banks);
    buttons->addStretch(1);
    buttons->addWidget(hct);
    buttons->addWidget(banks);
    layout->addLayout(buttons);
    m_tabPage->addTab(page, u"瀏覽視窗"_s);
}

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
    auto* change = new QPushButton(u"確定修改"_s, page);
    change->setObjectName(u"cmdUPDSuppNo"_s);
    for (QLineEdit* box : {oldNo, oldName, newNo})
        m_boxes.insert(box->objectName(), box);
    m_buttons.insert(change->objectName(), change);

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

QLineEdit* fmMQ724::box(const QString& name) const
{
    return m_boxes.value(name);
}

QPushButton* fmMQ724::button(const QString& name) const
{
    return m_buttons.value(name);
}

QLabel* fmMQ724::lblHead(int index) const
{
    return index >= 0 && index < 3 ? m_lblHead[index] : nullptr;
}

void fmMQ724::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void fmMQ724::Form_Load()
{
    try {
        const QFileInfo program(programIdentity().modulePath);
        if (program.exists() && !program.isDir())
            m_lblHead[0]->setToolTip(u"檔案日期:"_s + program.lastModified().toString(u"yyyy/MM/dd HH:mm:ss"_s));
        m_lblHead[1]->setToolTip(u"V"_s + versionText());
        m_lblHead[2]->setText(DBDateDisp(QDate::currentDate()));
        m_lblStatus->setText(gUser.UserID);
        m_lblStatus->setToolTip(gCnn().dataSource());
        m_elaMsg->setCaption(u"V."_s + versionText());
        m_lblMode->clear();
        QCoreApplication::processEvents();
        InitForm();
        setWindowState(windowState() | Qt::WindowMaximized);
    } catch (...) {
        ReportError(u"Form_Load"_s);
    }
}

void fmMQ724::InitForm()
{
    try {
        m_fvSuppSQL = SuppBaseSQL;
        m_fgList->setFixedRows(1);
        m_fgList->setFormatString(SuppFormatString());
        QString custApp;
        if (!getParamValue(u"CustApp"_s, &custApp))
            custApp.clear();
        m_fvCustApp = custApp.toUpper();
        if (m_fvCustApp != u"LOMA")
            m_buttons.value(u"cmdPrintHCT"_s)->setVisible(false);
        SetInitMode();
        UpdateDB();
        m_tabPage->setCurrentIndex(0);
    } catch (...) {
        ReportError(u"InitForm"_s);
    }
}

void fmMQ724::clickIfEnabled(const QString& name)
{
    QPushButton* button = m_buttons.value(name);
    if (button && button->isEnabled() && button->isVisible())
        button->click();
}

bool fmMQ724::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    try {
        const bool recordPage = m_tabPage->currentIndex() == 0;
        switch (key) {
        case Qt::Key_PageUp:
            if (recordPage)
                clickIfEnabled(u"cmdPrevious"_s);
            break;
        case Qt::Key_PageDown:
            if (recordPage)
                clickIfEnabled(u"cmdNext"_s);
            break;
        case Qt::Key_End: clickIfEnabled(u"cmdLast"_s); break;
        case Qt::Key_Home: clickIfEnabled(u"cmdFirst"_s); break;
        case Qt::Key_F2: clickIfEnabled(u"cmdExec"_s); break;
        case Qt::Key_F4: clickIfEnabled(u"cmdCancel"_s); break;
        default: break;
        }
    } catch (...) {
        ReportError(u"Form_KeyDown"_s);
    }
    return false; // the focused control still gets the key
}

bool fmMQ724::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    // The window sees a key before its controls. Only the first receiver of
    // a key press counts: an ignored key travels on to the parent widgets,
    // which must not run the command again.
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        if (widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            Form_KeyDown(key->key(), key->modifiers());
        }
    }
    if (auto* b = qobject_cast<QLineEdit*>(widget); b && m_boxes.value(b->objectName()) == b)
        return boxEvent(b, event);
    return false;
}

void fmMQ724::cmdExit_Click()
{
    m_elaMsg->setCaption({});
    if (platform::msgBox(u"確定要離開嗎?"_s, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        == platform::MsgAnswer::Yes)
        platform::endProgram(0);
}

void fmMQ724::closeEvent(QCloseEvent* event)
{
    m_elaMsg->setCaption({});
    cmdExit_Click();
    event->ignore(); // the window goes only with the program, on Yes
}
