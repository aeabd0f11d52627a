#include "platform/Interaction.h"
#include "platform/gui/FirstPaintExit.h"
#include "platform/gui/WidgetInteraction.h"
#include "supplier/bmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MQ724"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(MQ724_VERSION_MAJOR)
                                            .arg(MQ724_VERSION_MINOR)
                                            .arg(MQ724_VERSION_PATCH));
    // Before any window: Qt's dialogs and standard buttons in Chinese.
    InstallQtTranslation();
    InstallFontSubstitutions();
    InstallApplicationFont();
    platform::WidgetInteraction dialogs;
    platform::setInteractionHandler(&dialogs);

    Started started = Main();
    int result = 0;
    // With MQ724_EXIT_AFTER_FIRST_PAINT set the program ends after its first
    // paint, reporting when: bench_startup times start-up this way.
    platform::FirstPaintExit firstPaint;
    if (started.window && !qEnvironmentVariableIsEmpty("MQ724_EXIT_AFTER_FIRST_PAINT"))
        started.window->installEventFilter(&firstPaint);
    if (started.window && started.window->isVisible() && !platform::programEnded())
        result = QApplication::exec();
    started.window.reset();
    ReleaseAtExit();
    return result;
}
