// Page 2 (changing a supplier's number in every table) and deletion.

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/fdSUPP.h"
#include "supplier/fmMQ724.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shows an OK-only warning box; used for the look-up and renumber messages on this page.
void warn(const QString& text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

} // namespace

// Copies the number shown on the main page into the old-number box and fills its name. An empty
// number clears the name without a database look-up, and the new-number box is always emptied.
void fmMQ724::prepareOtherPage()
{
    // Only a convenience: the user may still type the numbers, so a failed
    // look-up is not worth a report.
    try {
        const QString number = m_txtSuppNo->text();
        m_textSuppNo_Old->setText(number);
        m_txtSuppName_Old->setText(number.isEmpty() ? QString() : SuppNameOf(number, gCnn()));
        m_textSuppNo_New->clear();
    } catch (...) { }
}

// Always returns true, so leaving the box is never blocked. A found number is written back trimmed
// (" A01 " becomes "A01") with its name. An unknown number only warns, and the name box keeps its
// earlier text.
bool fmMQ724::textSuppNo_Old_Validate()
{
    const QString number = m_textSuppNo_Old->text().trimmed();
    if (number.isEmpty()) {
        m_txtSuppName_Old->clear();
        return true;
    }
    QString name;
    if (FindSupp(number, &name, gCnn())) {
        m_textSuppNo_Old->setText(number);
        m_txtSuppName_Old->setText(name);
    } else {
        warn(u"廠商編號沒有建檔"_s);
    }
    return true; // accepted either way
}

// The impact text follows the question after a blank line. No is the default button, and only an
// explicit Yes returns true.
bool fmMQ724::confirmImpact(const QString& question, const SuppImpact& impact)
{
    return platform::msgBox(question + u"\n\n"_s + ImpactText(impact), platform::MsgButtons::YesNo,
               platform::MsgIcon::Question, {}, platform::MsgAnswer::No)
        == platform::MsgAnswer::Yes;
}

// The whole window is disabled, and events are processed so the disabled state and wait cursor are
// painted before the database work starts.
void fmMQ724::cmdUPDSuppNo_Click()
{
    platform::WaitCursor wait;
    setEnabled(false);
    QCoreApplication::processEvents();
    // Empty when the user answered No: nothing was changed.
    std::optional<RenumberResult> result;
    const bool ran = Reported(u"fmMQ724_cmdUPDSuppNo_Click"_s, false, [&] {
        const QString from = m_textSuppNo_Old->text().trimmed();
        const QString to = m_textSuppNo_New->text().trimmed();
        // An empty number or a new number already on file goes straight to RenumberSupp without a
        // question. Its result then picks the matching warning below.
        if (from.isEmpty() || to.isEmpty() || FindSupp(to, nullptr, gCnn())) {
            result = RenumberSupp(from, to, gCnn());
            return true;
        }
        // What the change touches, shown before it is made and counted
        // again in the transaction that makes it.
        SuppImpact confirmed = RenumberImpact(from, gCnn());
        wait.release();
        QString question
            = u"廠商編號 "_s + from + u" 將改為 "_s + to + u",下列資料將一併修改,是否確定修改?"_s;
        // RenumberSupp gets the impact the user confirmed and fills `found` with what it counted.
        // ImpactChanged means the two differ, so the fresh counts are asked about again with a
        // different question. The loop ends when the user declines or another result comes back.
        for (;;) {
            if (!confirmImpact(question, confirmed))
                return true;
            SuppImpact found;
            result = RenumberSupp(from, to, gCnn(), &confirmed, &found);
            if (*result != RenumberResult::ImpactChanged)
                return true;
            // The result is cleared so that declining the repeated question leaves it empty and no
            // result message is shown.
            result.reset();
            confirmed = found;
            question = u"廠商資料已被其他使用者異動,下列資料將一併修改,是否確定修改?"_s;
        }
    });
    // A false `ran` means Reported handled an error inside the lambda. Only the failure caption is
    // shown then, never a result message.
    if (!ran) {
        DispElaMsg(m_elaMsg, u"廠商編號修改失敗"_s);
    } else if (result) {
        switch (*result) {
        case RenumberResult::NoOldNumber:
            warn(u"沒有輸入舊廠商編號"_s);
            break;
        case RenumberResult::NoNewNumber:
            warn(u"沒有輸入新廠商編號"_s);
            break;
        case RenumberResult::NewNumberOnFile:
            warn(u"新廠商編號已建檔"_s);
            break;
        case RenumberResult::ImpactChanged:
            break;
        case RenumberResult::Done:
            platform::msgBox(u"廠商資料更新完成"_s, platform::MsgButtons::Ok, platform::MsgIcon::Information);
            break;
        }
    }
    wait.release();
    setEnabled(true);
}

// The button is disabled while the deletion runs. Reported's fallback of true re-enables it after
// an error.
void fmMQ724::cmdDelete_Click()
{
    // False: the button stays disabled, nothing is left to delete.
    const bool enableAgain = Reported(u"cmdDelete_Click"_s, true, [this] {
        m_elaMsg->setCaption({});
        m_cmdDelete->setEnabled(false);
        if (m_fgList->Rows() <= 1) {
            m_elaMsg->setCaption(LocalMsg(u"NoDataToDelete"_s));
            return false;
        }
        // The question shows what the supplier's number is found in; the
        // deletion counts it again (ExecDelete).
        m_declined = false;
        // m_declined is cleared before the deletion and read after a failed ExecDelete; when it is
        // set, no generic error box is shown. m_deleteImpact keeps the counts shown in the
        // question for ExecDelete.
        m_deleteImpact = DeleteImpact(m_txtSuppNo->text(), gCnn());
        if (platform::msgBox(LocalMsg(u"ConfirmDelete"_s) + u"\n\n"_s + ImpactText(m_deleteImpact),
                platform::MsgButtons::YesNo, platform::MsgIcon::Question)
            != platform::MsgAnswer::Yes)
            return true;
        const auto refuse = [](const QString& text) {
            platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        };
        // The use check runs only after the user has confirmed. Purchases are checked as the first
        // reason, and either refusal leaves the supplier in place.
        switch (SuppInUse(m_txtSuppNo->text(), gCnn())) {
        case SuppUse::Purchases:
            refuse(u"該廠商曾有 [進貨] 資料,刪除後,會造成無法顯示正確廠商名稱"_s);
            return true;
        case SuppUse::Quotations:
            refuse(u"該廠商曾有 [報價] 資料,刪除後,會造成無法顯示正確廠商名稱"_s);
            return true;
        case SuppUse::None:
            break;
        }
        if (!ExecDelete()) {
            if (!m_declined)
                refuse(LocalMsg(u"ErrorDelRec"_s));
            return true;
        }
        // When only the header row is left, the form goes to Init mode and the button stays
        // disabled. Otherwise a current row that fell onto the header moves to the last data row.
        // selectRow takes a row without the fixed rows: Row() 3 with 1 fixed row selects 2.
        m_fgList->RemoveItem(m_fgList->Row());
        if (m_fgList->Rows() <= 1) {
            SetInitMode();
            return false;
        }
        if (m_fgList->Row() < 1)
            m_fgList->setRow(m_fgList->Rows() - 1);
        DataDisp();
        m_shownRow = m_fgList->Row();
        m_fgList->selectRow(m_fgList->Row() - m_fgList->FixedRows());
        return true;
    });
    if (enableAgain)
        m_cmdDelete->setEnabled(true);
}
