/*
 * Keeps per-user text settings, and a registry-like key store, in two INI files under the user's
 * config directory. Each access opens its own QSettings on the file. Names pass through part(), so
 * every app, section and key stays one level deep. Registry keys are folded to upper case under a
 * root name. Settings writes end in closeStore, which syncs the file and limits it to its owner.
 * One process-wide PendingWrite holds a background save, and every settings read or write calls
 * FinishSettingsWrites first, so it sees that save.
 */
#include "platform/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <future>
#include <mutex>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QString configDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/zmsuite"_s;
}

// '/' would open a further level in QSettings; keep each name one level.
QString part(QString name)
{
    // For example, the app "a/b" with section "c" gives the group "a_b/c", not three levels.
    return name.replace(u'/', u'_').replace(u'\\', u'_');
}

QString group(const QString& app, const QString& section)
{
    return part(app) + u'/' + part(section);
}

QString path(const QString& app, const QString& section, const QString& key)
{
    return group(app, section) + u'/' + part(key);
}

QSettings openStore(const QString& file)
{
    // The file's directory is created first, so the first write on a fresh account has somewhere
    // to go.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return QSettings(file, QSettings::IniFormat);
}

// The store holds the hand-over and scrambled passwords: its owner alone
// may read it.
void closeStore(QSettings& store)
{
    store.sync();
    // The permissions are set after sync, so they apply to the file as it was just written.
    QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void writeValues(const QString& file, const QList<SettingValue>& values)
{
    QSettings store = openStore(file);
    for (const SettingValue& entry : values)
        store.setValue(path(entry.app, entry.section, entry.key), entry.value);
    closeStore(store);
}

// The write still under way on its thread, if any.
struct PendingWrite
{
    std::mutex mutex;
    std::future<void> write;

    // The future is taken out under the lock and waited on outside it, so the mutex is never held
    // while a write runs. A second call finds an invalid future and returns at once.
    void finish()
    {
        std::future<void> running;
        {
            const std::lock_guard lock(mutex);
            running = std::move(write);
        }
        if (running.valid())
            running.wait();
    }
    // The process does not end in the middle of a write.
    ~PendingWrite() { finish(); }
};

PendingWrite& pending()
{
    // A function-local static is built on first use and destroyed at exit, where its destructor
    // waits for any write still running.
    static PendingWrite write;
    return write;
}

QString rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return u"HKEY_CLASSES_ROOT"_s;
    case RegRoot::CurrentUser:
        return u"HKEY_CURRENT_USER"_s;
    case RegRoot::LocalMachine:
        return u"HKEY_LOCAL_MACHINE"_s;
    case RegRoot::Users:
        return u"HKEY_USERS"_s;
    }
    // Reached only for a value outside the enumeration, which gives an empty root name.
    return {};
}

// Registry key names ignore case; the file keeps them in upper case.
QString keyGroup(RegRoot root, const QString& subkey)
{
    // Both separators become '|'. For example, "Software\App" under CurrentUser gives the
    // single-level group "HKEY_CURRENT_USER|SOFTWARE|APP".
    QString key = subkey.toUpper();
    key.replace(u'\\', u'|').replace(u'/', u'|');
    return rootName(root) + u'|' + key;
}

} // namespace

QString userSettingsFile()
{
    return configDir() + u"/settings.ini"_s;
}

QString GetSetting(
    const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    FinishSettingsWrites();
    QSettings store = openStore(userSettingsFile());
    return store.value(path(app, section, key), defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    SaveSettings({{app, section, key, value}});
}

void SaveSettings(const QList<SettingValue>& values)
{
    FinishSettingsWrites();
    writeValues(userSettingsFile(), values);
}

void SaveSettingsInBackground(const QList<SettingValue>& values)
{
    // An earlier background write is finished before a new one starts, so the writes follow one
    // another on the file instead of overlapping.
    FinishSettingsWrites();
    const std::lock_guard lock(pending().mutex);
    // std::async copies the file name and the values into the task, so the caller's list may go
    // away before the write ends.
    pending().write = std::async(std::launch::async, writeValues, userSettingsFile(), values);
}

void FinishSettingsWrites()
{
    pending().finish();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    FinishSettingsWrites();
    QSettings store = openStore(userSettingsFile());
    store.remove(path(app, section, key));
    closeStore(store);
}

QStringList SettingKeys(const QString& app, const QString& section)
{
    FinishSettingsWrites();
    QSettings store = openStore(userSettingsFile());
    // childKeys lists only the keys directly in the group, so an unknown app or section gives an
    // empty list.
    store.beginGroup(group(app, section));
    return store.childKeys();
}

namespace registry {

QString file()
{
    return configDir() + u"/registry.ini"_s;
}

bool createKey(RegRoot root, const QString& subkey)
{
    // A subkey of spaces only is refused, as well as an empty one, before anything is written.
    if (subkey.trimmed().isEmpty())
        return false;
    QSettings store = openStore(file());
    // A key exists when its group holds the marker entry ".key". keyExists tests for this marker,
    // and values are kept beside it in the same group.
    store.setValue(keyGroup(root, subkey) + u"/.key"_s, true);
    store.sync();
    return store.status() == QSettings::NoError;
}

bool keyExists(RegRoot root, const QString& subkey)
{
    QSettings store = openStore(file());
    return store.contains(keyGroup(root, subkey) + u"/.key"_s);
}

bool setValue(RegRoot root, const QString& subkey, const QString& name, const QVariant& value)
{
    if (!keyExists(root, subkey))
        return false;
    // Only int, QString and QByteArray pass. Any other type, an invalid QVariant included, returns
    // false without writing.
    const int type = value.metaType().id();
    if (type != QMetaType::Int && type != QMetaType::QString && type != QMetaType::QByteArray)
        return false;
    QSettings store = openStore(file());
    // Value names are upper-cased like keys, so "Path" and "PATH" are the same value.
    store.setValue(keyGroup(root, subkey) + u'/' + name.toUpper(), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

QVariant value(RegRoot root, const QString& subkey, const QString& name)
{
    QSettings store = openStore(file());
    return store.value(keyGroup(root, subkey) + u'/' + name.toUpper());
}

bool removeValue(RegRoot root, const QString& subkey, const QString& name)
{
    if (!keyExists(root, subkey))
        return false;
    QSettings store = openStore(file());
    const QString key = keyGroup(root, subkey) + u'/' + name.toUpper();
    // A missing value reports false; QSettings::remove would silently do nothing.
    if (!store.contains(key))
        return false;
    store.remove(key);
    store.sync();
    return true;
}

} // namespace registry
} // namespace platform
