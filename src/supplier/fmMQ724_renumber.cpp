// Page 2 (changing a supplier's number in every table) and deletion.

#include "app/ErrorReport.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/fmMQ724.h"
#include "util/SqlText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString firstText(const QString& sql, const QString& field)
{
    platform::Recordset rs = gCnn().openRecordset(sql);
    return rs.eof() ? QString() : rs.text(field);
}

bool exists(const QString& sql)
{
    return !gCnn().openRecordset(sql).eof();
}

} // namespace

void fmMQ724::prepareOtherPage()
{
    try {
        const QString number = box(u"txtSuppNo"_s)->text();
        box(u"textSuppNo_Old"_s)->setText(number);
        box(u"txtSuppName_Old"_s)->setText(
            number.isEmpty() ? QString()
                             : firstText(u"Select SuppName From Supp "_s + u" Where SuppNO = "_s + SqlStr(number),
                                         u"SuppName"_s));
        box(u"textSuppNo_New"_s)->clear();
    } catch (...) {
    }
}

bool fmMQ724::textSuppNo_Old_Validate()
{
    QLineEdit* oldNo = box(u"textSuppNo_Old"_s);
    const QString number = oldNo->text().trimmed();
    if (number.isEmpty()) {
        box(u"txtSuppName_Old"_s)->clear();
        return true;
    }
    platform::Recordset rs = gCnn().openRecordset(u"Select * From Supp Where SuppNo = "_s + SqlStr(number));
    if (!rs.eof()) {
        oldNo->setText(number);
        box(u"txtSuppName_Old"_s)->setText(rs.text(u"SuppName"_s));
    } else {
        platform::msgBox(u"廠商編號沒有建檔"_s, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
    return true; // accepted either way
}

void fmMQ724::cmdUPDSuppNo_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    QCoreApplication::processEvents();
    bool began = false;
    try {
        const QString oldNo = box(u"textSuppNo_Old"_s)->text().trimmed();
        const QString newNo = box(u"textSuppNo_New"_s)->text().trimmed();
        if (oldNo.isEmpty()) {
            platform::msgBox(u"沒有輸入舊廠商編號"_s, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        } else if (newNo.isEmpty()) {
            platform::msgBox(u"沒有輸入新廠商編號"_s, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        } else if (exists(u"Select * From Supp Where SuppNo = "_s + SqlStr(newNo))) {
            platform::msgBox(u"新廠商編號已建檔"_s, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        } else {
            const QString where = u" WHERE SuppNo = "_s + SqlStr(oldNo);
            platform::Connection& cnn = gCnn();
            cnn.beginTrans();
            began = true;
            for (const QString& piece : {u"UPDATE Supp Set SuppNo = "_s, u"UPDATE SIN Set SuppNo = "_s,
                                         u"UPDATE SOUT Set SuppNo = "_s, u"UPDATE Supp_S Set SuppNo = "_s,
                                         u"UPDATE SIN_T Set SuppNo = "_s, u"UPDATE BANK_I Set SuppNo = "_s,
                                         u"UPDATE SBANK  Set SuppNo = "_s})
                cnn.execute(piece + SqlStr(newNo) + where);
            cnn.execute(u"UPDATE SLIP_I Set SubNo = "_s + SqlStr(QString(u"S"_s + newNo)) + u" WHERE SubNO = "_s
                        + SqlStr(QString(u"S"_s + oldNo)) + u"   And SubID = 'S' "_s);
            cnn.commitTrans();
            began = false;
            platform::msgBox(u"廠商資料更新完成"_s, platform::MsgButtons::Ok, platform::MsgIcon::Information);
        }
    } catch (...) {
        ReportError(u"fmMQ724_cmdUPDSuppNo_Click"_s);
        if (began)
            gCnn().rollbackTrans();
        DispElaMsg(m_elaMsg, u"廠商編號修改失敗"_s);
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void fmMQ724::cmdDelete_Click()
{
    QPushButton* del = button(u"cmdDelete"_s);
    try {
        m_elaMsg->setCaption({});
        del->setEnabled(false);
        if (m_fgList->Rows() <= 1) {
            m_elaMsg->setCaption(LocalMsg(u"NoDataToDelete"_s));
            return; // stays disabled: nothing left to delete
        }
        if (platform::msgBox(LocalMsg(u"ConfirmDelete"_s), platform::MsgButtons::YesNo, platform::MsgIcon::Question)
            == platform::MsgAnswer::Yes) {
            const QString number = SqlStr(box(u"txtSuppNo"_s)->text());
            if (exists(u"Select * from SIN "_s + u" Where SUPPNo = "_s + number)) {
                platform::msgBox(u"該廠商曾有 [進貨] 資料,刪除後,會造成無法顯示正確廠商名稱"_s, platform::MsgButtons::Ok,
                                 platform::MsgIcon::Critical);
            } else if (exists(u"Select * from SUPP_PO "_s + u" Where SUPPNo = "_s + number)) {
                platform::msgBox(u"該廠商曾有 [報價] 資料,刪除後,會造成無法顯示正確廠商名稱"_s, platform::MsgButtons::Ok,
                                 platform::MsgIcon::Critical);
            } else if (!ExecDelete()) {
                platform::msgBox(LocalMsg(u"ErrorDelRec"_s), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            } else {
                m_fgList->RemoveItem(m_fgList->Row());
                if (m_fgList->Rows() <= 1) {
                    SetInitMode();
                    return;
                }
                if (m_fgList->Row() < 1)
                    m_fgList->setRow(m_fgList->Rows() - 1);
                DataDisp();
                m_shownRow = m_fgList->Row();
                m_fgList->selectRow(m_fgList->Row() - m_fgList->FixedRows());
            }
        }
    } catch (...) {
        ReportError(u"cmdDelete_Click"_s);
    }
    del->setEnabled(true);
}
