// A program with one top-level window, for the tests of the Shell
// procedures. It stays until it is asked to close.
//   --title TEXT        the window's title
//   --close-code N      exit code once the window was closed (default 0)
//   --retitle MS TEXT   a new title after MS milliseconds
//   --quit MS N         ends by itself after MS milliseconds with code N
//   --start COMMAND     starts COMMAND, lets it go and ends at once with 0
#include "app/Shell.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

class ClosingWindow final : public QWidget
{
public:
    int closeCode = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        QCoreApplication::exit(closeCode);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--start") == 0) {
        const platform::StartedProgram program(
            QString::fromLocal8Bit(argv[2]), ShellWindowStyle(std::nullopt));
        return program.started() ? 0 : 1;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ClosingWindow window;
    window.resize(200, 80);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        const auto next = [&] { return ++i < args.size() ? args[i] : QString(); };
        if (option == QLatin1String("--title")) {
            window.setWindowTitle(next());
        } else if (option == QLatin1String("--close-code")) {
            window.closeCode = next().toInt();
        } else if (option == QLatin1String("--retitle")) {
            const int ms = next().toInt();
            const QString title = next();
            QTimer::singleShot(ms, &window, [&window, title] { window.setWindowTitle(title); });
        } else if (option == QLatin1String("--quit")) {
            const int ms = next().toInt();
            const int code = next().toInt();
            QTimer::singleShot(ms, &app, [code] { QCoreApplication::exit(code); });
        }
    }
    window.show();
    return QApplication::exec();
}
