#pragma once

#include "platform/UserSettings.h"
#include "util/ProgramRecords.h"
#include "util/SettingsKeys.h"

#include <QString>
#include <QVariant>

// Where the program lives and what it is called. Filled from the running
// executable; tests and the suite tool point it at a suite folder of their own.
struct ProgramIdentity
{
    QString folder; // the program folder (EXE)
    QString exeName; // file name without folder and extension, the program ID
    QString modulePath; // full path of the running executable
    QString devHostName; // empty in every normal build: no development host
};
ProgramIdentity& programIdentity();
QString ProgramFolder();
QString ExeName();

// Fills GlobalSettings and the workstation half of UserContext.
void InitGlobal(const QString& iniName = settings::ParamFileName.toString(), const QString& folder = {});

// Settings files: at most 127 bytes come back; "" when anything is missing.
QString ReadIni(const QString& file, const QString& section, const QString& key);
// The same for a key of the suite's settings file, its fallback when empty.
QString ReadIni(const QString& file, const settings::IniKey& key);
void WriteIni(const QString& file, const QString& section, const QString& key, const QString& value);

// value: a whole number, a text or a byte array; anything else raises 1001.
bool RegSaveValue(platform::RegRoot root, const QString& subkey, const QString& name, const QVariant& value);
bool RegRemoveValue(platform::RegRoot root, const QString& subkey, const QString& name);

QString GetWinUserName();
QString GetWinComputerName();
bool ChkDevHost();
bool ChkDevHost(const QString& modulePath, const QString& hostName);
// The log-in hand-over, written and emptied in one write of the store each;
// the emptying goes on beside start-up (platform::SaveSettingsInBackground).
void SaveHandOver(const QString& menuCntStr, const QString& grpId, const QString& userId);
void ClearHandOver();
// Hands the current user over through the settings store and starts the
// command line (program and arguments, blank separated; quotes group).
bool SetIDRun(const QString& commandLine);
