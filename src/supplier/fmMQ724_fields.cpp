// The record page's boxes: key and mouse aids, leave checks and the display
// of a listed supplier.

#include "app/ErrorReport.h"
#include "app/gui/FieldBehaviour.h"
#include "app/gui/LeaveChecks.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "pickers/frmCode.h"
#include "pickers/frmCombo.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/fdSUPP.h"
#include "supplier/fmMQ724.h"
#include "util/DateFormats.h"
#include "util/SqlText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

bool fmMQ724::leaveCheckPasses()
{
    return m_leaveChecks->passes();
}

bool fmMQ724::boxEvent(QLineEdit* b, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (b == m_txtSuppType)
            DispElaMsg(m_elaMsg, u"按 F8 輔助選項 "_s);
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F8:
            openPicker(b, false);
            return true;
        case Qt::Key_Space: {
            if (!editing() || key->modifiers() != Qt::NoModifier)
                return false;
            if (b == m_txtContactSex) {
                b->setText(b->text() == u"男" ? u"女"_s : u"男"_s);
                return true;
            }
            if (b == m_txtIsMAT || b == m_txtIsSC) {
                b->setText(b->text() == u"Y" ? QString() : u"Y"_s);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }
    case QEvent::MouseButtonDblClick:
        openPicker(b, true);
        return false;
    default:
        return false;
    }
}

void fmMQ724::openPicker(QLineEdit* b, bool doubleClick)
{
    struct Picker
    {
        QLineEdit* fmMQ724::*box;
        const char16_t* sql;
        QLineEdit* fmMQ724::*second; // the box for the description, or none
        bool onF8;
        bool onDoubleClick;
        bool listPicker; // the large list window instead of the drop-down one
    };
    static constexpr Picker pickers[] = {
        {&fmMQ724::m_txtSuppType, u"Select Code, Dscp From xxCode WHERE CodeType = 'SUPPTYPE' Order By Code ",
            &fmMQ724::m_txtSuppTypeDscp, true, true, false},
        {&fmMQ724::m_txtAreaID, u"Select Code, Dscp From xxCode WHERE CodeType = 'AREAID' Order By Code ",
            &fmMQ724::m_txtAreaName, true, true, false},
        {&fmMQ724::m_txtPayTermCode,
            u"Select Code, Dscp From xxCode WHERE CodeType = 'PAYTERM' Order By Code ",
            &fmMQ724::m_txtPayTerm, true, true, false},
        {&fmMQ724::m_txtPayType, u"Select Dscp, Code FROM xxCODE WHERE CodeType = 'PayType' Order By Code ",
            nullptr, true, false, false},
        {&fmMQ724::m_txtPayType, u"Select Dscp, Code FROM xxCODE WHERE CodeType = 'PayType' Order By Code ",
            nullptr, false, true, true},
        {&fmMQ724::m_txtTaxRate, u"Select Code, Dscp From xxCode WHERE CodeType = 'TaxRate' Order By Code ",
            nullptr, true, true, false},
        {&fmMQ724::m_txtContactSex,
            u"Select Code, Dscp From xxCode WHERE CodeType = 'CONTACTSEX' Order By Code ", nullptr, true,
            false, false},
    };
    for (const Picker& entry : pickers) {
        if (b != this->*entry.box || (doubleClick ? !entry.onDoubleClick : !entry.onF8))
            continue;
        // Codes are picked only into a box that can be typed in.
        if (b->isReadOnly())
            return;
        QLineEdit* second = entry.second ? this->*entry.second : nullptr;
        const auto pick = [&] {
            const QString sql = QString::fromUtf16(entry.sql);
            if (entry.listPicker)
                frmCode::instance().ShowPick(sql, b, second);
            else
                frmCombo::instance().ShowPick(sql, b, second);
        };
        if (doubleClick) {
            Reported(u"fmMQ724_"_s + b->objectName() + u"_DblClick"_s, pick);
            return;
        }
        try {
            pick();
        } catch (...) {
            // F8 is only a typing aid: its errors are ignored.
        }
        return;
    }
}

bool fmMQ724::ValidateBox(QLineEdit* b)
{
    const QString trimmed = b->text().trimmed();
    // Errors are reported under the box's name, and the box is accepted.
    const QString procedure
        = (b == m_textSuppNo_Old ? u"fmMQ724_"_s : QString()) + b->objectName() + u"_Validate"_s;
    return Reported(procedure, true, [&] {
        if (b == m_txtSuppNo) {
            if (trimmed.isEmpty())
                return true;
            const int row = m_fgList->Row();
            if (row > 0 && Val(m_txtRNo->text()) > 0 && m_fgList->TextMatrix(row, SuppSuppNo) == b->text())
                return true; // the listed number, unchanged
            if (SuppNoTaken(b->text(), gCnn())) {
                DispElaMsg(m_elaMsg, u"廠商編號重覆,請檢查錯誤"_s);
                return false;
            }
            DispElaMsg(m_elaMsg, u"廠商編號 :"_s + b->text());
            return true;
        }
        if (b == m_txtBNo) {
            // Full-width digits are stored as half-width ones. A failing
            // check digit is only pointed out: the save asks about it.
            if (b->isReadOnly())
                return true; // a listed number is not pointed at while browsing
            const QString digits = BNoHalfWidth(b->text());
            if (digits != b->text())
                b->setText(digits);
            if (CheckBNo(digits) == BNoCheck::Invalid)
                DispElaMsg(m_elaMsg, u"統一編號檢查碼不符"_s);
            return true;
        }
        if (b == m_txtSuppType) {
            if (trimmed.isEmpty())
                return true;
            QString dscp;
            m_txtSuppTypeDscp->setText(getCodeDscp(u"SUPPTYPE"_s, b->text(), &dscp) ? dscp : QString());
            return true;
        }
        if (b == m_txtPayType) {
            if (trimmed.isEmpty() || !isNumber(trimmed))
                return true; // a description picked from the list
            QString dscp;
            if (!PayTypeDscp(b->text(), &dscp, gCnn())) {
                DispElaMsg(m_elaMsg, u"這個代碼有問題??"_s);
                return false;
            }
            b->setText(dscp);
            return true;
        }
        if (b == m_txtPayCount) {
            if (trimmed.isEmpty() || isNumber(trimmed))
                return true;
            DispElaMsg(m_elaMsg, u"只能輸入數字.."_s);
            SelectAllText(b);
            return false;
        }
        if (b == m_txtFileDate || b == m_txtUpdDate) {
            if (trimmed.isEmpty())
                return true;
            b->setText(dateAddSep(b->text()));
            if (!DBDateSave(b->text()).isEmpty())
                return true;
            DispElaMsg(m_elaMsg, ZMMSG(u"ErrorDate"_s));
            return false;
        }
        if (b == m_textSuppNo_Old)
            return textSuppNo_Old_Validate();
        return true;
    });
}

void fmMQ724::DataDisp()
{
    const platform::WaitCursor wait;
    Reported(u"DataDisp"_s, [this] {
        m_elaMsg->setCaption({});
        const int row = m_fgList->Row();
        if (m_fgList->Rows() > 1 && row > 0) {
            for (int col = 0; col < SuppColumnCount; ++col)
                m_columnBoxes[std::size_t(col)]->setText(m_fgList->TextMatrix(row, col));
            // Both look-ups report as one: with the server away the second
            // would only repeat the first one's box.
            std::optional<QString> payTerm;
            std::optional<QString> suppType;
            Reported(u"getCodeDscp"_s, [&] {
                payTerm = CodeDscpOrRaise(u"PAYTERM"_s, m_txtPayTermCode->text());
                suppType = CodeDscpOrRaise(u"SUPPTYPE"_s, m_txtSuppType->text());
            });
            m_txtPayTerm->setText(payTerm.value_or(QString()));
            m_txtSuppTypeDscp->setText(suppType.value_or(QString()));
            showPanelRecordPosition();
        }
    });
}

bool fmMQ724::DataCheck()
{
    // The leave checks guard the values; the record as a whole is only
    // asked about, never refused.
    m_elaMsg->setCaption({});
    m_declined = !confirmSuppChecks();
    return !m_declined;
}

bool fmMQ724::confirmSuppChecks()
{
    const auto ask = [](const QString& question) {
        return platform::msgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question, {},
                   platform::MsgAnswer::No)
            == platform::MsgAnswer::Yes;
    };
    const QString bno = BNoHalfWidth(m_txtBNo->text());
    if (bno != m_txtBNo->text())
        m_txtBNo->setText(bno);
    const QString name = m_txtSuppName->text().trimmed();
    // A change asks only about what it changes: a listed value that was
    // already so is not asked about at every save.
    const int row = m_fgList->Row();
    const bool listed = m_mode == FormMode::Update && row > 0;
    const bool bnoChanged = !listed || BNoHalfWidth(m_fgList->TextMatrix(row, SuppBNo)) != bno;
    const bool nameChanged = !listed || m_fgList->TextMatrix(row, SuppSuppName).trimmed() != name;
    if (bnoChanged && CheckBNo(bno) == BNoCheck::Invalid && !ask(u"統一編號檢查碼不符,是否仍要存檔?"_s))
        return false;
    if (!bnoChanged && !nameChanged)
        return true;
    // A check that cannot run (an engine without the name key) lets the save go on.
    const std::optional<SuppMatch> match = Logged(u"DataCheck"_s, std::optional<SuppMatch>(), [&] {
        return FindSuppDuplicate(
            bnoChanged ? bno : QString(), nameChanged ? name : QString(), Val(m_txtRNo->text()), gCnn());
    });
    return !match
        || ask(u"可能與廠商 "_s + match->suppNo + u" ("_s + match->name + u") 重複,是否仍要存檔?"_s);
}
