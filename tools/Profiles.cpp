#include "tools/Profiles.h"

#include "app/Global.h"
#include "platform/Database.h"
#include "platform/UserSettings.h"
#include "util/Scrambler.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace zmmenu {

QString defaultParamFile()
{
    return QDir::cleanPath(ProgramFolder() + u"/../DAT/ZMPARAM.INI"_s);
}

void useSuiteScramblerKey(const QString& paramFile)
{
    // As the programs do at start: an empty key means the built-in one.
    SetScramblerKey(paramFile.isEmpty() ? QString() : ReadIni(paramFile, u"PARAM"_s, u"PwdKey"_s));
}

void setProfile(const QString& key, const QString& connectionText, const QString& password)
{
    if (key.trimmed().isEmpty())
        platform::raise(platform::ErrInvalidCall, u"The profile key is empty"_s);
    if (connectionText.trimmed().isEmpty())
        platform::raise(platform::ErrInvalidCall, u"The connection text is empty"_s);
    if (platform::maskPassword(connectionText) != connectionText)
        platform::raise(platform::ErrInvalidCall,
            u"The connection text carries a password: leave it out and give it with --password"_s);
    // The scrambler gives back only what survives the code page unchanged.
    for (const QChar c : password) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            platform::raise(
                platform::ErrInvalidCall, u"A database password may hold printable ASCII characters only"_s);
    }
    platform::SaveSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key, connectionText);
    platform::SaveSetting(u"ZM_NOX"_s, u"DBPWD"_s, key, Encrypt(password, ScramblerKey()));
}

void useProfile(const QString& key)
{
    if (platform::GetSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key).isEmpty())
        platform::raise(
            platform::ErrInvalidCall, u"No connection text stored for profile '"_s + key + u"'"_s);
    platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"APID"_s, key);
}

QList<ProfileInfo> listProfiles()
{
    // The store offers no key listing; its file is read directly.
    QSettings store(platform::userSettingsFile(), QSettings::IniFormat);
    store.beginGroup(u"ZM_NOX/ADOCntStr"_s);
    const QStringList keys = store.childKeys();
    store.endGroup();

    const QString current = platform::GetSetting(u"SYS"_s, u"ZM"_s, u"APID"_s);
    QList<ProfileInfo> profiles;
    for (const QString& key : keys) {
        ProfileInfo info;
        info.key = key;
        info.maskedText = platform::maskPassword(platform::GetSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key));
        info.hasPassword = !platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, key).isEmpty();
        info.current = key == current;
        profiles.append(info);
    }
    return profiles;
}

} // namespace zmmenu
