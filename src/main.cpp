#include "platform/Interaction.h"
#include "platform/gui/WidgetInteraction.h"
#include "supplier/bmMain.h"

#include <QApplication>
#include <QEvent>
#include <chrono>
#include <cstdio>

namespace {

// With MQ724_EXIT_AFTER_FIRST_PAINT set, the program prints the system's
// monotonic clock once the window's first paint is done, and ends there:
// bench_startup times start-up against a bare window this way.
class FirstPaintExit : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: the whole window is painted and flushed before it runs.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                    std::printf("first-paint %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    PrepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MQ724"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(MQ724_VERSION_MAJOR)
                                            .arg(MQ724_VERSION_MINOR)
                                            .arg(MQ724_VERSION_PATCH));
    InstallFontSubstitutions();
    InstallApplicationFont();
    platform::WidgetInteraction dialogs;
    platform::setInteractionHandler(&dialogs);

    Started started = Main();
    int result = 0;
    FirstPaintExit firstPaint;
    if (started.window && !qEnvironmentVariableIsEmpty("MQ724_EXIT_AFTER_FIRST_PAINT"))
        started.window->installEventFilter(&firstPaint);
    if (started.window && started.window->isVisible() && !platform::programEnded())
        result = QApplication::exec();
    started.window.reset();
    ReleaseAtExit();
    return result;
}
