#pragma once

#include "data/Rights.h"
#include "platform/Database.h"

#include <QList>
#include <QString>

// Users, groups and program rights in the suite menu's database (ZM_User,
// ZM_Group, ZM_Right), and the log-in that hands a user over to a program.
// Every failure is raised as a platform::AppError.
namespace zmmenu {

enum class Saved { Added, Updated };

Saved addGroup(platform::Connection& menu, const QString& grpId, const QString& grpName);
// An existing user gets the new name, group and password.
Saved addUser(platform::Connection& menu, const QString& userId, const QString& userName,
    const QString& grpId, const QString& password);
void setUserPassword(platform::Connection& menu, const QString& userId, const QString& password);

// One right per letter of "RAQUDP" (run, add, query, update, delete, print):
// a letter present allows, a letter absent refuses. Letters ignore case.
ProgramRights parseRightFlags(const QString& letters);
Saved setRight(
    platform::Connection& menu, const QString& grpId, const QString& progId, const ProgramRights& flags);

struct UserInfo
{
    QString userId;
    QString userName;
    QString grpId;
    QString pwdUpdDate;
};
QList<UserInfo> listUsers(platform::Connection& menu);

// Checks the user and password against the menu database at menuText. On
// success gUser holds the user, the group and menuText, and the hand-over
// for the next program is written; otherwise *message says why and nothing
// is written.
bool login(const QString& menuText, const QString& userId, const QString& password, QString* message);

// The three hand-over entries a program of the suite takes over at start,
// written from gUser in the order SetIDRun writes them.
void writeHandOver();

} // namespace zmmenu
