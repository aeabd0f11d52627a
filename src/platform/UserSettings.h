#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The per-user settings store: text values under (application, section, key),
// kept in one INI file per user under $XDG_CONFIG_HOME (default ~/.config),
// shared by every program of the suite and the suite menu.
namespace platform {

QString userSettingsFile();
QString GetSetting(
    const QString& app, const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// One value of the store, for SaveSettings.
struct SettingValue
{
    QString app;
    QString section;
    QString key;
    QString value;
};
// Several values in one write of the store.
void SaveSettings(const QList<SettingValue>& values);
// The same write on a thread of its own, so that start-up need not wait for
// the disk. Every later use of the store in this process waits for it first,
// and so does FinishSettingsWrites.
void SaveSettingsInBackground(const QList<SettingValue>& values);
void FinishSettingsWrites();
void DeleteSetting(const QString& app, const QString& section, const QString& key);
// The keys stored under (application, section).
QStringList SettingKeys(const QString& app, const QString& section);

// The registry stand-in, a second file beside the store. Keys must exist
// (createKey) before values can be written, as with the real registry.
enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine, Users };
namespace registry {
QString file();
bool createKey(RegRoot root, const QString& subkey);
bool keyExists(RegRoot root, const QString& subkey);
// value: int (DWORD), QString (string) or QByteArray (binary).
bool setValue(RegRoot root, const QString& subkey, const QString& name, const QVariant& value);
QVariant value(RegRoot root, const QString& subkey, const QString& name);
bool removeValue(RegRoot root, const QString& subkey, const QString& name);
} // namespace registry

} // namespace platform
