#pragma once

#include <QString>

// A suite folder tree for one workstation:
//   EXE/  MQ724 and its message catalogue ZMMSG.MDB
//   DAT/  ZMPARAM.INI and the suite's data files
//   LOG/  the programs' text logs and error files
namespace zmmenu {

struct DemoTreeResult
{
    QString exeFile;
    QString msgFile;
    QString paramFile;
    int paramKeysWritten = 0;
};

// Copies the program in (replacing an older copy), rebuilds ZMMSG.MDB from
// zmmsg.sql and writes the ZMPARAM.INI keys that are missing; keys already
// there keep their values. Raises on failure.
DemoTreeResult makeDemoTree(const QString& dir, const QString& sqlDir, const QString& exePath);

} // namespace zmmenu
