#pragma once

#include "util/SettingsKeys.h"

#include <QString>

// Program-wide records, filled during start-up (InitGlobal, InitGCNT,
// SetRight) and only read afterwards.

struct GlobalSettings
{
    QString ParamFile; // ..\DAT\ZMPARAM.INI
    QString LogFile; // ..\LOG\<exe>.LOG
    QString ErrFile; // ..\LOG\<exe>.ERR
    QString CustName;
    QString CorpName;
    QString Calendar = settings::Calendar.fallback.toString(); // date display format
    QString DateSep = settings::DateSep.fallback.toString();
    QString LogoFile;
    QString AmtFmt = QStringLiteral("#,##0.00");
    QString DateQuote = QStringLiteral("'"); // "'", "#" or "TO_DATE"
};

struct UserContext
{
    QString UserID;
    QString Station; // computer name
    QString GrpID;
    QString MenuCntStr; // connection text of the main-menu database
};

inline GlobalSettings gGlobal;
inline UserContext gUser;
