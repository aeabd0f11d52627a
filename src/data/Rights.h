#pragma once

#include <QString>

class QObject;

inline const QString SuperUserID = QStringLiteral("ZMNOX");

// Takes over the main menu's hand-over, checks the user and the group's
// rights for programId and hides the buttons of window that the rights
// exclude. False: *message holds the reason.
bool SetRight(const QString& programId, QString* message, QObject* window = nullptr);

bool ChkRight(const QString& grpId, const QString& programId);
// Disables the window's "menu…" actions whose program (the action's "tag"
// property) the current group may not run.
void EnableMenu(QObject* window);
bool EXEChkFlag(const QString& grpId, const QString& programId, const QString& menuCntStr, const QString& flag);
bool UpdUserPwd(const QString& password, const QString& userId);

// The rights query of one group and program.
QString RightsQuery(const QString& grpId, const QString& programId);
