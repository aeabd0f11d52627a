/*
 * Stores, selects and lists connection profiles in the per-user settings store, keeping each
 * password apart from its connection text and scrambled with the current scrambler key. The key
 * has to be chosen through useSuiteScramblerKey before setProfile, because Encrypt uses whatever
 * ScramblerKey returns at that moment. listProfiles only reads what is stored and never
 * unscrambles anything.
 */
#include "tools/Profiles.h"

#include "app/Global.h"
#include "platform/Database.h"
#include "util/Scrambler.h"
#include "util/SettingsKeys.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace zmmenu {

QString defaultParamFile()
{
    // cleanPath folds the "..": a program folder /s/EXE gives /s/DAT followed by the settings file
    // name.
    return QDir::cleanPath(ProgramFolder() + u"/../DAT/"_s + settings::ParamFileName);
}

void useSuiteScramblerKey(const QString& paramFile)
{
    // As the programs do at start: an empty key means the built-in one.
    SetScramblerKey(paramFile.isEmpty() ? QString() : ReadIni(paramFile, settings::PwdKey));
}

void setProfile(const QString& key, const QString& connectionText, const QString& password)
{
    if (key.trimmed().isEmpty())
        platform::raise(platform::ErrInvalidCall, u"The profile key is empty"_s);
    if (connectionText.trimmed().isEmpty())
        platform::raise(platform::ErrInvalidCall, u"The connection text is empty"_s);
    // maskPassword changes a text only when it finds a password clause to mask, so any difference
    // means the text holds one. All checks run before the first save, so a refused call stores
    // nothing.
    if (platform::maskPassword(connectionText) != connectionText)
        platform::raise(platform::ErrInvalidCall,
            u"The connection text carries a password: leave it out and give it with --password"_s);
    // The scrambler gives back only what survives the code page unchanged.
    for (const QChar c : password) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            platform::raise(
                platform::ErrInvalidCall, u"A database password may hold printable ASCII characters only"_s);
    }
    settings::save(settings::ADOCntStr, key, connectionText);
    settings::save(settings::DBPWD, key, Encrypt(password, ScramblerKey()));
}

void useProfile(const QString& key)
{
    if (settings::get(settings::ADOCntStr, key).isEmpty())
        platform::raise(
            platform::ErrInvalidCall, u"No connection text stored for profile '"_s + key + u"'"_s);
    settings::save(settings::APID, key);
}

QList<ProfileInfo> listProfiles()
{
    const QStringList keys = settings::keys(settings::ADOCntStr);
    const QString current = settings::get(settings::APID);
    QList<ProfileInfo> profiles;
    for (const QString& key : keys) {
        ProfileInfo info;
        info.key = key;
        info.maskedText = platform::maskPassword(settings::get(settings::ADOCntStr, key));
        // hasPassword only looks at whether DBPWD holds anything; a profile stored without
        // --password has an empty DBPWD value and lists as having none.
        info.hasPassword = !settings::get(settings::DBPWD, key).isEmpty();
        info.current = key == current;
        profiles.append(info);
    }
    return profiles;
}

} // namespace zmmenu
