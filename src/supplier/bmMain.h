#pragma once

#include "platform/Os.h"
#include "supplier/fmMQ724.h"

#include <QString>
#include <memory>

// What start-up leaves running: the running-copy lock and the supplier
// window. No window means the program has ended (or never really started).
struct Started
{
    std::unique_ptr<platform::RunningCopyLock> lock;
    std::unique_ptr<fmMQ724> window;
};

// The start-up sequence: one copy per user, settings, catalogue, connection,
// rights, then the supplier window.
Started Main();

// Process settings made before the application object exists.
void PrepareEnvironment();

// Font substitutions for the Windows font names the reports and windows use.
void InstallFontSubstitutions();
void InstallApplicationFont();

// Qt's own dialogs and buttons (file, print and page set-up dialogs, the
// standard buttons) in Traditional Chinese: installs Qt's translation
// qtbase_zh_TW from the folder (default: Qt's translations folder) in place
// of one installed before. False when it cannot be loaded: Qt's dialogs
// then speak English, and start-up (Main) says so in the text log.
bool InstallQtTranslation(const QString& folder = {});

// Releases the connections before the application object goes away.
void ReleaseAtExit();
