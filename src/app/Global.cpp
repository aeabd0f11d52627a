/*
 * Sets up the program's process-wide state and wraps small platform calls. programIdentity is
 * built once from the running executable and feeds ProgramFolder and ExeName. InitGlobal then uses
 * these to place the parameter, log and error files, reads the parameter file into gGlobal and
 * fills gUser with the workstation names. SaveHandOver, ClearHandOver and SetIDRun pass the
 * logged-in user to a started program through the settings store.
 */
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
    // Filled once, on the first call. The reference handed out is writable, so any later change
    // made through it is what ProgramFolder and ExeName return.
    static ProgramIdentity identity = [] {
        ProgramIdentity id;
        id.modulePath = platform::moduleFileName();
        id.folder = platform::programFolder();
        // completeBaseName drops only the last suffix: /opt/suite/EXE/ABC.EXE gives ABC, and
        // a.b.EXE gives a.b.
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
    Reported(u"InitGlobal"_s, [&] {
        // The current folder is set first, so relative paths used after this resolve against the
        // program folder.
        QDir::setCurrent(ProgramFolder());
        const QString fileName = iniName.isEmpty() ? settings::ParamFileName.toString() : iniName;
        if (folder.isEmpty()) {
            const QString top = ProgramFolder();
            // With the program in /opt/suite/EXE and an ini name SITE.INI, this gives
            // /opt/suite/DAT/SITE.INI, because cleanPath folds the "/.." away.
            gGlobal.ParamFile = QDir::cleanPath(top + u"/../DAT/"_s + fileName);
            gGlobal.LogFile = QDir::cleanPath(top + u"/../LOG/"_s + ExeName() + u".LOG"_s);
            gGlobal.ErrFile = QDir::cleanPath(top + u"/../LOG/"_s + ExeName() + u".ERR"_s);
        } else {
            gGlobal.ParamFile = QDir::cleanPath(folder + u'/' + fileName);
            gGlobal.LogFile = QDir::cleanPath(folder + u'/' + ExeName() + u".LOG"_s);
            gGlobal.ErrFile = QDir::cleanPath(folder + u'/' + ExeName() + u".ERR"_s);
        }
        // These must follow the path assignments because they read gGlobal.LogFile and
        // gGlobal.ErrFile. A limit of 100 means 102400 bytes.
        ClearBigLog(100);
        ClearBigErr(100);

        gGlobal.CustName = ReadIni(gGlobal.ParamFile, settings::CustName);
        gGlobal.CorpName = ReadIni(gGlobal.ParamFile, settings::CorpName);
        gGlobal.Calendar = ReadIni(gGlobal.ParamFile, settings::Calendar);
        gGlobal.DateSep = ReadIni(gGlobal.ParamFile, settings::DateSep);
        gGlobal.LogoFile = ReadIni(gGlobal.ParamFile, settings::LogoFile);
        // The key that unscrambles stored passwords; the built-in one unless
        // the site has set its own.
        SetScramblerKey(ReadIni(gGlobal.ParamFile, settings::PwdKey));

        gUser.UserID = GetWinUserName().left(20);
        gUser.Station = GetWinComputerName();

        const QString hideAmounts = settings::get(settings::ckHidAmt, ExeName());
        // Only an exact upper-case Y drops the decimals; any other value, empty included, keeps
        // two places.
        gGlobal.AmtFmt = hideAmounts == u"Y" ? u"#,##0"_s : u"#,##0.00"_s;
        gGlobal.DateQuote = u"'"_s;
    });
}

QString ReadIni(const QString& file, const QString& section, const QString& key)
{
    // The empty default is what comes back when the file, section or key is missing; 128 caps the
    // size read.
    return platform::profile::getString(file, section, key, {}, 128);
}

QString ReadIni(const QString& file, const settings::IniKey& key)
{
    const QString value = ReadIni(file, key.section.toString(), key.key.toString());
    // A key that is present but set to an empty value is treated as missing and also gets the
    // fallback.
    return value.isEmpty() ? key.fallback.toString() : value;
}

void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    platform::profile::writeString(file, section, key, value);
}

bool RegSaveValue(platform::RegRoot root, const QString& subkey, const QString& name, const QVariant& value)
{
    // A missing subkey gives false without any write; the key is not created here.
    if (!platform::registry::keyExists(root, subkey))
        return false;
    QVariant stored;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
        stored = QVariant(int(value.toLongLong()));
        break;
    case QMetaType::QString:
        stored = value;
        break;
    case QMetaType::QByteArray:
        stored = value;
        break;
    default:
        platform::raise(platform::ErrUnsupportedValueType, u"Unsupported value type"_s);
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
    // Both sides are upper-cased and cut to their last 7 characters: a module path ending in
    // abcdefgh and a host name ABCDEFGH both give BCDEFGH, so they match.
    return modulePath.left(255).right(7).toUpper() == hostName.right(7).toUpper();
}

bool ChkDevHost()
{
    return Reported(u"ChkDevHost"_s, false,
        [] { return ChkDevHost(programIdentity().modulePath, programIdentity().devHostName); });
}

namespace {

platform::SettingValue storeValue(const settings::StoreEntry& entry, const QString& value)
{
    return {entry.application.toString(), entry.section.toString(), entry.key.toString(), value};
}

} // namespace

void SaveHandOver(const QString& menuCntStr, const QString& grpId, const QString& userId)
{
    platform::SaveSettings({storeValue(settings::ZMMENUCNTSTR, menuCntStr),
        storeValue(settings::GrpID, grpId), storeValue(settings::UserID, userId)});
}

void ClearHandOver()
{
    // Read already; nothing at start-up needs it written, only that it is.
    platform::SaveSettingsInBackground({storeValue(settings::ZMMENUCNTSTR, {}),
        storeValue(settings::GrpID, {}), storeValue(settings::UserID, {})});
}

bool SetIDRun(const QString& commandLine)
{
    return Reported(u"SetIDRun"_s, false, [&] {
        // The hand-over is saved before the program starts so that the started program can read
        // it. It is saved even when the start then fails.
        SaveHandOver(gUser.MenuCntStr, gUser.GrpID, gUser.UserID);
        QStringList args = QProcess::splitCommand(commandLine);
        // An empty or all-blank command line raises here, and Reported turns each raise into a box
        // and a false result.
        if (args.isEmpty())
            platform::raise(platform::ErrFileNotFound, u"File not found"_s);
        const QString program = args.takeFirst();
        // The program is started detached: it is not ended with this process, and its exit is
        // never waited for.
        if (!QProcess::startDetached(program, args))
            platform::raise(platform::ErrFileNotFound, u"File not found: "_s + program);
        return true;
    });
}
