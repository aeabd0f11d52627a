#include "app/Global.h"

#include "app/ErrorReport.h"
#include "platform/Os.h"
#include "platform/PrivateProfile.h"
#include "util/Scrambler.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

ProgramIdentity& programIdentity()
{
    static ProgramIdentity identity = [] {
        ProgramIdentity id;
        id.modulePath = platform::moduleFileName();
        id.folder = platform::programFolder();
        id.exeName = QFileInfo(id.modulePath).completeBaseName();
        id.devHostName = QStringLiteral(MQ724_DEV_HOST_NAME);
        return id;
    }();
    return identity;
}

QString ProgramFolder()
{
    return programIdentity().folder;
}

QString ExeName()
{
    return programIdentity().exeName;
}

void InitGlobal(const QString& iniName, const QString& folder)
{
    try {
        QDir::setCurrent(ProgramFolder());
        const QString fileName = iniName.isEmpty() ? u"ZMPARAM.INI"_s : iniName;
        if (folder.isEmpty()) {
            const QString top = ProgramFolder();
            gGlobal.ParamFile = QDir::cleanPath(top + u"/../DAT/"_s + fileName);
            gGlobal.LogFile = QDir::cleanPath(top + u"/../LOG/"_s + ExeName() + u".LOG"_s);
            gGlobal.ErrFile = QDir::cleanPath(top + u"/../LOG/"_s + ExeName() + u".ERR"_s);
        } else {
            gGlobal.ParamFile = QDir::cleanPath(folder + u'/' + fileName);
            gGlobal.LogFile = QDir::cleanPath(folder + u'/' + ExeName() + u".LOG"_s);
            gGlobal.ErrFile = QDir::cleanPath(folder + u'/' + ExeName() + u".ERR"_s);
        }
        ClearBigLog(100);
        ClearBigErr(100);

        gGlobal.CustName = ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"CustName"_s);
        gGlobal.CorpName = ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"CorpName"_s);
        gGlobal.Calendar = ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"Calendar"_s);
        if (gGlobal.Calendar.isEmpty())
            gGlobal.Calendar = u"YYYY/MM/DD"_s;
        gGlobal.DateSep = ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"DateSep"_s);
        if (gGlobal.DateSep.isEmpty())
            gGlobal.DateSep = u"/"_s;
        gGlobal.LogoFile = ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"LogoFile"_s);
        // The key that unscrambles stored passwords; the built-in one unless
        // the site has set its own.
        SetScramblerKey(ReadIni(gGlobal.ParamFile, u"PARAM"_s, u"PwdKey"_s));

        gUser.UserID = GetWinUserName().left(20);
        gUser.Station = GetWinComputerName();

        const QString hideAmounts = platform::GetSetting(u"EXE"_s, ExeName(), u"ckHidAmt"_s);
        gGlobal.AmtFmt = hideAmounts == u"Y" ? u"#,##0"_s : u"#,##0.00"_s;
        gGlobal.DateQuote = u"'"_s;
    } catch (...) {
        ReportError(u"InitGlobal"_s);
    }
}

QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    return platform::profile::getString(file, section, key, {}, 128);
}

void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    platform::profile::writeString(file, section, key, value);
}

bool RegSaveValue(platform::RegRoot root, const QString& subkey, const QString& name, const QVariant& value)
{
    if (!platform::registry::keyExists(root, subkey))
        return false;
    QVariant stored;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long: stored = QVariant(int(value.toLongLong())); break;
    case QMetaType::QString: stored = value; break;
    case QMetaType::QByteArray: stored = value; break;
    default: platform::raise(platform::ErrUnsupportedValueType, u"Unsupported value type"_s);
    }
    return platform::registry::setValue(root, subkey, name, stored);
}

bool RegRemoveValue(platform::RegRoot root, const QString& subkey, const QString& name)
{
    return platform::registry::removeValue(root, subkey, name);
}

QString GetWinUserName()
{
    return platform::logonName().left(255);
}

QString GetWinComputerName()
{
    return platform::computerName().left(255);
}

bool ChkDevHost(const QString& modulePath, const QString& hostName)
{
    // The development host is recognised by the last 7 characters of the
    // running module's name; a build without a host name never matches.
    if (hostName.isEmpty())
        return false;
    return modulePath.left(255).right(7).toUpper() == hostName.right(7).toUpper();
}

bool ChkDevHost()
{
    try {
        return ChkDevHost(programIdentity().modulePath, programIdentity().devHostName);
    } catch (...) {
        ReportError(u"ChkDevHost"_s);
        return false;
    }
}

bool SetIDRun(const QString& commandLine)
{
    try {
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, gUser.MenuCntStr);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s, gUser.GrpID);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, gUser.UserID);
        QStringList args = QProcess::splitCommand(commandLine);
        if (args.isEmpty())
            platform::raise(platform::ErrFileNotFound, u"File not found"_s);
        const QString program = args.takeFirst();
        if (!QProcess::startDetached(program, args))
            platform::raise(platform::ErrFileNotFound, u"File not found: "_s + program);
        return true;
    } catch (...) {
        ReportError(u"SetIDRun"_s);
        return false;
    }
}
