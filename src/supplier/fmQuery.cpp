/*
 * A modal dialog that collects supplier search criteria, builds them into a SQL WHERE clause, and
 * counts the matching rows in the table given to SetQuery before accepting. Every entry box is
 * created by name and found again through m_boxes. The CodeBoxes table ties each code box to its
 * read-only description box, picker query, code type and refusal message. checkCode uses that
 * table for validation on leaving a box, through LeaveChecks, and eventFilter uses it for the
 * double-click picker. SetQuery runs the dialog. cmdOK_Click accepts only when rows match and,
 * above m_threshold, the user agrees; SetQuery then copies the WHERE text and count out. Cancel
 * and Esc both end in cmdCancel_Click.
 */
#include "supplier/fmQuery.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/LeaveChecks.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "pickers/frmCode.h"
#include "platform/Interaction.h"
#include "platform/gui/MessagePanel.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/SqlText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A code box: its picker query, code type, refusal message and description box.
struct CodeBox
{
    // box is the entry box's object name and dscp the description box filled from its code. sql is
    // the picker query, codeType is passed to getCodeDscp, and message is shown when a code is not
    // found.
    const char16_t* box;
    const char16_t* dscp;
    const char16_t* sql;
    const char16_t* codeType;
    const char16_t* message;
};

// The "from" and "to" box of each range has its own entry. Both share the query, code type and
// message, but each fills its own description box.
const CodeBox CodeBoxes[] = {
    {u"txtSuppTypeB", u"txtSuppTypeDscpB",
        u"Select Code, Dscp From xxCode WHERE CodeType = 'SUPPTYPE' Order By Code ", u"SuppType",
        u"無此廠商類別"},
    {u"txtSuppTypeE", u"txtSuppTypeDscpE",
        u"Select Code, Dscp From xxCode WHERE CodeType = 'SUPPTYPE' Order By Code ", u"SuppType",
        u"無此廠商類別"},
    {u"txtAreaIDB", u"txtAreaNameB",
        u"Select Code, Dscp From xxCode WHERE CodeType = 'AREAID' Order By Code ", u"AreaID",
        u"無此區域代碼"},
    {u"txtAreaIDE", u"txtAreaNameE",
        u"Select Code, Dscp From xxCode WHERE CodeType = 'AREAID' Order By Code ", u"AreaID",
        u"無此區域代碼"},
    {u"txtPayTermCode", u"txtPayTerm",
        u"Select  Code , Dscp FROM xxCODE WHERE CodeType = 'PayTerm' Order By Code ", u"PayTerm",
        u"無此付款條件"},
    {u"txtPayType", u"txtPayTypeDscp",
        u"Select  Code , Dscp FROM xxCODE WHERE CodeType = 'PayType' Order By Code ", u"PayType",
        u"無此付款方式"},
};

// Linear search by object name. Number, name and contact boxes are not in the table and give
// nullptr: checkCode accepts them and eventFilter opens no code list for them.
const CodeBox* codeBox(const QString& name)
{
    for (const CodeBox& c : CodeBoxes) {
        if (name == QString::fromUtf16(c.box))
            return &c;
    }
    return nullptr;
}

} // namespace

fmQuery::fmQuery()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"fmQuery"_s);
    setWindowTitle(u"查詢條件輸入"_s);
    setModal(true);

    auto* grid = new QGridLayout;
    // A box that is not a tab stop is a read-only description box, reached only by a click. Every
    // box is registered in m_boxes under its object name, which the rest of the class uses to find
    // it.
    auto addBox = [&](const QString& name, bool tabStop) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!tabStop)
            b->setReadOnly(true);
        m_boxes.insert(name, b);
        return b;
    };
    auto label = [&](const QString& text, int row, int col) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, col);
    };
    // Rows of "label  from  -至-  to", with description boxes under code ranges.
    label(u"廠商編號"_s, 0, 0);
    grid->addWidget(addBox(u"txtSuppNoB"_s, true), 0, 1);
    label(u"-至-"_s, 0, 2);
    grid->addWidget(addBox(u"txtSuppNoE"_s, true), 0, 3);
    label(u"廠商名稱"_s, 1, 0);
    grid->addWidget(addBox(u"txtSuppName"_s, true), 1, 1, 1, 3);
    label(u"廠商簡稱"_s, 2, 0);
    grid->addWidget(addBox(u"txtSuppSName"_s, true), 2, 1, 1, 3);
    label(u"廠商類別"_s, 3, 0);
    grid->addWidget(addBox(u"txtSuppTypeB"_s, true), 3, 1);
    label(u"-至-"_s, 3, 2);
    grid->addWidget(addBox(u"txtSuppTypeE"_s, true), 3, 3);
    grid->addWidget(addBox(u"txtSuppTypeDscpB"_s, false), 4, 1);
    grid->addWidget(addBox(u"txtSuppTypeDscpE"_s, false), 4, 3);
    label(u"區域代碼"_s, 5, 0);
    grid->addWidget(addBox(u"txtAreaIDB"_s, true), 5, 1);
    label(u"-至-"_s, 5, 2);
    grid->addWidget(addBox(u"txtAreaIDE"_s, true), 5, 3);
    grid->addWidget(addBox(u"txtAreaNameB"_s, false), 6, 1);
    grid->addWidget(addBox(u"txtAreaNameE"_s, false), 6, 3);
    label(u"付款條件"_s, 7, 0);
    grid->addWidget(addBox(u"txtPayTermCode"_s, true), 7, 1);
    grid->addWidget(addBox(u"txtPayTerm"_s, false), 7, 3);
    label(u"付款方式"_s, 8, 0);
    grid->addWidget(addBox(u"txtPayType"_s, true), 8, 1);
    grid->addWidget(addBox(u"txtPayTypeDscp"_s, false), 8, 3);
    label(u"聯絡人"_s, 9, 0);
    grid->addWidget(addBox(u"txtContact"_s, true), 9, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Only entry boxes are chained here, so Tab skips the description boxes and then continues to
    // the OK and Cancel buttons.
    const QStringList order = {u"txtSuppNoB"_s, u"txtSuppNoE"_s, u"txtSuppName"_s, u"txtSuppSName"_s,
        u"txtSuppTypeB"_s, u"txtSuppTypeE"_s, u"txtAreaIDB"_s, u"txtAreaIDE"_s, u"txtPayTermCode"_s,
        u"txtPayType"_s, u"txtContact"_s};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(m_boxes.value(order[i - 1]), m_boxes.value(order[i]));

    m_cmdOK = new QPushButton(u"&Y查詢"_s, this);
    m_cmdOK->setObjectName(u"cmdOK"_s);
    // Neither button is auto-default, so pressing Enter in a box does not press a button through
    // QDialog's default-button handling.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(u"&X取消"_s, this);
    m_cmdCancel->setObjectName(u"cmdCancel"_s);
    m_cmdCancel->setAutoDefault(false);
    QWidget::setTabOrder(m_boxes.value(u"txtContact"_s), m_cmdOK);
    QWidget::setTabOrder(m_cmdOK, m_cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);

    m_elaMsg = new platform::MessagePanel(this);
    m_elaMsg->setObjectName(u"elaMsg"_s);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->addWidget(m_elaMsg);
    resize(560, sizeHint().height());

    // checkCode is the check LeaveChecks runs for each watched box. Every box is also watched for
    // entry behaviour and filtered here for double-clicks.
    m_leaveChecks = new LeaveChecks(this, [this](QLineEdit* b) { return checkCode(b); }, {u"cmdCancel"_s});
    for (QLineEdit* b : std::as_const(m_boxes)) {
        m_leaveChecks->watch(b);
        WatchEntryBox(b);
        b->installEventFilter(this);
    }
    // The query runs only when m_leaveChecks->passes(), so an invalid code that checkCode rejects
    // blocks OK.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        if (m_leaveChecks->passes())
            cmdOK_Click();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &fmQuery::cmdCancel_Click);
    connect(m_elaMsg, &platform::MessagePanel::clicked, this, [this] { m_elaMsg->setCaption({}); });

    NameControls(this,
        {{u"txtSuppTypeDscpB", u"廠商類別說明"}, {u"txtSuppTypeDscpE", u"廠商類別說明 -至-"},
            {u"txtAreaNameB", u"區域名稱"}, {u"txtAreaNameE", u"區域名稱 -至-"},
            {u"txtPayTerm", u"付款條件說明"}, {u"txtPayTypeDscp", u"付款方式說明"}});
    // ClearFields runs only in the constructor, while showEvent just calls UnlockFields. A later
    // show therefore keeps the criteria typed before.
    ClearFields(this); // the first load starts empty
}

void fmQuery::showEvent(QShowEvent* event)
{
    UnlockFields(this);
    QDialog::showEvent(event);
}

// Each call resets the threshold to 2000 and the cancel flag before showing the dialog modally.
// The outputs are written only after an accepted OK, and either pointer may be null.
bool fmQuery::SetQuery(const QString& pvQueryTable, QString* pvWhere, long* pvRecCount)
{
    return Reported(u"SetQuery"_s, false, [&] {
        m_pvQueryTable = pvQueryTable;
        m_threshold = 2000;
        m_cancelled = false;
        CenterForm(this);
        platform::execModal(*this);
        if (m_cancelled || result() != QDialog::Accepted)
            return false;
        if (pvWhere)
            *pvWhere = m_pvWhere;
        if (pvRecCount)
            *pvRecCount = m_pvRecCount;
        return true;
    });
}

// The clause starts with "1 = 1" so that every condition can be appended as "And ...". A box
// holding only spaces adds nothing. Range ends are inclusive and each is optional: only SuppNoB
// "A01" gives " Where  1 = 1  And SuppNO >= " plus SqlStr("A01").
QString fmQuery::buildWhere() const
{
    auto text = [this](const QString& name) { return m_boxes.value(name)->text(); };
    auto filled = [&](const QString& name) { return !text(name).trimmed().isEmpty(); };
    // LIKE patterns are built by SqlLikeStr with a flag that is set only for PostgreSQL
    // connections.
    const bool backslashEscapes = gCnn().backend() == platform::Backend::PostgreSQL;
    auto like = [&](const QString& name) { return SqlLikeStr(text(name), backslashEscapes); };
    QString where = u" Where  1 = 1 "_s;
    if (filled(u"txtSuppNoB"_s))
        where += u" And SuppNO >= "_s + SqlStr(text(u"txtSuppNoB"_s));
    if (filled(u"txtSuppNoE"_s))
        where += u" And SuppNO <= "_s + SqlStr(text(u"txtSuppNoE"_s));
    // Each filled box adds its own pair: the text must match SuppName or SuppSName. Filling both
    // boxes requires both pairs to hold.
    for (const QString& name : {u"txtSuppName"_s, u"txtSuppSName"_s}) {
        if (filled(name))
            where += u" And ( SuppName Like "_s + like(name) + u" or SuppSName Like "_s + like(name) + u')';
    }
    if (filled(u"txtSuppTypeB"_s))
        where += u" And SuppType >= "_s + SqlStr(text(u"txtSuppTypeB"_s));
    if (filled(u"txtSuppTypeE"_s))
        where += u" And SuppType <= "_s + SqlStr(text(u"txtSuppTypeE"_s));
    if (filled(u"txtAreaIDB"_s))
        where += u" And AreaID >= "_s + SqlStr(text(u"txtAreaIDB"_s));
    if (filled(u"txtAreaIDE"_s))
        where += u" And AreaID <= "_s + SqlStr(text(u"txtAreaIDE"_s));
    if (filled(u"txtPayTermCode"_s))
        where += u" And PayTermCode = "_s + SqlStr(text(u"txtPayTermCode"_s));
    if (filled(u"txtPayType"_s))
        where += u" And PayType = "_s + SqlStr(text(u"txtPayType"_s));
    if (filled(u"txtContact"_s))
        where += u" And Contact Like "_s + like(u"txtContact"_s);
    return where;
}

// Counts rows with the same WHERE text that is handed out, reading 0 when no row comes back. With
// the threshold at 2000, a count of 2500 asks first, and No keeps the dialog open with the
// criteria. WHERE and count are stored only just before accept().
void fmQuery::cmdOK_Click()
{
    Reported(u"cmdOK_Click"_s, [&] {
        const QString where = buildWhere();
        platform::Recordset rs
            = gCnn().openRecordset(u"Select count(*) "_s + u"From "_s + m_pvQueryTable + where);
        const long count = rs.eof() ? 0 : long(Val(rs.text(0)));
        rs.close();
        if (count < 1) {
            platform::msgBox(u"找不到資料"_s);
            return;
        }
        if (count > m_threshold
            && platform::msgBox(
                   u"資料筆數大於"_s + QString::number(m_threshold) + u"\r\n"_s + u"是否要瀏覽?"_s,
                   platform::MsgButtons::YesNo, platform::MsgIcon::Question, {}, platform::MsgAnswer::No)
                != platform::MsgAnswer::Yes)
            return;
        m_pvWhere = where;
        m_pvRecCount = count;
        accept();
    });
}

// SetQuery checks this flag as well as result(), so a cancel is reported as false.
void fmQuery::cmdCancel_Click()
{
    m_cancelled = true;
    QDialog::reject();
}

void fmQuery::reject()
{
    // Esc acts as the cancel button; the window has no close box.
    cmdCancel_Click();
}

// Returns true for non-code boxes, for read-only boxes, and for empty boxes (whose description is
// also cleared). A known code fills its description. An unknown one shows the table's message,
// selects the text and returns false; an error inside Reported yields true.
bool fmQuery::checkCode(QLineEdit* b)
{
    const CodeBox* code = codeBox(b->objectName());
    if (!code)
        return true;
    return Reported(b->objectName() + u"_Validate"_s, true, [&] {
        QLineEdit* dscp = m_boxes.value(QString::fromUtf16(code->dscp));
        if (b->text().trimmed().isEmpty()) {
            dscp->clear();
            return true;
        }
        if (b->isReadOnly())
            return true;
        QString found;
        if (getCodeDscp(QString::fromUtf16(code->codeType), b->text(), &found)) {
            dscp->setText(found);
            return true;
        }
        DispElaMsg(m_elaMsg, QString::fromUtf16(code->message));
        SelectAllText(b);
        return false;
    });
}

// The event is never consumed, so the box still gets the double-click itself. The supplier-number
// boxes use a supplier list and have no description box to fill.
bool fmQuery::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a number or code box opens its list.
    auto* b = qobject_cast<QLineEdit*>(watched);
    if (!b || event->type() != QEvent::MouseButtonDblClick)
        return false;
    const QString name = b->objectName();
    QString sql;
    QLineEdit* second = nullptr;
    if (name == u"txtSuppNoB" || name == u"txtSuppNoE") {
        sql = u"Select suppno,suppsname From SUPP "_s + u" Order by SUPPNo "_s;
    } else if (const CodeBox* code = codeBox(name)) {
        sql = QString::fromUtf16(code->sql);
        second = m_boxes.value(QString::fromUtf16(code->dscp));
    }
    if (!sql.isEmpty()) {
        Reported(
            u"fmQuery_"_s + name + u"_DblClick"_s, [&] { frmCode::instance().ShowPick(sql, b, second); });
    }
    return false;
}
