// LoadFG of a long supplier list: time and memory against the sqlite3 shell
// reading the same query.
//
//   bench_loadfg [suppliers [database file]]
//
// 100000 suppliers by default, in a temporary database unless a file is
// named (it is then replaced and kept).
//
// Targets: LoadFG within 2x the shell's time; peak memory growth under 3x
// the database file size.

#include "BenchSupport.h"
#include "data/Connection.h"
#include "data/SqlScript.h"
#include "grid/basADOFG.h"
#include "platform/gui/Grid.h"
#include "supplier/bmMain.h"
#include "supplier/fdSUPP.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

bool createDatabase(const QString& file, int suppliers)
{
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    if (!ConnectADO(u"Provider=SQLite;Data Source="_s + file, gCnnHolder()))
        return false;
    const QString schema = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(u"../db/sqlite/suite.sql"_s);
    QString error;
    if (!RunSqlScript(gCnn(), schema, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }

    const QStringList cities = {u"臺北市中山區"_s, u"新北市板橋區"_s, u"臺中市太平區"_s, u"高雄市前鎮區"_s,
        u"桃園市中壢區"_s, u"臺南市永康區"_s, u"新竹縣竹北市"_s, u"彰化縣鹿港鎮"_s};
    const QStringList streets = {u"中山路二段"_s, u"擴建路"_s, u"民生東路三段"_s, u"復興北路"_s, u"中正路"_s};
    const QStringList people = {u"潘靜宜"_s, u"張秀英"_s, u"劉嘉偉"_s, u"林宗翰"_s, u"陳怡君"_s, u"王志明"_s};
    const QStringList payTypes = {u"現金"_s, u"支票"_s, u"匯款"_s, u"月結"_s};
    const QStringList remarks = {QString(), u"配合多年,品質穩定"_s, u"可開立電子發票"_s, u"每月25日前對帳"_s,
        u"交期需提前兩週通知,急單另議"_s};

    Texts t(724);
    QSqlQuery insert(gCnn().database());
    insert.prepare(
        u"INSERT INTO SUPP (SuppNo, SuppSName, SuppName, SuppType, Tel, Fax, Mobil, ProdDscp, BNo, "
        "FacTel, FacFax, Zip, AddrL1, AddrL2, AreaID, PayType, PayCount, PayTermCode, TaxRate, IsMat, "
        "IsSc, Principal, Contact, ContactExt, ContactSex, EMail, MiscInfo, Remark, UserID, UpdUserID, "
        "FileDate, UpdDate) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    gCnn().beginTrans();
    for (int i = 1; i <= suppliers; ++i) {
        const QString shortName = t.hanzi(t.number(2, 4));
        const bool changed = t.number(0, 2) > 0;
        const QVariantList values = {
            u"S%1"_s.arg(i, 6, 10, QChar(u'0')),
            shortName,
            QString(shortName + t.hanzi(t.number(2, 6)) + u"有限公司"_s),
            u"%1"_s.arg(t.number(1, 9), 2, 10, QChar(u'0')),
            t.phone(),
            t.number(0, 1) ? t.phone() : QString(),
            QString(u"09"_s + t.digits(2) + u'-' + t.digits(3) + u'-' + t.digits(3)),
            QString(t.hanzi(2) + u"、"_s + t.hanzi(3)),
            t.digits(8),
            t.number(0, 3) ? QString() : t.phone(),
            QString(),
            t.digits(3),
            t.pick(cities),
            QString(t.pick(streets) + QString::number(t.number(1, 500)) + u"號"_s
                + (t.number(0, 1) ? QString(QString::number(t.number(2, 15)) + u"樓"_s) : QString())),
            u"%1%2"_s.arg(QChar(u'A' + t.number(0, 5))).arg(t.number(1, 9), 2, 10, QChar(u'0')),
            t.pick(payTypes),
            t.number(0, 4) ? QVariant(t.number(0, 12) * 5) : QVariant(),
            u"%1"_s.arg(t.number(1, 6), 2, 10, QChar(u'0')),
            u"5"_s,
            t.number(0, 1) ? u"Y"_s : QString(),
            t.number(0, 3) ? QString() : u"Y"_s,
            t.pick(people),
            t.pick(people),
            t.number(0, 1) ? t.digits(3) : QString(),
            t.number(0, 1) ? u"男"_s : u"女"_s,
            u"order%1@supplier-%2.com.tw"_s.arg(t.number(1, 99)).arg(i),
            t.pick(remarks),
            t.pick(remarks),
            u"ZMSA"_s,
            changed ? u"ZMSB"_s : QString(),
            t.stamp(),
            changed ? QVariant(t.stamp()) : QVariant(),
        };
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(insert.lastError().text()));
            gCnn().rollbackTrans();
            return false;
        }
    }
    gCnn().commitTrans();
    return true;
}

// Milliseconds the sqlite3 shell takes to print the query's rows into
// /dev/null, best of `runs`; -1 when the shell is not there.
qint64 shellTime(const QString& file, const QString& query, int runs)
{
    const QString shell = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (shell.isEmpty())
        return -1;
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(shell, {file, query});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return -1;
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareEnvironment(); // as the program does
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct CloseAtEnd
    {
        ~CloseAtEnd() { gCnnHolder().reset(); } // before Qt Sql's own globals go
    } closeAtEnd;
    const int suppliers = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;

    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(u"bench.db"_s);
    QElapsedTimer timer;
    timer.start();
    if (!createDatabase(file, suppliers))
        return 1;
    std::printf("database: %d suppliers, %.1f MB, built in %.1f s\n", suppliers,
        double(QFileInfo(file).size()) / 1e6, double(timer.elapsed()) / 1000.0);
    const QByteArray tz = qgetenv("TZ");
    std::printf("TZ %s\n",
        tz.isEmpty() ? "unset (glibc checks /etc/localtime at every local-time conversion)" : tz.constData());
    // A fresh connection, as the program has after start-up.
    if (!ConnectADO(u"Provider=SQLite;Data Source="_s + file, gCnnHolder()))
        return 1;
    SetDBType(&gCnn());

    platform::Grid grid;
    grid.resize(1200, 700);
    grid.setFixedRows(1);
    grid.setFormatString(SuppFormatString());
    grid.show();
    QCoreApplication::processEvents();

    const qint64 fileBytes = QFileInfo(file).size();
    const QStringList queries = {SuppBaseSQL, SuppBaseSQL + u" Order By SUPPNO "_s};
    const QStringList labels = {u"base query"_s, u"base query ordered by SuppNo (the supplier window)"_s};
    bool met = true;
    for (int q = 0; q < queries.size(); ++q) {
        grid.setRows(1);
        QCoreApplication::processEvents();
        const long rssBefore = statusKb("VmRSS:");
        const bool peakReset = resetPeak();

        qint64 best = -1;
        long peakAfter = -1;
        for (int run = 0; run < 3; ++run) {
            timer.start();
            LoadFG(grid, queries[q]);
            const qint64 ms = timer.elapsed();
            if (run == 0)
                peakAfter = statusKb("VmHWM:"); // the first load: from an empty grid
            best = best < 0 ? ms : std::min(best, ms);
        }
        if (grid.Rows() != suppliers + 1) {
            std::fprintf(stderr, "loaded %d rows\n", grid.Rows() - 1);
            return 1;
        }
        timer.start();
        grid.repaint(); // the first screen of the list
        const qint64 paint = timer.elapsed();
        timer.start();
        grid.AutoSize(0, grid.Cols() - 1);
        const qint64 autoSize = timer.elapsed();

        const qint64 shell = shellTime(file, queries[q], 3);
        const double growthMb = double(peakAfter - rssBefore) / 1024.0;
        const double fileMb = double(fileBytes) / (1024.0 * 1024.0);
        std::printf("\n%s\n", qPrintable(labels[q]));
        std::printf("  LoadFG              %6lld ms (best of 3), first paint %lld ms, AutoSize %lld ms\n",
            qint64(best), qint64(paint), qint64(autoSize));
        if (shell >= 0) {
            std::printf("  sqlite3 > /dev/null %6lld ms (best of 3)   ratio %.2f (target <= 2)\n",
                qint64(shell), double(best) / double(std::max<qint64>(1, shell)));
            met = met && best <= 2 * shell;
        } else {
            std::printf("  sqlite3 shell not found: time comparison skipped\n");
        }
        if (q > 0)
            continue; // freed memory of the earlier load is reused: only the first load tells
        std::printf("  resident before %.1f MB, peak after %.1f MB%s\n", double(rssBefore) / 1024.0,
            double(peakAfter) / 1024.0, peakReset ? "" : " (peak not resettable: since start)");
        std::printf("  peak growth %.1f MB = %.2f x file size %.1f MB (target < 3)\n", growthMb,
            growthMb / fileMb, fileMb);
        met = met && growthMb < 3 * fileMb;
    }
    std::printf("\ntargets %s\n", met ? "met" : "NOT met");
    return met ? 0 : 2;
}
