/*
 * Asks for the row and column of the label place where printing should start on the first sheet.
 * The constructor builds two boxes and the OK and Cancel buttons, and registers both boxes with
 * LeaveChecks. ShowInput resets the boxes, runs the dialog modally and reads the numbers only when
 * the OK handler has set m_confirmed. Both boxes share validate, and differ only in their upper
 * bound: hct::LabelSheetRows for the row and hct::LabelSheetCols for the column.
 */
#include "hct/fmInputPosition.h"

#include "app/ErrorReport.h"
#include "app/gui/ControlNames.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/LeaveChecks.h"
#include "hct/bmHCTLabel.h"
#include "pickers/frmSure.h"
#include "platform/gui/WidgetInteraction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

fmInputPosition::fmInputPosition()
{
    setObjectName(u"fmInputPosition"_s);
    setWindowTitle(u"設定第一頁的起始位置"_s);
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto addBox = [this](const QString& name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        // Two characters cap what can be typed at 99; validate then narrows the value to the
        // sheet's own range.
        box->setMaxLength(2);
        return box;
    };
    m_txtRow = addBox(u"txtRow"_s);
    m_txtCol = addBox(u"txtCol"_s);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"行"_s, this), 0, 0);
    grid->addWidget(m_txtRow, 0, 1);
    grid->addWidget(new QLabel(u"列"_s, this), 1, 0);
    grid->addWidget(m_txtCol, 1, 1);

    m_cmdOK = new QPushButton(u"&Y確認"_s, this);
    m_cmdOK->setObjectName(u"cmdOK"_s);
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(u"&X取消"_s, this);
    m_cmdCancel->setObjectName(u"cmdCancel"_s);
    m_cmdCancel->setAutoDefault(false);
    QWidget::setTabOrder(m_txtRow, m_txtCol);
    QWidget::setTabOrder(m_txtCol, m_cmdOK);
    QWidget::setTabOrder(m_cmdOK, m_cmdCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Any box other than m_txtRow is checked as a column, which holds because only the two boxes
    // are watched below.
    m_leaveChecks = new LeaveChecks(this,
        [this](QLineEdit* box) { return box == m_txtRow ? txtRow_Validate() : txtCol_Validate(); },
        {m_cmdCancel->objectName()});
    for (QLineEdit* box : {m_txtRow, m_txtCol}) {
        m_leaveChecks->watch(box);
        WatchEntryBox(box);
    }
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // The box left by clicking here is checked now, the other one again,
        // so that only a place that exists is confirmed.
        if (!m_leaveChecks->passes())
            return;
        if (!txtRow_Validate()) {
            m_txtRow->setFocus();
            // Focus goes back to the refused box with its text selected, so the next keystrokes
            // replace the bad value.
            SelectAllText(m_txtRow);
            return;
        }
        if (!txtCol_Validate()) {
            m_txtCol->setFocus();
            SelectAllText(m_txtCol);
            return;
        }
        // Only this path sets the flag, so closing by the title-bar button leaves it false, as
        // ShowInput already set it.
        m_confirmed = true;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_confirmed = false;
        reject();
    });
    NameControls(this);
}

bool fmInputPosition::validate(QLineEdit* box, int last, const QString& procName)
{
    // The check runs inside Reported under procName, with false given as its fallback result.
    return Reported(procName, false, [&] {
        const QString text = box->text().trimmed();
        if (text.isEmpty()) {
            // A blank box, including one holding only spaces, is accepted and filled with 1, the
            // first place.
            box->setText(u"1"_s);
            return true;
        }
        bool whole = true;
        // Only ASCII digits count, so "-1", "+2" and full-width digits are refused as not numeric;
        // toInt alone would accept the signs.
        for (const QChar c : text)
            whole = whole && c.unicode() >= u'0' && c.unicode() <= u'9';
        if (!whole) {
            frmSure::instance().SHOWMSG(
                u"一定要是數字"_s, u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
            return false;
        }
        const int value = text.toInt();
        // With last = 5, for example, "0" and "7" are refused with the range message and "3"
        // passes; "00" reads as 0 and is refused.
        if (value < 1 || value > last) {
            frmSure::instance().SHOWMSG(
                u"必需在1-%1之間"_s.arg(last), u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s);
            return false;
        }
        return true;
    });
}

bool fmInputPosition::txtRow_Validate()
{
    return validate(m_txtRow, hct::LabelSheetRows, u"fmInputPosition_txtRow_Validate"_s);
}

bool fmInputPosition::txtCol_Validate()
{
    return validate(m_txtCol, hct::LabelSheetCols, u"fmInputPosition_txtCol_Validate"_s);
}

bool fmInputPosition::ShowInput(int& pvRow, int& pvCol)
{
    return Reported(u"fmInputPosition_ShowInput"_s, false, [&] {
        // The dialog is kept and reused, so without this reset the previous answer would show
        // again.
        m_txtRow->setText(u"1"_s);
        m_txtCol->setText(u"1"_s);
        m_confirmed = false;
        CenterForm(this);
        m_txtRow->setFocus();
        platform::execModal(*this);
        if (!m_confirmed)
            return false;
        // On this path the OK handler has already validated both boxes, so the text is a whole
        // number within range.
        pvRow = m_txtRow->text().trimmed().toInt();
        pvCol = m_txtCol->text().trimmed().toInt();
        return true;
    });
}
