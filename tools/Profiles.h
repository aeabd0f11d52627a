#pragma once

#include <QList>
#include <QString>

// Connection profiles in the per-user settings store, as the suite menu
// leaves them for its programs: ("ZM_NOX", "ADOCntStr", key) the connection
// text without password, ("ZM_NOX", "DBPWD", key) the scrambled password,
// ("SYS", "ZM", "APID") the profile in use.
namespace zmmenu {

// ZMPARAM.INI of the suite the tool belongs to: ../DAT beside its folder.
QString defaultParamFile();

// Makes the scrambler use the suite's key: "PARAM" / "PwdKey" of the
// settings file, or the built-in key when that is empty or missing.
void useSuiteScramblerKey(const QString& paramFile);

// Raises when the text carries a password clause of its own: the password
// belongs in DBPWD, scrambled, never in the clear text.
void setProfile(const QString& key, const QString& connectionText, const QString& password);
void useProfile(const QString& key);

struct ProfileInfo
{
    QString key;
    QString maskedText;
    bool hasPassword = false;
    bool current = false;
};
QList<ProfileInfo> listProfiles();

} // namespace zmmenu
