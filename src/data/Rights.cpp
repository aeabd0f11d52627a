#include "data/Rights.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "util/Scrambler.h"
#include "util/SqlText.h"

#include <QFileInfo>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

void hide(QObject* window, const QString& button)
{
    if (!window)
        return;
    if (QObject* control = window->findChild<QObject*>(button))
        control->setProperty("visible", false);
}

} // namespace

QString RightsQuery(const QString& grpId, const QString& programId)
{
    return u"Select * from ZM_Right "_s + u" Where GrpID = "_s + SqlStr(grpId) + u" And ProgID = "_s
        + SqlStr(programId);
}

bool SetRight(const QString& programId, QString* message, QObject* window)
{
    bool result = false;
    QString reason;
    try {
        gUser.MenuCntStr = platform::GetSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s);
        if (ChkDevHost()) {
            gUser.GrpID = SuperUserID;
            gUser.UserID = SuperUserID;
            if (message)
                message->clear();
            return true;
        }
        gUser.GrpID = platform::GetSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s);
        gUser.UserID = platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s);
        // The hand-over serves one start only.
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, QString());
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s, QString());
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, QString());

        std::unique_ptr<platform::Connection> menu;
        if (!ConnectADO(gUser.MenuCntStr, menu)) {
            reason = ZMMSG(u"Connect_ZMMENU_Fail"_s) + CrLf + platform::maskPassword(gUser.MenuCntStr);
            platform::msgBox(reason, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            if (message)
                *message = reason;
            return false;
        }
        platform::Recordset user = menu->openRecordset(u"Select * from ZM_User "_s + u" Where UserID = "_s
                                                       + SqlStr(gUser.UserID));
        if (user.eof()) {
            if (message)
                *message = LocalMsg(u"ErrorNoUserRec"_s);
            return false;
        }
        user.close();
        const QString query = RightsQuery(gUser.GrpID, programId);
        platform::Recordset rights = menu->openRecordset(query);
        if (rights.eof()) {
            if (message)
                *message = query;
            return false;
        }
        if (rights.text(u"RFlag"_s) == u"N") {
            if (message)
                *message = LocalMsg(u"ErrorNoRunRight"_s);
            return false;
        }
        const QString a = rights.text(u"AFlag"_s);
        const QString d = rights.text(u"DFlag"_s);
        const QString u = rights.text(u"UFlag"_s);
        const QString q = rights.text(u"QFlag"_s);
        const QString p = rights.text(u"PFlag"_s);
        rights.close();
        try {
            if (a != u"Y")
                hide(window, u"cmdAddNew"_s);
            if (q != u"Y") {
                hide(window, u"cmdQuery"_s);
                hide(window, u"cmdBrowse"_s);
            }
            if (u != u"Y")
                hide(window, u"cmdUpdate"_s);
            if (d != u"Y")
                hide(window, u"cmdDelete"_s);
            if (p != u"Y")
                hide(window, u"cmdPrint"_s);
        } catch (...) {
        }
        result = true;
        if (message)
            message->clear();
    } catch (...) {
        ReportError(u"SetRight"_s);
    }
    return result;
}

bool ChkRight(const QString& grpId, const QString& programId)
{
    try {
        if (gUser.GrpID == SuperUserID && gUser.UserID == SuperUserID)
            return true;
        platform::Recordset rs = gCnn().openRecordset(RightsQuery(grpId, programId));
        return !rs.eof() && rs.text(u"RFlag"_s).toUpper() == u"Y";
    } catch (...) {
        ReportError(u"ChkRight"_s);
        return false;
    }
}

void EnableMenu(QObject* window)
{
    if (!window)
        return;
    const QList<QObject*> items = window->findChildren<QObject*>();
    for (QObject* item : items) {
        if (!item->objectName().startsWith(u"menu"))
            continue;
        const QString tag = item->property("tag").toString();
        if (tag.isEmpty())
            continue;
        const QString program = QFileInfo(tag).completeBaseName();
        if (!ChkRight(gUser.GrpID, program))
            item->setProperty("enabled", false);
    }
}

bool EXEChkFlag(const QString& grpId, const QString& programId, const QString& menuCntStr, const QString& flag)
{
    try {
        if (grpId == SuperUserID && gUser.UserID == SuperUserID)
            return true;
        std::unique_ptr<platform::Connection> menu;
        if (!ConnectADO(menuCntStr, menu))
            return false;
        platform::Recordset rs = menu->openRecordset(RightsQuery(grpId, programId));
        if (rs.eof())
            return false;
        const QString f = flag.toUpper();
        QString column;
        if (f == u"A" || f == u"D" || f == u"U" || f == u"Q" || f == u"P")
            column = f + u"Flag"_s;
        else if (f == u"B" || f == u"AA" || f == u"AP" || f == u"BA" || f == u"BP")
            column = u"PFlag"_s;
        else
            return false;
        return rs.text(column).toUpper() == u"Y";
    } catch (...) {
        ReportError(u"EXEChkFlag"_s);
        return false;
    }
}

bool UpdUserPwd(const QString& password, const QString& userId)
{
    const QString sql = u"UPDATE "_s + u"ZM_User"_s + u" SET UserPwd = "_s + SqlStrClean(ScramblePwd(password))
        + u" , PwdUpdDate = "_s + gDialect.NowFunc + u" WHERE UserID = "_s + SqlStr(userId);
    try {
        gCnn().execute(sql);
        return true;
    } catch (...) {
        ReportError(u"UpdUserPwd"_s + CrLf + u"SQL: "_s + sql);
        return false;
    }
}
