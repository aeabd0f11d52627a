/*
 * Builds a demo folder tree for the suite: EXE, DAT and LOG under the given folder, a copy of the
 * program at exePath as EXE/MQ724, a freshly built message catalogue, and a parameter file seeded
 * with defaults. makeDemoTree can run again over an existing tree. The program copy is replaced,
 * the catalogue is rebuilt every time, and parameter keys already present are left alone, with
 * only the keys actually written counted in paramKeysWritten.
 */
#include "tools/DemoTree.h"

#include "platform/Error.h"
#include "platform/PrivateProfile.h"
#include "tools/SchemaSetup.h"
#include "util/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zmmenu {
namespace {

void copyProgram(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.isFile())
        platform::raise(platform::ErrFileNotFound, u"No program at "_s + from);
    // When source and target are the same file, even through a different path, the function
    // returns here; otherwise the remove below would delete the program before the copy.
    if (source.canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return;
    QFile::remove(to);
    if (!QFile::copy(from, to))
        platform::raise(platform::ErrPathNotFound, u"Cannot copy "_s + from + u" to "_s + to);
    // Execute permission is added for owner, group and others on top of whatever the copy has.
    QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

struct ParamDefault
{
    settings::IniKey key;
    QString value;
};

} // namespace

DemoTreeResult makeDemoTree(const QString& dir, const QString& sqlDir, const QString& exePath)
{
    // The folder is made absolute, so the returned paths do not depend on the current directory.
    const QDir top(QDir(dir).absolutePath());
    for (const QString& folder : {u"EXE"_s, u"DAT"_s, u"LOG"_s}) {
        if (!top.mkpath(folder))
            platform::raise(platform::ErrPathNotFound, u"Cannot create "_s + top.filePath(folder));
    }

    DemoTreeResult result;
    result.exeFile = top.filePath(u"EXE/MQ724"_s);
    copyProgram(exePath, result.exeFile);

    // The catalogue is program data: always rebuilt from the script.
    result.msgFile = top.filePath(u"EXE/"_s + settings::ZMMSG.fallback);
    if (QFileInfo::exists(result.msgFile) && !QFile::remove(result.msgFile))
        platform::raise(platform::ErrPathNotFound, u"Cannot replace "_s + result.msgFile);
    // This builds the catalogue schema in the new file through an SQLite connection text that
    // points at it.
    initDatabase(u"Provider=SQLite;Data Source="_s + result.msgFile, Schema::Zmmsg, sqlDir, false);

    result.paramFile = top.filePath(u"DAT/"_s + settings::ParamFileName);
    // The demo company's names; the other keys as the programs read them when empty.
    const ParamDefault defaults[] = {
        {settings::CustName, u"示範實業股份有限公司"_s},
        {settings::CorpName, u"示範實業"_s},
        {settings::Calendar, settings::Calendar.fallback.toString()},
        {settings::DateSep, settings::DateSep.fallback.toString()},
        {settings::LogoFile, QStringLiteral("")},
        {settings::ZMMSG, settings::ZMMSG.fallback.toString()},
    };
    const QString missing = u"\x01"_s; // no real value reads as this
    for (const ParamDefault& param : defaults) {
        const QString section = param.key.section.toString();
        const QString key = param.key.key.toString();
        // Any value other than the sentinel, an empty one included, means the key is already set,
        // and it is left as it is.
        if (platform::profile::getString(result.paramFile, section, key, missing) != missing)
            continue;
        if (!platform::profile::writeString(result.paramFile, section, key, param.value))
            platform::raise(platform::ErrPathNotFound, u"Cannot write "_s + result.paramFile);
        ++result.paramKeysWritten;
    }
    return result;
}

} // namespace zmmenu
