// Consignment numbers from several workstations at once: each process adds
// its consignments through ADD_HCTList on its own connection, then the rows
// are checked: every number once, all inside the range, and in row order
// each the one before plus 11.
//
//   bench_hctno CONNECTION [processes [consignments each]]
//
// 4 processes of 250 consignments by default. HCTList and the range
// parameters of the database named are replaced.

#include "data/Connection.h"
#include "data/Params.h"
#include "hct/fdHCTList.h"
#include "platform/Interaction.h"
#include "util/ParamIds.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The range prepare() writes as the range parameters. It holds 100000 values, so at most 9091
// numbers 11 apart fit inside it, and a larger processes × consignments run cannot pass the check.
constexpr qint64 RangeB = 8000000000;
constexpr qint64 RangeE = 8000099999;

// Connects the global connection holder and then sets the database type. It returns false only
// when ADO cannot connect.
bool open(const QString& connection)
{
    if (!ConnectADO(connection, gCnnHolder()))
        return false;
    SetDBType(&gCnn());
    return true;
}

// Runs in each child process: it adds count consignments one at a time and exits with 2 if it
// cannot connect, 1 at the first failed add, and 0 otherwise.
int worker(const QString& connection, int count)
{
    platform::ScriptedInteraction ui;
    ui.strict = false;
    if (!open(connection))
        return 2;
    for (int i = 0; i < count; ++i) {
        HCTListRecord rec;
        rec.HCTDate = QDate::currentDate();
        rec.SendName = u"壓力測試 %1"_s.arg(i);
        rec.SendCount = 1;
        // Message boxes raised while adding are collected in ui, and the text of the last one is
        // printed to explain the failure.
        if (!ADD_HCTList(rec, gCnn())) {
            std::fprintf(stderr, "ADD_HCTList failed at %d: %s\n", i,
                qPrintable(ui.boxes.isEmpty() ? QString() : ui.boxes.back().text));
            return 1;
        }
    }
    return 0;
}

bool prepare()
{
    // Drops the table and deletes the next-number and range parameters, so every run starts with
    // no rows and no stored next number. The results of these two statements are not checked.
    gCnn().execute(u"DROP TABLE IF EXISTS HCTList"_s);
    gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID IN ('"_s + params::HCTNextNo + u"', '"_s
        + params::HCTNoRangeB + u"', '"_s + params::HCTNoRangeE + u"')"_s);
    // Returns false if creating the table or writing either range bound fails.
    return CheckTable_HCTList() && SetParamValue(params::HCTNoRangeB, QString::number(RangeB))
        && SetParamValue(params::HCTNoRangeE, QString::number(RangeE));
}

} // namespace

int run(const QCoreApplication& app);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int result = run(app);
    // The connection closes while Qt Sql is still there.
    gCnnHolder().reset();
    return result;
}

int run(const QCoreApplication& app)
{
    QStringList args = app.arguments().mid(1);
    // Children are started as "--worker CONNECTION COUNT", exactly three arguments; any other
    // argument shape runs as the parent.
    if (args.size() == 3 && args.front() == u"--worker")
        return worker(args.at(1), args.at(2).toInt());
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_hctno CONNECTION [processes [consignments each]]\n");
        return 2;
    }
    const QString connection = args.at(0);
    // toInt gives 0 for text that is not a number, so such an argument runs zero processes and
    // expects zero rows.
    const int processes = args.size() > 1 ? args.at(1).toInt() : 4;
    const int each = args.size() > 2 ? args.at(2).toInt() : 250;
    platform::ScriptedInteraction ui;
    ui.strict = false;
    if (!open(connection) || !prepare()) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> running;
    // Every worker is started before any is waited for, so their adds run at the same time.
    for (int p = 0; p < processes; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(app.applicationFilePath(), {u"--worker"_s, connection, QString::number(each)});
        running.push_back(std::move(process));
    }
    bool ok = true;
    for (auto& process : running) {
        // ok comes last, so every process is still waited for after one has failed.
        ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit
            && process->exitCode() == 0 && ok;
    }
    const qint64 ms = timer.elapsed();

    platform::Recordset rs = gCnn().openRecordset(u"SELECT HCTNo FROM HCTList ORDER BY RNo"_s);
    QSet<qint64> seen;
    int rows = 0;
    int outside = 0;
    int outOfStep = 0;
    qint64 previous = -1;
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 number = rs.text(0).toLongLong();
        ++rows;
        seen.insert(number);
        if (number < RangeB || number > RangeE)
            ++outside;
        // The first row only sets previous. For example, rows 8000000000 and then 8000000022 count
        // one out of step.
        if (previous >= 0 && number != previous + 11)
            ++outOfStep;
        previous = number;
    }
    const int expected = processes * each;
    std::printf("%d processes x %d: %d rows, %lld distinct, %d outside the range, %d out of step, %lld ms\n",
        processes, each, rows, static_cast<long long>(seen.size()), outside, outOfStep,
        static_cast<long long>(ms));
    std::fflush(stdout);
    // Passing needs clean exits from all workers, rows equal to processes × each, no duplicates,
    // none outside the range and none out of step.
    ok = ok && rows == expected && seen.size() == expected && outside == 0 && outOfStep == 0;
    return ok ? 0 : 1;
}
