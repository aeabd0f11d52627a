/*
 * Reads users and program rights from the menu database's ZM_User and ZM_Right tables. SetRight
 * runs when a program starts. It reads the menu connection text and the group and user IDs from
 * settings, gives full rights on the development host, and otherwise opens its own menu connection
 * and turns the group's ZM_Right row into a ProgramRights. ChkRight tests the run flag on the
 * shared connection, and EnableMenu applies it to each menu item. EXEChkFlag tests one command
 * flag over a connection opened from the given text. The gUser IDs that SetRight fills are read
 * later by ChkRight, EnableMenu and EXEChkFlag.
 */
#include "data/Rights.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/Interaction.h"
#include "util/AccessFile.h"
#include "util/Scrambler.h"
#include "util/SettingsKeys.h"
#include "util/SqlText.h"

#include <QFileInfo>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

const QString CrLf = u"\r\n"_s;

} // namespace

QString RightsQuery(const QString& grpId, const QString& programId)
{
    return u"Select * from ZM_Right "_s + u" Where GrpID = "_s + SqlStr(grpId) + u" And ProgID = "_s
        + SqlStr(programId);
}

ProgramRights ProgramRights::all()
{
    // The order is run, add, query, update, remove, print, so every right is granted.
    return {true, true, true, true, true, true};
}

QStringList ProgramRights::refusedButtons() const
{
    QStringList buttons;
    if (!add)
        buttons.append(u"cmdAddNew"_s);
    if (!query)
        buttons.append({u"cmdQuery"_s, u"cmdBrowse"_s});
    if (!update)
        buttons.append(u"cmdUpdate"_s);
    if (!remove)
        buttons.append(u"cmdDelete"_s);
    if (!print)
        buttons.append(u"cmdPrint"_s);
    return buttons;
}

bool SetRight(const QString& programId, QString* message, ProgramRights* rights)
{
    return Reported(u"SetRight"_s, false, [&] {
        // This is read before the development-host branch, so MenuCntStr is filled on both paths.
        gUser.MenuCntStr = settings::get(settings::ZMMENUCNTSTR);
        if (ChkDevHost()) {
            gUser.GrpID = SuperUserID;
            gUser.UserID = SuperUserID;
            if (rights)
                *rights = ProgramRights::all();
            if (message)
                message->clear();
            return true;
        }
        gUser.GrpID = settings::get(settings::GrpID);
        gUser.UserID = settings::get(settings::UserID);
        // The hand-over serves one start only.
        ClearHandOver();

        // The old suite's menu database is an Access file: say how to convert it.
        const platform::ConnectionText menuText = platform::ConnectionText::parse(gUser.MenuCntStr);
        if (menuText.engine.backend == platform::Backend::SQLite
            && accessFileKind(menuText.host) != AccessFileKind::None) {
            const QString reason = accessFileAdvice(menuText.host, u"主選單資料庫"_s);
            platform::msgBox(reason, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            if (message)
                *message = reason;
            return false;
        }
        std::unique_ptr<platform::Connection> menu;
        // The menu connection belongs to this unique_ptr and is released when SetRight returns.
        if (!ConnectADO(gUser.MenuCntStr, menu)) {
            const QString reason
                = ZMMSG(u"Connect_ZMMENU_Fail"_s) + CrLf + platform::maskPassword(gUser.MenuCntStr);
            platform::msgBox(reason, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            if (message)
                *message = reason;
            return false;
        }
        platform::Recordset user
            = menu->openRecordset(u"Select * from ZM_User "_s + u" Where UserID = "_s + SqlStr(gUser.UserID));
        if (user.eof()) {
            if (message)
                *message = LocalMsg(u"ErrorNoUserRec"_s);
            return false;
        }
        user.close();
        const QString query = RightsQuery(gUser.GrpID, programId);
        platform::Recordset row = menu->openRecordset(query);
        if (row.eof()) {
            // With no rights row, the message is the query text itself, so the missing group and
            // program pair can be seen.
            if (message)
                *message = query;
            return false;
        }
        // Only an exact "N" refuses to run; an empty value or "n" still runs here, while ChkRight
        // asks for "Y" in either case.
        if (row.text(u"RFlag"_s) == u"N") {
            if (message)
                *message = LocalMsg(u"ErrorNoRunRight"_s);
            return false;
        }
        ProgramRights granted;
        granted.run = true;
        // Command flags are case-sensitive: "y" refuses.
        granted.add = row.text(u"AFlag"_s) == u"Y";
        granted.remove = row.text(u"DFlag"_s) == u"Y";
        granted.update = row.text(u"UFlag"_s) == u"Y";
        granted.query = row.text(u"QFlag"_s) == u"Y";
        granted.print = row.text(u"PFlag"_s) == u"Y";
        row.close();
        if (rights)
            *rights = granted;
        if (message)
            message->clear();
        return true;
    });
}

bool ChkRight(const QString& grpId, const QString& programId)
{
    return Reported(u"ChkRight"_s, false, [&] {
        if (gUser.GrpID == SuperUserID && gUser.UserID == SuperUserID)
            return true;
        // This reads the shared connection, not the menu connection that SetRight opens.
        platform::Recordset rs = gCnn().openRecordset(RightsQuery(grpId, programId));
        // A missing row or any flag other than y or Y refuses.
        return !rs.eof() && rs.text(u"RFlag"_s).toUpper() == u"Y";
    });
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
        // A tag such as "bin/ABC01.exe" gives the program "ABC01".
        const QString program = QFileInfo(tag).completeBaseName();
        // Items the group may run are left as they are and are never re-enabled here.
        if (!ChkRight(gUser.GrpID, program))
            item->setProperty("enabled", false);
    }
}

bool EXEChkFlag(
    const QString& grpId, const QString& programId, const QString& menuCntStr, const QString& flag)
{
    return Reported(u"EXEChkFlag"_s, false, [&] {
        // The group comes from the argument, but the user is checked against the global gUser.
        if (grpId == SuperUserID && gUser.UserID == SuperUserID)
            return true;
        std::unique_ptr<platform::Connection> menu;
        // A failed connection gives false without any message.
        if (!ConnectADO(menuCntStr, menu))
            return false;
        platform::Recordset rs = menu->openRecordset(RightsQuery(grpId, programId));
        if (rs.eof())
            return false;
        const QString f = flag.toUpper();
        QString column;
        // A, D, U, Q and P read their own flag column, and B, AA, AP, BA and BP all read PFlag;
        // any other flag gives false. Lower case is accepted because of toUpper.
        if (f == u"A" || f == u"D" || f == u"U" || f == u"Q" || f == u"P")
            column = f + u"Flag"_s;
        else if (f == u"B" || f == u"AA" || f == u"AP" || f == u"BA" || f == u"BP")
            column = u"PFlag"_s;
        else
            return false;
        return rs.text(column).toUpper() == u"Y";
    });
}

bool UpdUserPwd(const QString& password, const QString& userId)
{
    // The password is scrambled before it is quoted, and PwdUpdDate takes the dialect's
    // server-time function.
    const QString sql = u"UPDATE "_s + u"ZM_User"_s + u" SET UserPwd = "_s
        + SqlStrClean(ScramblePwd(password)) + u" , PwdUpdDate = "_s + gDialect.NowFunc
        + u" WHERE UserID = "_s + SqlStr(userId);
    // The operation name carries the full statement.
    return Reported(u"UpdUserPwd"_s + CrLf + u"SQL: "_s + sql, false, [&] {
        gCnn().execute(sql);
        return true;
    });
}
