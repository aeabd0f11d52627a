/*
 * Implements the menu database's account commands by building SQL text for a platform::Connection.
 * addGroup, addUser and setRight update the row when its key already exists and insert one
 * otherwise, reporting which through Saved. Every ID and name is trimmed and length-checked
 * against the column sizes before any statement runs, and every text value is quoted through
 * SqlStr. Passwords are stored only in ScramblePwd form, so login scrambles the input, compares it
 * with UserPwd and, on a match, fills gUser and writes the hand-over settings.
 */
#include "tools/Accounts.h"

#include "util/ProgramRecords.h"
#include "util/Scrambler.h"
#include "util/SettingsKeys.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

namespace zmmenu {
namespace {

// Column sizes of the menu tables.
constexpr int IdLength = 20;
constexpr int ProgIdLength = 30;
constexpr int NameLength = 60;
constexpr int PasswordLength = 25; // four hex digits per character in UserPwd(100)

// The value is trimmed first, and the length is checked on the trimmed text, so "  x  " counts as
// one character. An empty value raises only when required.
QString checked(const QString& value, const QString& what, int maxLength, bool required = true)
{
    const QString text = value.trimmed();
    if (required && text.isEmpty())
        platform::raise(platform::ErrInvalidCall, what + u" is empty"_s);
    if (text.size() > maxLength)
        platform::raise(
            platform::ErrInvalidCall, u"%1 is longer than %2 characters"_s.arg(what).arg(maxLength));
    return text;
}

// The password is not trimmed: blanks are part of it, and an empty password is allowed.
QString checkedPassword(const QString& password)
{
    if (password.size() > PasswordLength)
        platform::raise(
            platform::ErrInvalidCall, u"The password is longer than %1 characters"_s.arg(PasswordLength));
    return password;
}

QString nowFunc(const platform::Connection& menu)
{
    switch (menu.backend()) {
    case platform::Backend::SQLite:
        // SQLite gets local time in the form YYYY/MM/DD HH:MM:SS, PostgreSQL uses now(), and any
        // other backend uses standard CURRENT_TIMESTAMP.
        return u"strftime('%Y/%m/%d %H:%M:%S','now','localtime')"_s;
    case platform::Backend::PostgreSQL:
        return u"now()"_s;
    default:
        return u"CURRENT_TIMESTAMP"_s;
    }
}

bool exists(platform::Connection& menu, const QString& sql)
{
    // This is true when the query returns at least one row.
    return !menu.openRecordset(sql).eof();
}

bool groupExists(platform::Connection& menu, const QString& grpId)
{
    return exists(menu, u"SELECT GrpID FROM ZM_Group WHERE GrpID = "_s + SqlStr(grpId));
}

bool userExists(platform::Connection& menu, const QString& userId)
{
    return exists(menu, u"SELECT UserID FROM ZM_User WHERE UserID = "_s + SqlStr(userId));
}

QString yn(bool allowed)
{
    return allowed ? u"'Y'"_s : u"'N'"_s;
}

} // namespace

Saved addGroup(platform::Connection& menu, const QString& grpId, const QString& grpName)
{
    const QString id = checked(grpId, u"The group ID"_s, IdLength);
    const QString name = checked(grpName, u"The group name"_s, NameLength, false);
    // For an existing group only the name changes; the ID is the key.
    if (groupExists(menu, id)) {
        menu.execute(u"UPDATE ZM_Group SET GrpName = "_s + SqlStr(name) + u" WHERE GrpID = "_s + SqlStr(id));
        return Saved::Updated;
    }
    menu.execute(
        u"INSERT INTO ZM_Group (GrpID, GrpName) VALUES ("_s + SqlStr(id) + u", "_s + SqlStr(name) + u")"_s);
    return Saved::Added;
}

Saved addUser(platform::Connection& menu, const QString& userId, const QString& userName,
    const QString& grpId, const QString& password)
{
    const QString id = checked(userId, u"The user ID"_s, IdLength);
    const QString name = checked(userName, u"The user name"_s, NameLength, false);
    const QString group = checked(grpId, u"The group ID"_s, IdLength);
    // The password is checked and scrambled before any query, so an overlong password raises
    // without touching the database.
    const QString scrambled = ScramblePwd(checkedPassword(password));
    // The group must exist; the check raises before ZM_User is read or written.
    if (!groupExists(menu, group))
        platform::raise(platform::ErrInvalidCall, u"No group "_s + group + u": add it first"_s);
    if (userExists(menu, id)) {
        // PwdUpdDate is set on both update and insert, while FileDate is set only when the row is
        // inserted.
        menu.execute(u"UPDATE ZM_User SET UserName = "_s + SqlStr(name) + u", GrpID = "_s + SqlStr(group)
            + u", UserPwd = "_s + SqlStr(scrambled) + u", PwdUpdDate = "_s + nowFunc(menu)
            + u" WHERE UserID = "_s + SqlStr(id));
        return Saved::Updated;
    }
    menu.execute(u"INSERT INTO ZM_User (UserID, UserName, UserPwd, PwdUpdDate, GrpID, FileDate) VALUES ("_s
        + SqlStr(id) + u", "_s + SqlStr(name) + u", "_s + SqlStr(scrambled) + u", "_s + nowFunc(menu)
        + u", "_s + SqlStr(group) + u", "_s + nowFunc(menu) + u")"_s);
    return Saved::Added;
}

void setUserPassword(platform::Connection& menu, const QString& userId, const QString& password)
{
    const QString id = checked(userId, u"The user ID"_s, IdLength);
    const QString scrambled = ScramblePwd(checkedPassword(password));
    const int changed = menu.execute(u"UPDATE ZM_User SET UserPwd = "_s + SqlStr(scrambled)
        + u", PwdUpdDate = "_s + nowFunc(menu) + u" WHERE UserID = "_s + SqlStr(id));
    // execute's count of 0 means no row had this UserID, and that raises.
    if (changed == 0)
        platform::raise(platform::ErrInvalidCall, u"No user "_s + id);
}

ProgramRights parseRightFlags(const QString& letters)
{
    ProgramRights flags;
    // toUpper makes 'r' the same as 'R'. A repeated letter just sets its flag again, and any other
    // character, a blank included, raises.
    for (const QChar c : letters.toUpper()) {
        switch (c.unicode()) {
        case u'R':
            flags.run = true;
            break;
        case u'A':
            flags.add = true;
            break;
        case u'Q':
            flags.query = true;
            break;
        case u'U':
            flags.update = true;
            break;
        case u'D':
            flags.remove = true;
            break;
        case u'P':
            flags.print = true;
            break;
        default:
            platform::raise(
                platform::ErrInvalidCall, u"Unknown right '%1': use the letters R A Q U D P"_s.arg(c));
        }
    }
    return flags;
}

Saved setRight(
    platform::Connection& menu, const QString& grpId, const QString& progId, const ProgramRights& flags)
{
    const QString group = checked(grpId, u"The group ID"_s, IdLength);
    const QString prog = checked(progId, u"The program ID"_s, ProgIdLength);
    if (!groupExists(menu, group))
        platform::raise(platform::ErrInvalidCall, u"No group "_s + group + u": add it first"_s);
    // The same WHERE clause serves both the existence test and the update, since a right is keyed
    // by the group and program pair.
    const QString where = u" WHERE GrpID = "_s + SqlStr(group) + u" AND ProgID = "_s + SqlStr(prog);
    if (exists(menu, u"SELECT GrpID FROM ZM_Right"_s + where)) {
        menu.execute(u"UPDATE ZM_Right SET RFlag = "_s + yn(flags.run) + u", AFlag = "_s + yn(flags.add)
            + u", QFlag = "_s + yn(flags.query) + u", UFlag = "_s + yn(flags.update) + u", DFlag = "_s
            + yn(flags.remove) + u", PFlag = "_s + yn(flags.print) + where);
        return Saved::Updated;
    }
    menu.execute(u"INSERT INTO ZM_Right (GrpID, ProgID, RFlag, AFlag, QFlag, UFlag, DFlag, PFlag) VALUES ("_s
        + SqlStr(group) + u", "_s + SqlStr(prog) + u", "_s + yn(flags.run) + u", "_s + yn(flags.add) + u", "_s
        + yn(flags.query) + u", "_s + yn(flags.update) + u", "_s + yn(flags.remove) + u", "_s
        + yn(flags.print) + u")"_s);
    return Saved::Added;
}

QList<UserInfo> listUsers(platform::Connection& menu)
{
    QList<UserInfo> users;
    platform::Recordset rs
        = menu.openRecordset(u"SELECT UserID, UserName, GrpID, PwdUpdDate FROM ZM_User ORDER BY UserID"_s);
    for (; !rs.eof(); rs.moveNext())
        users.append(
            {rs.text(u"UserID"_s), rs.text(u"UserName"_s), rs.text(u"GrpID"_s), rs.text(u"PwdUpdDate"_s)});
    return users;
}

bool login(const QString& menuText, const QString& userId, const QString& password, QString* message)
{
    platform::Connection menu;
    menu.open(menuText);
    const QString id = userId.trimmed();
    platform::Recordset rs
        = menu.openRecordset(u"SELECT UserPwd, GrpID FROM ZM_User WHERE UserID = "_s + SqlStr(id));
    // An empty ID and an ID with no row get the same message.
    if (id.isEmpty() || rs.eof()) {
        *message = u"Unknown user "_s + id;
        return false;
    }
    // The comparison uses the scrambled form under the current ScramblerKey, so after a key change
    // the stored passwords no longer match.
    if (rs.text(u"UserPwd"_s) != ScramblePwd(password)) {
        *message = u"Wrong password for "_s + id;
        return false;
    }
    // gUser is changed only after both checks pass.
    gUser.UserID = id;
    gUser.GrpID = rs.text(u"GrpID"_s);
    gUser.MenuCntStr = menuText;
    writeHandOver();
    message->clear();
    return true;
}

void writeHandOver()
{
    // The three entries are saved in this order: the menu connection text, the group, then the
    // user.
    settings::save(settings::ZMMENUCNTSTR, gUser.MenuCntStr);
    settings::save(settings::GrpID, gUser.GrpID);
    settings::save(settings::UserID, gUser.UserID);
}

} // namespace zmmenu
