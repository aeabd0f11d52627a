#pragma once

#include "platform/UserSettings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Every settings entry the program and the suite-menu tool share, each with
// what it reads as when it is missing: the entries of the per-user store
// (the log-in hand-over, connection profiles, program flags) and the keys of
// the suite's settings file. Written here once, for both sides of the
// hand-over.
namespace settings {

// The suite's settings file, in the DAT folder.
inline constexpr QStringView ParamFileName = u"ZMPARAM.INI";

// An entry of the per-user settings store.
struct StoreEntry
{
    QStringView application;
    QStringView section;
    QStringView key;
    QStringView fallback;
};

// A section of the per-user store whose keys are named at the call.
struct StoreSection
{
    QStringView application;
    QStringView section;
};

// A flag in each program's own section of the store (its exe name).
struct ProgramFlag
{
    QStringView application;
    QStringView key;
    QStringView fallback;
};

// The log-in hand-over: written by the main menu, read and cleared by the
// program it starts, so that one log-in serves one start.
inline constexpr StoreEntry ZMMENUCNTSTR {u"SYS", u"ZM", u"ZMMENUCNTSTR", {}};
inline constexpr StoreEntry GrpID {u"SYS", u"ZM", u"GrpID", {}};
inline constexpr StoreEntry UserID {u"SYS", u"ZM", u"UserID", {}};
// The connection profile in use.
inline constexpr StoreEntry APID {u"SYS", u"ZM", u"APID", {}};
// Keyed by profile: the connection text without password, and the password
// scrambled with the suite's key.
inline constexpr StoreSection ADOCntStr {u"ZM_NOX", u"ADOCntStr"};
inline constexpr StoreSection DBPWD {u"ZM_NOX", u"DBPWD"};
// "Y": amounts are shown without decimals.
inline constexpr ProgramFlag ckHidAmt {u"EXE", u"ckHidAmt", {}};
// The folder reports were last saved into; empty: the user's documents.
inline constexpr ProgramFlag ReportFolder {u"EXE", u"ReportFolder", {}};

// What each user left of the windows' layout: the column widths and order of
// each grid and a window's size. The section is the program's exe name and
// the user ID ("MQ724_ZMSA"), the key the window's and control's names and
// what is kept ("fmMQ724.fgList.ColWidths"); a missing entry leaves the
// window's own layout.
struct LayoutEntry
{
    QStringView application;
    QStringView what;
};

// Twips by column number, comma-separated; 0 for a column the user did not size.
inline constexpr LayoutEntry ColWidths {u"LAYOUT", u"ColWidths"};
// The column numbers in the order shown, comma-separated.
inline constexpr LayoutEntry ColOrder {u"LAYOUT", u"ColOrder"};
// Pixels "width,height", and ",max" when the window was left maximised.
inline constexpr LayoutEntry WindowSize {u"LAYOUT", u"Size"};

inline QString layoutSection(const QString& exeName, const QString& userID)
{
    return exeName + u'_' + userID;
}

inline QString layoutKey(const LayoutEntry& entry, const QString& owner)
{
    return owner + u'.' + entry.what;
}

inline QString get(const LayoutEntry& entry, const QString& section, const QString& owner)
{
    return platform::GetSetting(entry.application.toString(), section, layoutKey(entry, owner));
}

// A key of the suite's settings file; an empty value reads as the fallback.
struct IniKey
{
    QStringView section;
    QStringView key;
    QStringView fallback;
};

inline constexpr IniKey CustName {u"PARAM", u"CustName", {}};
inline constexpr IniKey CorpName {u"PARAM", u"CorpName", {}};
inline constexpr IniKey Calendar {u"PARAM", u"Calendar", u"YYYY/MM/DD"};
inline constexpr IniKey DateSep {u"PARAM", u"DateSep", u"/"};
inline constexpr IniKey LogoFile {u"PARAM", u"LogoFile", {}};
inline constexpr IniKey ZMMSG {u"PARAM", u"ZMMSG", u"ZMMSG.MDB"};
// Read only in the development host.
inline constexpr IniKey GCNT {u"PARAM", u"GCNT", {}};
// Empty: the scrambler's built-in key.
inline constexpr IniKey PwdKey {u"PARAM", u"PwdKey", {}};

inline QString get(const StoreEntry& entry)
{
    return platform::GetSetting(entry.application.toString(), entry.section.toString(), entry.key.toString(),
        entry.fallback.toString());
}

inline void save(const StoreEntry& entry, const QString& value)
{
    platform::SaveSetting(
        entry.application.toString(), entry.section.toString(), entry.key.toString(), value);
}

inline QString get(const StoreSection& section, const QString& key)
{
    return platform::GetSetting(section.application.toString(), section.section.toString(), key);
}

inline void save(const StoreSection& section, const QString& key, const QString& value)
{
    platform::SaveSetting(section.application.toString(), section.section.toString(), key, value);
}

inline QStringList keys(const StoreSection& section)
{
    return platform::SettingKeys(section.application.toString(), section.section.toString());
}

inline QString get(const ProgramFlag& flag, const QString& exeName)
{
    return platform::GetSetting(
        flag.application.toString(), exeName, flag.key.toString(), flag.fallback.toString());
}

inline void save(const ProgramFlag& flag, const QString& exeName, const QString& value)
{
    platform::SaveSetting(flag.application.toString(), exeName, flag.key.toString(), value);
}

} // namespace settings
