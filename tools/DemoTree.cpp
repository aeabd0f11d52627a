#include "tools/DemoTree.h"

#include "platform/Error.h"
#include "platform/PrivateProfile.h"
#include "tools/SchemaSetup.h"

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
    if (source.canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return;
    QFile::remove(to);
    if (!QFile::copy(from, to))
        platform::raise(platform::ErrPathNotFound, u"Cannot copy "_s + from + u" to "_s + to);
    QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

struct ParamDefault
{
    QString key;
    QString value;
};

} // namespace

DemoTreeResult makeDemoTree(const QString& dir, const QString& sqlDir, const QString& exePath)
{
    const QDir top(QDir(dir).absolutePath());
    for (const QString& folder : {u"EXE"_s, u"DAT"_s, u"LOG"_s}) {
        if (!top.mkpath(folder))
            platform::raise(platform::ErrPathNotFound, u"Cannot create "_s + top.filePath(folder));
    }

    DemoTreeResult result;
    result.exeFile = top.filePath(u"EXE/MQ724"_s);
    copyProgram(exePath, result.exeFile);

    // The catalogue is program data: always rebuilt from the script.
    result.msgFile = top.filePath(u"EXE/ZMMSG.MDB"_s);
    if (QFileInfo::exists(result.msgFile) && !QFile::remove(result.msgFile))
        platform::raise(platform::ErrPathNotFound, u"Cannot replace "_s + result.msgFile);
    initDatabase(u"Provider=SQLite;Data Source="_s + result.msgFile, Schema::Zmmsg, sqlDir, false);

    result.paramFile = top.filePath(u"DAT/ZMPARAM.INI"_s);
    const ParamDefault defaults[] = {
        {u"CustName"_s, u"示範實業股份有限公司"_s},
        {u"CorpName"_s, u"示範實業"_s},
        {u"Calendar"_s, u"YYYY/MM/DD"_s},
        {u"DateSep"_s, u"/"_s},
        {u"LogoFile"_s, QStringLiteral("")},
        {u"ZMMSG"_s, u"ZMMSG.MDB"_s},
    };
    const QString missing = u"\x01"_s; // no real value reads as this
    for (const ParamDefault& param : defaults) {
        if (platform::profile::getString(result.paramFile, u"PARAM"_s, param.key, missing) != missing)
            continue;
        if (!platform::profile::writeString(result.paramFile, u"PARAM"_s, param.key, param.value))
            platform::raise(platform::ErrPathNotFound, u"Cannot write "_s + result.paramFile);
        ++result.paramKeysWritten;
    }
    return result;
}

} // namespace zmmenu
