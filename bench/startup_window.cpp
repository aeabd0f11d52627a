// The supplier window alone, for bench_startup: the program's own window
// with the program's fonts, built, maximised and shown by a bare main, with
// none of the program's start-up (no hand-over, settings, catalogue,
// connection or rights); quits after its first paint.

#include "platform/gui/FirstPaintExit.h"
#include "supplier/bmMain.h"
#include "supplier/fmMQ724.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareEnvironment();
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    InstallApplicationFont();
    fmMQ724 window;
    platform::FirstPaintExit firstPaint;
    window.installEventFilter(&firstPaint);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
    return QApplication::exec();
}
