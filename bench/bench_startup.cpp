// Start-up to the first paint: the program, logged in through the suite
// menu tool, until its supplier window (initial mode) has painted once,
// against a bare Qt window that quits after its first paint: an empty one,
// and one showing a line of the window's own title text (which has to set
// up the fonts and draw Chinese text, as every window of the program does).
// A third peer, bench_startup_window, shows the program's supplier window
// alone from a bare main: against it the program's own start-up is timed
// (hand-over, settings, catalogue, connection, rights, initial mode), and it
// is timed against the window with text for what the window itself costs.
//
//   bench_startup [runs [program]]   15 runs of each by default; program:
//                                    another MQ724 build to time instead
//   bench_startup --bare [--text]    the bare window (run by the benchmark)
//
// Every run is a fresh process; the four take turns in rotating order,
// after one unmeasured round that warms the file cache. Each child prints the system's monotonic
// clock once its first paint is done; the time counted runs from just before
// the process is started to that moment. Offscreen always; on X too when a
// display is set or Xvfb can be started. Target: at most 1.5x the bare window.

#include "BenchSupport.h"
#include "platform/gui/FirstPaintExit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

constexpr double Target = 1.5;
const QString UserPassword = u"1234"_s;

int bareWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    if (argc > 2 && qstrcmp(argv[2], "--text") == 0)
        (new QLabel(u"廠商基本資料檔"_s, &window))->move(10, 10);
    platform::FirstPaintExit firstPaint; // as the program reports its own
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
    QString* output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    const QString text = QString::fromUtf8(process.readAll());
    if (output)
        *output = text;
    if (!done)
        std::fprintf(stderr, "failed: %s %s\n%s\n", qPrintable(program), qPrintable(args.join(u' ')),
            qPrintable(text));
    return done;
}

// A suite tree with the demo data, the menu database, the profile and the
// user, in the scratch folder; the environment the children run in.
struct Suite
{
    QString root;
    QString menu;
    QString param;
    QProcessEnvironment env;

    bool setUp(const QString& scratch, const QString& executable)
    {
        root = scratch + u"/suite"_s;
        menu = u"Provider=SQLite;Data Source="_s + root + u"/DAT/ZMMENU.DB"_s;
        param = root + u"/DAT/ZMPARAM.INI"_s;
        const QString suiteDb = u"Provider=SQLite;Data Source="_s + root + u"/DAT/SUITE.DB"_s;
        const QString runtime = scratch + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, scratch + u"/config"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        env.remove(u"MQ724_EXIT_AFTER_FIRST_PAINT"_s);
        const QString sql = QStringLiteral(MQ724_SOURCE_DIR) + u"/db"_s;
        const QString tool = QStringLiteral(MQ724_ZMMENU);
        const QList<QStringList> steps = {
            {u"demo-tree"_s, root, u"--sql-dir"_s, sql, u"--exe"_s, executable},
            {u"init-db"_s, u"--connection"_s, suiteDb, u"--schema"_s, u"suite"_s, u"--seed"_s, u"--sql-dir"_s,
                sql},
            {u"init-db"_s, u"--connection"_s, menu, u"--schema"_s, u"menu"_s, u"--sql-dir"_s, sql},
            {u"group"_s, u"add"_s, u"ADMIN"_s, u"系統管理"_s, u"--menu"_s, menu},
            {u"user"_s, u"add"_s, u"ZMSA"_s, u"--name"_s, u"系統管理員"_s, u"--group"_s, u"ADMIN"_s,
                u"--password"_s, UserPassword, u"--menu"_s, menu, u"--param-file"_s, param},
            {u"right"_s, u"set"_s, u"ADMIN"_s, u"MQ724"_s, u"--flags"_s, u"RAQUDP"_s, u"--menu"_s, menu},
            {u"profile"_s, u"set"_s, u"DEMO"_s, u"--connection"_s, suiteDb, u"--password"_s, QString(),
                u"--param-file"_s, param},
            {u"profile"_s, u"use"_s, u"DEMO"_s},
        };
        for (const QStringList& step : steps) {
            if (!run(tool, step, env))
                return false;
        }
        return true;
    }

    // Each log-in serves one start.
    bool logIn() const
    {
        return run(QStringLiteral(MQ724_ZMMENU),
            {u"login"_s, u"ZMSA"_s, u"--password"_s, UserPassword, u"--menu"_s, menu, u"--param-file"_s,
                param},
            env);
    }

    QString program() const { return root + u"/EXE/MQ724"_s; }
};

// Milliseconds from starting the process to its first paint, and to its
// end right after it; none when it never painted.
struct Sample
{
    double paint = 0;
    double exit = 0;
};

std::optional<Sample> firstPaintMs(const QString& program, const QStringList& args, QProcessEnvironment env)
{
    env.insert(u"MQ724_EXIT_AFTER_FIRST_PAINT"_s, u"1"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = platform::FirstPaintExit::monotonicNs();
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    const long long end = platform::FirstPaintExit::monotonicNs();
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("first-paint "))
            return Sample {double(line.mid(12).toLongLong() - start) / 1e6, double(end - start) / 1e6};
    }
    std::fprintf(stderr, "%s painted nothing (exit %d)\n%s\n", qPrintable(program), process.exitCode(),
        process.readAllStandardError().constData());
    return std::nullopt;
}

struct Result
{
    Stats program;
    Stats peer;
    double ratio = 0; // of the medians
    Stats pairRatio; // of each interleaved pair
};

Result resultOf(const std::vector<double>& program, const std::vector<double>& peer)
{
    std::vector<double> pairs;
    for (size_t i = 0; i < program.size(); ++i)
        pairs.push_back(program[i] / peer[i]);
    Result result;
    result.program = stats(program);
    result.peer = stats(peer);
    result.ratio = result.program.median / result.peer.median;
    result.pairRatio = stats(pairs);
    return result;
}

// What is timed: the program and its three peers.
enum Runner { Program, Bare, Text, Window, Runners };
const char* const RunnerNames[Runners] = {"MQ724", "bare window", "bare window, text", "window alone"};

// The rows: the program against each peer, then the window alone against
// the bare windows; each with its verdict line.
struct Comparison
{
    Runner subject;
    Runner peer;
    const char* verdict;
};
constexpr Comparison Comparisons[] = {
    {Program, Bare, "start-up within %.1fx the empty bare window"},
    {Program, Text, "start-up within %.1fx the bare window showing one line of text"},
    {Program, Window, "start-up within %.1fx the supplier window alone"},
    {Window, Bare, "the supplier window alone within %.1fx the empty bare window"},
    {Window, Text, "the supplier window alone within %.1fx the bare window showing one line of text"},
};
constexpr int Rows = int(std::size(Comparisons));

// Each comparison to the first paint and to the end of the process that
// quits after it.
struct Results
{
    Result paint[Rows];
    Result exit[Rows];
};

std::optional<Results> measure(
    const Suite& suite, const QString& self, const QProcessEnvironment& env, int runs)
{
    std::vector<double> paint[Runners];
    std::vector<double> exit[Runners];
    for (int i = -1; i < runs; ++i) {
        if (!suite.logIn())
            return std::nullopt;
        // Which starts first rotates, so none always follows another.
        std::optional<Sample> samples[Runners];
        for (int k = 0; k < Runners; ++k) {
            const int which = (k + std::max(i, 0)) % Runners;
            switch (which) {
            case Program:
                samples[which] = firstPaintMs(suite.program(), {}, env);
                break;
            case Bare:
                samples[which] = firstPaintMs(self, {u"--bare"_s}, env);
                break;
            case Text:
                samples[which] = firstPaintMs(self, {u"--bare"_s, u"--text"_s}, env);
                break;
            default:
                samples[which] = firstPaintMs(QStringLiteral(MQ724_WINDOW), {}, env);
                break;
            }
            if (!samples[which])
                return std::nullopt;
        }
        if (i < 0)
            continue; // the warm-up round
        for (int r = 0; r < Runners; ++r) {
            paint[r].push_back(samples[r]->paint);
            exit[r].push_back(samples[r]->exit);
        }
    }
    Results results;
    for (int row = 0; row < Rows; ++row) {
        const Comparison c = Comparisons[row];
        results.paint[row] = resultOf(paint[c.subject], paint[c.peer]);
        results.exit[row] = resultOf(exit[c.subject], exit[c.peer]);
    }
    return results;
}

// An X server of our own when no display is set: Xvfb picks a free display
// and names it on its standard output.
class XServer
{
public:
    ~XServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString display()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return qEnvironmentVariable("DISPLAY");
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            return {};
        m_process.start(xvfb,
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!m_process.waitForStarted(5000))
            return {};
        QByteArray number;
        while (!number.contains('\n') && m_process.waitForReadyRead(10000))
            number += m_process.readAllStandardOutput();
        number = number.trimmed();
        return number.isEmpty() ? QString() : u":"_s + QString::fromLatin1(number);
    }

private:
    QProcess m_process;
};

void print(const char* platform, int row, const Result& r)
{
    const Comparison c = Comparisons[row];
    std::printf(
        "%-16s %-13s %-18s %7.1f (%6.1f-%6.1f) %7.1f (%6.1f-%6.1f)   %5.2fx  %5.2fx (%4.2f-%4.2f)  %s\n",
        platform, RunnerNames[c.subject], RunnerNames[c.peer], r.program.median, r.program.low,
        r.program.high, r.peer.median, r.peer.low, r.peer.high, r.ratio, r.pairRatio.median, r.pairRatio.low,
        r.pairRatio.high, r.ratio <= Target ? "HOLDS" : "FAILS");
}

// Prints one platform's rows; whether each comparison stays within the
// target, to the first paint and to the end.
void report(const char* platform, const Results& results, std::array<bool, Rows>& holds)
{
    const std::string paint = std::string(platform) + " paint";
    const std::string exit = std::string(platform) + " exit";
    for (int row = 0; row < Rows; ++row) {
        print(paint.c_str(), row, results.paint[row]);
        print(exit.c_str(), row, results.exit[row]);
        holds[size_t(row)]
            = holds[size_t(row)] && results.paint[row].ratio <= Target && results.exit[row].ratio <= Target;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QString executable = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(MQ724_PROGRAM);

    QTemporaryDir scratch;
    Suite suite;
    if (!scratch.isValid() || !suite.setUp(scratch.path(), executable))
        return 1;
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("Start-up to the first paint: MQ724 (log-in hand-over, settings, catalogue, connection,\n"
                "rights, supplier window in initial mode) vs a bare Qt window, empty and with one line\n"
                "of the window's title text, and vs its supplier window alone, shown by a bare main;\n"
                "fresh processes, rotating order, %d runs each after one warm-up round; milliseconds,\n"
                "median (min-max)\n"
                "program: %s\n\n",
        runs, qPrintable(executable));
    std::printf("%-16s %-13s %-18s %-24s %-24s %-7s %-21s %s\n", "platform", "timed", "against", "timed",
        "against", "ratio", "pair ratios", "<= 1.5x");

    std::array<bool, Rows> holds;
    holds.fill(true);
    QProcessEnvironment offscreen = suite.env;
    offscreen.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    std::optional<Results> result = measure(suite, self, offscreen, runs);
    if (!result)
        return 1;
    report("offscreen", *result, holds);

    XServer server;
    const QString display = server.display();
    if (display.isEmpty()) {
        std::printf("%-16s no display and no Xvfb: not measured\n", "xcb");
    } else {
        QProcessEnvironment x = suite.env;
        x.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        x.insert(u"DISPLAY"_s, display);
        result = measure(suite, self, x, runs);
        if (!result)
            return 1;
        report("xcb", *result, holds);
    }
    std::printf("\n");
    for (int row = 0; row < Rows; ++row) {
        std::printf(Comparisons[row].verdict, Target);
        std::printf(": %s\n", holds[size_t(row)] ? "HOLDS" : "FAILS");
    }
    return 0;
}
