#pragma once

#include <QString>
#include <QStringList>

class QObject;

inline const QString SuperUserID = QStringLiteral("ZMNOX");

// A group's rights for one program, from its ZM_Right row: a command is
// allowed only by exactly "Y"; running is refused only by "N".
struct ProgramRights
{
    bool run = false;
    bool add = false;
    bool query = false; // query and browse
    bool update = false;
    bool remove = false;
    bool print = false;

    static ProgramRights all();
    // The supplier window's command buttons these rights leave out, for the
    // window to hide.
    QStringList refusedButtons() const;
};

// Takes over the main menu's hand-over and checks the user and the group's
// rights for programId. True: *rights holds what the group may do (all of
// it in the development host). False: *message holds the reason.
bool SetRight(const QString& programId, QString* message, ProgramRights* rights = nullptr);

bool ChkRight(const QString& grpId, const QString& programId);
// Disables the window's "menu…" actions whose program (the action's "tag"
// property) the current group may not run.
void EnableMenu(QObject* window);
bool EXEChkFlag(
    const QString& grpId, const QString& programId, const QString& menuCntStr, const QString& flag);
bool UpdUserPwd(const QString& password, const QString& userId);

// The rights query of one group and program.
QString RightsQuery(const QString& grpId, const QString& programId);
