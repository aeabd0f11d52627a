// The import of an old suite's Access file as a site meets it: zmmenu
// import-access of the largest legacy file into a new SQLite file, a fresh
// process each time, against the classic way with the engines' own tools:
// mdb-tables for the list, then per table mdb-export piped into the sqlite3
// shell's .import. The two take turns; medians with min-max and the ratio,
// and whether the import stays within 1.0x of the tools.
//
//   bench_import [--samples N] [--legacy DIR] [--file PATH]

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_import: %s\n", qPrintable(what));
    std::exit(1);
}

QByteArray runOut(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        fail(program + u" failed: "_s + QString::fromLocal8Bit(process.readAllStandardError()));
    return process.readAllStandardOutput();
}

// The largest Access file of the folder that the tools can read (an
// encrypted one cannot be).
QString largestFile(const QString& dir)
{
    QFileInfoList files = QDir(dir).entryInfoList({u"*.mdb"_s, u"*.accdb"_s}, QDir::Files, QDir::Size);
    for (const QFileInfo& file : std::as_const(files)) {
        QProcess probe;
        probe.start(u"mdb-tables"_s, {u"-1"_s, file.absoluteFilePath()});
        if (probe.waitForFinished(-1) && probe.exitCode() == 0
            && !probe.readAllStandardOutput().trimmed().isEmpty())
            return file.absoluteFilePath();
    }
    return {};
}

// zmmenu import-access into a new file: milliseconds.
double runImport(const QString& file, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(MQ724_ZMMENU),
        {u"import-access"_s, file, u"--connection"_s, u"Provider=SQLite;Data Source="_s + target});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        fail(u"zmmenu import-access failed: "_s + QString::fromLocal8Bit(process.readAllStandardError()));
    return double(timer.nsecsElapsed()) / 1e6;
}

// The tools: mdb-tables, then mdb-export | sqlite3 .import per table.
double runTools(const QString& file, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList tables
        = QString::fromUtf8(runOut(u"mdb-tables"_s, {u"-1"_s, file})).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& table : tables) {
        QProcess reader;
        QProcess writer;
        reader.setStandardOutputProcess(&writer);
        writer.setStandardOutputFile(QProcess::nullDevice());
        writer.start(u"sqlite3"_s, {target, u".import --csv /dev/stdin \""_s + table + u'"'});
        reader.start(u"mdb-export"_s, {file, table});
        if (!reader.waitForFinished(-1) || reader.exitCode() != 0)
            fail(u"mdb-export failed on "_s + table);
        if (!writer.waitForFinished(-1) || writer.exitCode() != 0)
            fail(u"sqlite3 .import failed on "_s + table + u": "_s
                + QString::fromLocal8Bit(writer.readAllStandardError()));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

long long rowsIn(const QString& target, const QStringList& tables)
{
    long long total = 0;
    for (const QString& table : tables)
        total += runOut(u"sqlite3"_s, {target, u"SELECT COUNT(*) FROM \""_s + table + u'"'})
                     .trimmed()
                     .toLongLong();
    return total;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int samples = 11;
    QString legacy = qEnvironmentVariable("MQ724_LEGACY_DIR", QStringLiteral(MQ724_LEGACY_DIR));
    QString file;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--samples" && i + 1 < args.size())
            samples = qMax(1, args[++i].toInt());
        else if (args[i] == u"--legacy" && i + 1 < args.size())
            legacy = args[++i];
        else if (args[i] == u"--file" && i + 1 < args.size())
            file = args[++i];
        else
            fail(u"usage: bench_import [--samples N] [--legacy DIR] [--file PATH]"_s);
    }
    if (file.isEmpty())
        file = largestFile(legacy);
    if (file.isEmpty())
        fail(u"no readable Access file in "_s + legacy);
    QTemporaryDir scratch;
    const QStringList tables
        = QString::fromUtf8(runOut(u"mdb-tables"_s, {u"-1"_s, file})).split(u'\n', Qt::SkipEmptyParts);

    std::printf("File: %s (%.1f MB, %lld tables)\n", qPrintable(file), double(QFileInfo(file).size()) / 1e6,
        static_cast<long long>(tables.size()));
    // One unmeasured round of each, then the samples in alternating order.
    int serial = 0;
    auto target = [&](const char* who) {
        return scratch.filePath(u"%1-%2.db"_s.arg(QLatin1StringView(who)).arg(++serial));
    };
    runImport(file, target("import"));
    const QString peerCheck = target("tools");
    runTools(file, peerCheck);
    const QString importCheck = target("import");
    runImport(file, importCheck);
    const long long importRows = rowsIn(importCheck, tables);
    const long long toolRows = rowsIn(peerCheck, tables);
    std::printf("Rows: import %lld, tools %lld%s\n", importRows, toolRows,
        importRows == toolRows ? "" : "  (differ!)");

    std::vector<double> imports;
    std::vector<double> tools;
    for (int i = 0; i < samples; ++i) {
        if (i % 2 == 0) {
            imports.push_back(runImport(file, target("import")));
            tools.push_back(runTools(file, target("tools")));
        } else {
            tools.push_back(runTools(file, target("tools")));
            imports.push_back(runImport(file, target("import")));
        }
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < imports.size(); ++i)
        ratios.push_back(imports[i] / tools[i]);
    const bench::Stats a = bench::stats(imports);
    const bench::Stats b = bench::stats(tools);
    const bench::Stats r = bench::stats(ratios);
    std::printf("%d samples, fresh processes, alternating order\n", samples);
    std::printf("  zmmenu import-access          %8.1f ms  (%.1f-%.1f)\n", a.median, a.low, a.high);
    std::printf("  mdb-export | sqlite3 .import  %8.1f ms  (%.1f-%.1f)\n", b.median, b.low, b.high);
    const double ratio = a.median / b.median;
    std::printf("  ratio of medians %.2fx (per-sample ratios %.2f-%.2f); target <= 1.0x: %s\n", ratio, r.low,
        r.high, ratio <= 1.0 ? "HOLDS" : "FAILS");
    return 0;
}
