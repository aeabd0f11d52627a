/*
 * Checks how programs are started and waited for, how window styles are chosen, and how port names
 * are turned into devices and reset. The tests run real processes: sh, test, sleep, and a helper
 * program given by the build. The window tests need an X server, so initTestCase starts one
 * private Xvfb for the whole case, and EnvScope points DISPLAY at it for one test at a time. When
 * Xvfb is absent, needX skips those tests, or fails them on CI. ResetComPort is checked against a
 * fake stty put first in PATH, and message boxes are scripted through ScriptedInteraction.
 */
#include "app/Ports.h"
#include "app/Shell.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/SerialPorts.h"
#include "util/ProgramRecords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <optional>
#include <signal.h>

using namespace Qt::StringLiterals;
using platform::MsgAnswer;

namespace {

// The tests pass this helper options such as -platform, --title, --close-code, --quit and --start.
const QString Helper = QStringLiteral(MQ724_SHELL_WINDOW);

// Sets an environment variable (or removes it, for an empty value) for the
// life of the scope.
class EnvScope
{
public:
    // Notes whether the variable was set, and to what, before changing it, so the destructor
    // restores it exactly, even one that was set but empty.
    EnvScope(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable twice.
    Q_DISABLE_COPY_MOVE(EnvScope)

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// An Xvfb of our own on a display number the server picks itself. It must
// not reset when its last client goes, or the next test would find it away.
class XServer
{
public:
    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // The terminate request is followed by a wait of up to 10 s before the QProcess is
            // destroyed.
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
    }

    bool start()
    {
        // With -displayfd 1, Xvfb picks a free display and writes its number to standard output.
        // Reading goes on until a newline, waiting up to 30 s each time. -nolisten tcp keeps it
        // local.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(u"Xvfb"_s,
            {u"-displayfd"_s, u"1"_s, u"-noreset"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                u"640x480x24"_s});
        if (!m_process.waitForStarted())
            return false;
        QByteArray out;
        while (!out.contains('\n')) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            out += m_process.readAllStandardOutput();
        }
        // For example, output "1\n" gives display ":1".
        display = ':' + out.trimmed();
        return true;
    }

    QByteArray display;

private:
    QProcess m_process;
};

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Gives up after 30 s and returns whatever output came, trimmed.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString helperCommand(const QString& platformName, const QString& arguments)
{
    // The helper path is quoted in case it has spaces. The platform name picks the Qt platform
    // plugin, xcb or offscreen.
    return u'"' + Helper + u"\" -platform "_s + platformName + u' ' + arguments;
}

QString readLog()
{
    QFile file(gGlobal.LogFile);
    // Empty when there is no log; init deletes it, so empty means nothing was logged in this test.
    return file.open(QIODevice::ReadOnly) ? platform::fromCodePage(file.readAll()) : QString();
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    QTemporaryDir m_dir;
    QString m_plainFile; // exists, not executable
    std::unique_ptr<XServer> m_x;
    QString m_noX; // why the X server tests cannot run

    // The X server tests run with DISPLAY pointing at our Xvfb.
    bool needX()
    {
        if (m_x)
            return true;
        // On CI a missing X server fails the test so it cannot pass unseen; elsewhere it is
        // skipped. qFail and qSkip only record, so the caller must return on false.
        if (testenv::ciRun())
            QTest::qFail(qPrintable(m_noX), __FILE__, __LINE__);
        else
            QTest::qSkip(qPrintable(m_noX), __FILE__, __LINE__);
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.strictScripts = true}));
        QVERIFY(m_dir.isValid());
        m_plainFile = m_dir.filePath(u"plain.txt"_s);
        QFile plain(m_plainFile);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("echo never\n");
        plain.close();
        // Started once for the whole case. If the start fails, m_x is cleared so that needX
        // reports why.
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()) {
            m_noX = u"Xvfb is not installed (package xvfb)"_s;
        } else {
            m_x = std::make_unique<XServer>();
            if (!m_x->start()) {
                m_x.reset();
                m_noX = u"Xvfb did not start"_s;
            }
        }
    }

    void init()
    {
        m_env.resetGlobals();
        QFile::remove(gGlobal.LogFile);
    }

    void windowStyle_data()
    {
        QTest::addColumn<std::optional<int>>("given");
        QTest::addColumn<int>("style");
        // The shown values 0, 3, 5 and 6 pass through; no value, 7, 9 and -1 become 6.
        QTest::newRow("none") << std::optional<int>() << 6;
        QTest::newRow("hidden") << std::optional<int>(0) << 0;
        QTest::newRow("maximized") << std::optional<int>(3) << 3;
        QTest::newRow("5 unchanged") << std::optional<int>(5) << 5;
        QTest::newRow("6") << std::optional<int>(6) << 6;
        QTest::newRow("7") << std::optional<int>(7) << 6;
        QTest::newRow("9") << std::optional<int>(9) << 6;
        QTest::newRow("negative") << std::optional<int>(-1) << 6;
    }

    void windowStyle()
    {
        QFETCH(std::optional<int>, given);
        QFETCH(int, style);
        QCOMPARE(ShellWindowStyle(given), style);
    }

    void shellAndWait_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("style");
        QTest::addColumn<long>("result");
        QTest::newRow("exit 0") << u"sh -c \"exit 0\""_s << 6 << 0L;
        QTest::newRow("exit 3") << u"sh -c \"exit 3\""_s << 6 << 3L;
        QTest::newRow("exit 255") << u"sh -c \"exit 255\""_s << 6 << 255L;
        // Quotes group words into one argument, split the way a command line is.
        QTest::newRow("quotes group an argument") << u"test \"a b\" = \"a b\""_s << 6 << 0L;
        QTest::newRow("quoted argument differs") << u"test \"a b\" = a"_s << 6 << 1L;
        // 0 only if ";" reaches test as a plain argument, not as a shell separator.
        QTest::newRow("no shell in between") << u"test ; = \";\""_s << 6 << 0L;
        // A shell-style 128 plus the signal: SIGTERM is 15, giving 143.
        QTest::newRow("ended by a signal") << u"sh -c \"kill -TERM $$\""_s << 6 << 143L;
        QTest::newRow("style 9") << u"sh -c \"exit 5\""_s << 9 << 5L;
        // The run-time error number minus 2147221504.
        QTest::newRow("missing path") << u"/nonexistent/mq724-none"_s << 6 << -2147221451L;
        QTest::newRow("missing in PATH") << u"mq724-no-such-program --x"_s << 6 << -2147221451L;
        QTest::newRow("empty command line") << u"   "_s << 6 << -2147221499L;
        QTest::newRow("not executable") << u'"' + m_plainFile + u'"' << 6 << -2147221434L;
        QTest::newRow("a folder") << m_dir.path() << 6 << -2147221434L;
    }

    void shellAndWait()
    {
        QFETCH(QString, command);
        QFETCH(int, style);
        QFETCH(long, result);
        QCOMPARE(ShellAndWait(command, style), result);
        // ShellWaitTimeout with no limit gives WaitSignalled for any run that ends, and the same
        // negative value when the start fails.
        QCOMPARE(ShellWaitTimeout(command),
            result < 0 ? result : long(WaitSignalled)); // every start error the same way
    }

    void eventsRunWhileWaiting()
    {
        bool fired = false;
        // A zero-time timer can fire only if ShellAndWait runs the event loop during the 0.3 s
        // wait.
        QTimer::singleShot(0, [&fired] { fired = true; });
        QCOMPARE(ShellAndWait(u"sleep 0.3"_s), 0L);
        QVERIFY(fired);
    }

    void shellWaitTimeout_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<long>("result");
        // -1 stands for no limit and is passed as nullopt; 0 times out at once.
        QTest::newRow("no limit") << -1 << long(WaitSignalled);
        QTest::newRow("ends in time") << 60000 << long(WaitSignalled);
        QTest::newRow("times out") << 50 << long(WaitTimedOut);
        QTest::newRow("zero") << 0 << long(WaitTimedOut);
    }

    void shellWaitTimeout()
    {
        QFETCH(int, timeoutMs);
        QFETCH(long, result);
        // The program goes on after a time-out and leaves its mark.
        const QString mark = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        const QString command = u"sh -c \"sleep 0.5; touch '"_s + mark + u"'\""_s;
        QCOMPARE(
            ShellWaitTimeout(command, std::nullopt, timeoutMs < 0 ? std::nullopt : std::optional(timeoutMs)),
            result);
        // WaitSignalled means the command ended, so its 0.5 s sleep and the touch have already
        // happened.
        if (result == WaitSignalled)
            QVERIFY(QFile::exists(mark));
        // After a time-out the program is not stopped, and its mark turns up later.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    }

    void programOutlivesItsStarter()
    {
        // The starter lets the program go and ends while the program still
        // waits for its go-ahead; given that, the program runs on and leaves
        // its mark.
        const QString go = m_dir.filePath(u"go"_s);
        const QString mark = m_dir.filePath(u"outlived"_s);
        QProcess starter;
        starter.start(Helper,
            {u"--start"_s,
                u"sh -c \"while [ ! -e '"_s + go + u"' ]; do sleep 0.05; done; touch '"_s + mark + u"'\""_s});
        // The starter has to finish while the child still loops, since the go file is only made
        // afterwards.
        QVERIFY(starter.waitForFinished(30000));
        QCOMPARE(starter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(starter.exitCode(), 0);
        QFile goAhead(go);
        QVERIFY(goAhead.open(QIODevice::WriteOnly));
        goAhead.close();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    }

    void shellAndClose_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<long>("result");
        // Titles that begin with "finished", in any case, get a close request, and the result is
        // the helper's --close-code.
        QTest::newRow("FINISHED title") << u"--title \"FINISHED 完成\" --close-code 7"_s << 7L;
        QTest::newRow("any case") << u"--title \"finished, ok\" --close-code 8"_s << 8L;
        QTest::newRow("title changes later")
            << u"--title Working --retitle 300 Finished. --close-code 9"_s << 9L;
        // UNFINISHED only contains the word, so no close request is sent and the helper ends on
        // its own with 3.
        QTest::newRow("other title stays") << u"--title UNFINISHED --close-code 7 --quit 1500 3"_s << 3L;
    }

    void shellAndClose()
    {
        QFETCH(QString, arguments);
        QFETCH(long, result);
        if (!needX())
            return;
        // DISPLAY points at the private Xvfb only for the rest of this test.
        const EnvScope display("DISPLAY", m_x->display);
        QCOMPARE(ShellAndClose(helperCommand(u"xcb"_s, arguments)), result);
    }

    void shellGetWindow()
    {
        if (!needX())
            return;
        const EnvScope display("DISPLAY", m_x->display);
        // The pid makes the title unique to this run, so xdotool reads this window and no other.
        const QString title = u"MQ724 視窗 "_s + QString::number(QCoreApplication::applicationPid());
        const quint32 window = ShellGetWindow(helperCommand(u"xcb"_s, u"--title \""_s + title + u'"'));
        QVERIFY(window != 0);
        // What another X client sees of that window.
        const QString id = QString::number(window);
        QCOMPARE(run(u"xdotool"_s, {u"getwindowname"_s, id}), title);
        const qint64 pid = run(u"xdotool"_s, {u"getwindowpid"_s, id}).toLongLong();
        QVERIFY(pid > 0);
        // The window belongs to the helper, which is still running, so it is ended here.
        QVERIFY(pid != QCoreApplication::applicationPid());
        ::kill(pid_t(pid), SIGTERM);

        // 0 both for a program that ends without a window and for one that cannot start.
        QCOMPARE(ShellGetWindow(u"sh -c \"exit 0\""_s), 0u); // ends without a window
        QCOMPARE(ShellGetWindow(u"/nonexistent/mq724-none"_s), 0u);
    }

    void withoutXServer()
    {
        // DISPLAY is unset for this test.
        const EnvScope display("DISPLAY", {});
        // Offscreen: no window to find, so no close request, a plain wait.
        QCOMPARE(ShellGetWindow(helperCommand(u"offscreen"_s, u"--title FINISHED --quit 300 4"_s)), 0u);
        // Without a window no close request is sent, so --close-code 7 has no effect and the quit
        // code 3 comes back.
        QCOMPARE(
            ShellAndClose(helperCommand(u"offscreen"_s, u"--title FINISHED --close-code 7 --quit 300 3"_s)),
            3L);
        QCOMPARE(ShellAndClose(u"/nonexistent/mq724-none"_s), -2147221451L);
    }

    void portDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        // COMn maps to /dev/ttyS(n-1) and LPTn to /dev/lp(n-1), in any case, with an optional
        // colon; COM10 gives ttyS9. No number, a zero, letters or text after the number give an
        // empty string.
        QTest::newRow("COM1") << u"COM1"_s << u"/dev/ttyS0"_s;
        QTest::newRow("com2") << u"com2"_s << u"/dev/ttyS1"_s;
        QTest::newRow("COM10:") << u"COM10:"_s << u"/dev/ttyS9"_s;
        QTest::newRow("LPT1") << u"LPT1"_s << u"/dev/lp0"_s;
        QTest::newRow("lpt3:") << u"lpt3:"_s << u"/dev/lp2"_s;
        QTest::newRow("COM0") << u"COM0"_s << QString();
        QTest::newRow("COM") << u"COM"_s << QString();
        QTest::newRow("COMA") << u"COMA"_s << QString();
        QTest::newRow("COM1 path") << u"COM1/../../etc/passwd"_s << QString();
        QTest::newRow("PRN") << u"PRN"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void portDevice()
    {
        QFETCH(QString, name);
        QFETCH(QString, device);
        QCOMPARE(platform::portDevice(name), device);
    }

    void portReady_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not a port") << u"PRN"_s;
        QTest::newRow("file name") << u"plain.txt"_s;
        QTest::newRow("COM without number") << u"COMX"_s;
        QTest::newRow("no such device") << u"COM200"_s;
        QTest::newRow("no such printer") << u"LPT9"_s;
        QTest::newRow("empty") << QString();
    }

    void portReady()
    {
        QFETCH(QString, name);
        // A name opened as a plain file would be created here, so the folder listing before and
        // after must match.
        QVERIFY(QDir::setCurrent(m_dir.path())); // where a careless open would create the file
        const QStringList before = QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        QVERIFY(!PortReady(name));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    }

    void deviceOpens()
    {
        // An ordinary file and /dev/null open; a missing path neither opens nor gets created; a
        // folder and an empty name fail.
        QVERIFY(platform::deviceOpens(m_plainFile));
        QVERIFY(platform::deviceOpens(u"/dev/null"_s));
        QVERIFY(!platform::deviceOpens(m_dir.filePath(u"none"_s)));
        QVERIFY(!QFile::exists(m_dir.filePath(u"none"_s)));
        QVERIFY(!platform::deviceOpens(m_dir.path())); // a folder
        QVERIFY(!platform::deviceOpens(QString()));
    }

    void resetComPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("sttyExit");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("result");
        // Only the exact upper-case names COM1 to COM4 are accepted. Anything else gets a warning
        // box and no stty run; the stty exit status decides the result.
        QTest::newRow("COM1") << u"COM1"_s << 0 << false << true;
        QTest::newRow("COM4") << u"COM4"_s << 0 << false << true;
        QTest::newRow("stty fails") << u"COM2"_s << 1 << false << false;
        QTest::newRow("com1 lower case") << u"com1"_s << 0 << true << false;
        QTest::newRow("COM5") << u"COM5"_s << 0 << true << false;
        QTest::newRow("COM1:") << u"COM1:"_s << 0 << true << false;
        QTest::newRow("LPT1") << u"LPT1"_s << 0 << true << false;
        QTest::newRow("empty") << QString() << 0 << true << false;
    }

    void resetComPort()
    {
        QFETCH(QString, port);
        QFETCH(int, sttyExit);
        QFETCH(bool, refused);
        QFETCH(bool, result);
        // An stty of our own, first in PATH, notes what it was asked.
        const QString bin = m_dir.filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        const QString record = m_dir.filePath(u"stty.txt"_s);
        // Any earlier record is removed, so an absent file proves stty was not run.
        QFile::remove(record);
        QFile stty(bin + u"/stty"_s);
        QVERIFY(stty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stty.write("#!/bin/sh\necho \"$*\" > \"" + QFile::encodeName(record) + "\"\nexit "
            + QByteArray::number(sttyExit) + '\n');
        stty.close();
        QVERIFY(stty.setPermissions(stty.permissions() | QFileDevice::ExeOwner));
        // bin is put first in PATH only for this test, so the fake stty is found before the real
        // one.
        const EnvScope path("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

        platform::ScriptedInteraction ui;
        if (refused)
            ui.answers = {MsgAnswer::Ok};
        QCOMPARE(ResetComPort(port), result);
        if (refused) {
            QCOMPARE(ui.boxes.size(), 1);
            QCOMPARE(ui.boxes[0].text, u"只能重設COM1-COM4通訊埠"_s);
            QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Warning);
            QVERIFY(!QFile::exists(record));
            return;
        }
        QVERIFY(ui.boxes.isEmpty());
        QFile asked(record);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll().trimmed(),
            "-F " + platform::portDevice(port).toLatin1() + " 9600 cs8 -parenb -cstopb");
        // A failed reset leaves a log ending with the failure text; a successful one leaves no
        // log.
        QCOMPARE(readLog().endsWith(u" => 重設COM通訊埠失敗\r\n"_s), !result);
        QCOMPARE(readLog().isEmpty(), result);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
