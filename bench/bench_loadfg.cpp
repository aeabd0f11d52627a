// The supplier list as a user meets it: "query all" loaded by LoadFG into
// the window's grid, against the engine's own client printing the same
// query into /dev/null, and title-click sorts of the loaded list.
//
//   bench_loadfg [suppliers] [--samples N] [--pg "<connection text>"] [--db file]
//
// 100000 suppliers and 7 samples by default. The SQLite database is built in
// a temporary directory unless --db names a file (replaced and kept). With a
// PostgreSQL connection text (--pg, or MQ724_BENCH_PG) the same rows are
// copied into a database "mq724_bench_loadfg" on that server (dropped and
// made again) and the list is measured there too.
//
// Every sample is a fresh process (this program run as a child), so the
// first load is the one after start-up; it then loads the list again a few
// times with its peer run between the loads, and sorts. The child's timings
// cover LoadFG (and Sort with the repaint after it); a peer's timing is its
// whole process. Children and peers take turns in alternating order.
//
// Targets:
//   SQLite: first load <= 1.3 x the sqlite3 shell
//   PostgreSQL: first and repeated load <= 1.5 x psql "\copy (query) TO '/dev/null'"
//   memory added while holding the list <= 1.5 x the database file, after the
//     load and after sorts (PostgreSQL: against the SQLite file of the same rows),
//     for 100,000 suppliers and more
//   300,000 rows: first sort of a column <= 0.3 s, repeated sorts <= 0.15 s

#include "BenchSupport.h"
#include "data/Connection.h"
#include "data/SqlScript.h"
#include "grid/basADOFG.h"
#include "platform/gui/Grid.h"
#include "supplier/SuppColumns.h"
#include "supplier/bmMain.h"
#include "supplier/fdSUPP.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;
using namespace bench;

namespace {

const QString BenchDatabase = u"mq724_bench_loadfg"_s;
const int RepeatedLoads = 3;

// The columns a user sorts: unique codes, unique and repeated Chinese
// texts, a city, numbers with empty cells, telephone numbers.
const int SortColumns[] = {SuppSuppNo, SuppSuppName, SuppSuppSName, SuppAddrL1, SuppPayCount, SuppTel};

QString listQuery()
{
    return SuppBaseSQL + u" Order By SUPPNO "_s; // what the window runs for "query all"
}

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
    gCnnHolder().reset();
    return true;
}

// ---- PostgreSQL

// The connection text with another database.
QString withDatabase(const QString& text, const QString& database)
{
    QStringList pairs;
    bool replaced = false;
    for (const platform::ConnectionText::Pair& pair : platform::ConnectionText::parse(text).pairs) {
        const bool isDatabase = pair.key.compare(u"Initial Catalog", Qt::CaseInsensitive) == 0
            || pair.key.compare(u"Database", Qt::CaseInsensitive) == 0;
        if (isDatabase && replaced)
            continue;
        pairs << pair.key + u'=' + platform::ConnectionText::quote(isDatabase ? database : pair.value);
        replaced = replaced || isDatabase;
    }
    if (!replaced)
        pairs << u"Initial Catalog="_s + database;
    return pairs.join(u';');
}

// psql's arguments and environment for a connection text.
struct PsqlCall
{
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

PsqlCall psqlFor(const QString& text)
{
    const platform::ConnectionText c = platform::ConnectionText::parse(text);
    PsqlCall call;
    call.arguments = {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s};
    if (!c.host.isEmpty())
        call.arguments << u"-h"_s << c.host;
    if (!c.port.isEmpty())
        call.arguments << u"-p"_s << c.port;
    if (!c.user.isEmpty())
        call.arguments << u"-U"_s << c.user;
    call.arguments << u"-d"_s << (c.database.isEmpty() ? u"postgres"_s : c.database);
    if (!c.password.isEmpty())
        call.environment.insert(u"PGPASSWORD"_s, c.password);
    return call;
}

// The SQLite rows copied into the server's database, made afresh.
bool copyToServer(const QString& file, const QString& adminText, const QString& benchText)
{
    {
        std::unique_ptr<platform::Connection> admin;
        if (!ConnectADO(adminText, admin))
            return false;
        admin->execute(u"DROP DATABASE IF EXISTS "_s + BenchDatabase);
        admin->execute(u"CREATE DATABASE "_s + BenchDatabase + u" ENCODING 'UTF8' TEMPLATE template0"_s);
    }
    if (!ConnectADO(benchText, gCnnHolder()))
        return false;
    const QString schema
        = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(u"../db/postgresql/suite.sql"_s);
    QString error;
    if (!RunSqlScript(gCnn(), schema, &error)) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        return false;
    }
    gCnnHolder().reset();

    const QString columns
        = u"SuppNo, SuppSName, SuppName, SuppType, Tel, Fax, Mobil, ProdDscp, BNo, "
          "FacTel, FacFax, Zip, AddrL1, AddrL2, AreaID, PayType, PayCount, PayTermCode, "
          "TaxRate, IsMat, IsSc, Principal, Contact, ContactExt, ContactSex, EMail, MiscInfo, "
          "Remark, UserID, UpdUserID, FileDate, UpdDate"_s;
    QProcess reader;
    QProcess writer;
    reader.setStandardOutputProcess(&writer);
    const PsqlCall psql = psqlFor(benchText);
    writer.setProcessEnvironment(psql.environment);
    reader.start(u"sqlite3"_s, {u"-csv"_s, file, u"SELECT "_s + columns + u" FROM SUPP ORDER BY RNo"_s});
    writer.start(u"psql"_s,
        QStringList(psql.arguments) << u"-c"_s
                                    << u"\\copy SUPP ("_s + columns + u") FROM STDIN WITH (FORMAT csv)"_s);
    reader.waitForFinished(-1);
    writer.closeWriteChannel();
    writer.waitForFinished(-1);
    if (reader.exitCode() != 0 || writer.exitCode() != 0) {
        std::fprintf(stderr, "copy: %s%s\n", reader.readAllStandardError().constData(),
            writer.readAllStandardError().constData());
        return false;
    }
    QProcess analyze;
    analyze.setProcessEnvironment(psql.environment);
    analyze.start(u"psql"_s, QStringList(psql.arguments) << u"-c"_s << u"VACUUM ANALYZE SUPP"_s);
    analyze.waitForFinished(-1);
    return analyze.exitCode() == 0;
}

qint64 serverTableBytes(const QString& benchText)
{
    std::unique_ptr<platform::Connection> c;
    if (!ConnectADO(benchText, c))
        return -1;
    return c->openRecordset(u"SELECT pg_total_relation_size('supp')"_s).value(0).toLongLong();
}

// ---- the peer

struct Peer
{
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

Peer peerFor(const QString& engine, const QString& target)
{
    if (engine == u"sqlite")
        return {u"sqlite3"_s, {target, listQuery()}};
    const PsqlCall psql = psqlFor(target);
    QString query = listQuery().simplified();
    return {u"psql"_s,
        QStringList(psql.arguments) << u"-c"_s << u"\\copy ("_s + query + u") TO '/dev/null'"_s,
        psql.environment};
}

// Milliseconds of the peer's whole run; -1 when it failed.
double runPeer(const Peer& peer)
{
    QProcess process;
    process.setProcessEnvironment(peer.environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(peer.program, peer.arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(peer.program), process.readAllStandardError().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---- one sample, in a fresh process

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

int child(const QString& engine, const QString& connectionText, const QString& peerTarget, int suppliers)
{
    if (!ConnectADO(connectionText, gCnnHolder()))
        return 1;
    SetDBType(&gCnn());
    const Peer peer = peerFor(engine, peerTarget);

    platform::Grid grid; // as the supplier window sets its list up
    grid.resize(1200, 700);
    grid.setFixedRows(1);
    grid.setFormatString(SuppFormatString());
    grid.show();
    QCoreApplication::processEvents();

    QMap<QString, QString> out;
    auto put = [&](const QString& key, double value) { out[key] = QString::number(value, 'f', 3); };
    const long rssBefore = statusKb("VmRSS:");
    const long fileBefore = statusKb("RssFile:");
    resetPeak();

    QElapsedTimer timer;
    timer.start();
    LoadFG(grid, listQuery());
    put(u"first"_s, msSince(timer));
    timer.start();
    grid.repaint();
    put(u"paint"_s, msSince(timer));
    put(u"memLoad"_s, double(statusKb("VmHWM:") - rssBefore) * 1024.0);
    put(u"fileLoad"_s, double(statusKb("RssFile:") - fileBefore) * 1024.0);
    if (grid.Rows() != suppliers + 1) {
        std::fprintf(stderr, "loaded %d rows of %d\n", grid.Rows() - 1, suppliers);
        return 1;
    }

    // Title clicks go through the model's sort, as the header calls it.
    double firstSort = 0;
    double repeatedSort = 0;
    for (const int col : SortColumns) {
        timer.start();
        grid.model()->sort(col, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        const double first = msSince(timer);
        firstSort = std::max(firstSort, first);
        put(u"sortFirst"_s + QString::number(col), first);
        double repeated = 0;
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            timer.start();
            grid.model()->sort(col, order);
            QCoreApplication::processEvents();
            repeated = std::max(repeated, msSince(timer));
        }
        repeatedSort = std::max(repeatedSort, repeated);
        put(u"sortRepeated"_s + QString::number(col), repeated);
    }
    put(u"sortFirst"_s, firstSort);
    put(u"sortRepeated"_s, repeatedSort);
    put(u"memSorts"_s, double(statusKb("VmHWM:") - rssBefore) * 1024.0);
    put(u"fileSorts"_s, double(statusKb("RssFile:") - fileBefore) * 1024.0);

    // Repeated loads, each after a run of the peer.
    for (int i = 0; i < RepeatedLoads; ++i) {
        put(u"peer%1"_s.arg(i), runPeer(peer));
        timer.start();
        LoadFG(grid, listQuery());
        put(u"again%1"_s.arg(i), msSince(timer));
    }

    QString line = u"RESULT"_s;
    for (auto it = out.cbegin(); it != out.cend(); ++it)
        line += u' ' + it.key() + u'=' + it.value();
    std::printf("%s\n", qPrintable(line));
    return 0;
}

// ---- the report

QMap<QString, double> runChild(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    QMap<QString, double> values;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("RESULT "))
            continue;
        for (const QByteArray& pair : line.mid(7).split(' ')) {
            const qsizetype eq = pair.indexOf('=');
            values[QString::fromUtf8(pair.left(eq))] = pair.mid(eq + 1).toDouble();
        }
    }
    return values;
}

QString range(const Stats& s, const char* unit = "ms")
{
    return u"%1 %2 (%3–%4)"_s.arg(s.median, 0, 'f', 1)
        .arg(QString::fromLatin1(unit))
        .arg(s.low, 0, 'f', 1)
        .arg(s.high, 0, 'f', 1);
}

struct Verdicts
{
    int failed = 0;
    void target(const QString& what, double value, double limit, const char* unit)
    {
        const bool holds = value <= limit;
        failed += holds ? 0 : 1;
        std::printf("  %-66s %7.2f%s <= %.2f%s  %s\n", qPrintable(what), value, unit, limit, unit,
            holds ? "HOLDS" : "FAILS");
    }
};

void measure(const QString& engine, const QString& connectionText, const QString& peerTarget, int suppliers,
    int samples, double referenceBytes, const QString& referenceName, Verdicts& verdicts)
{
    const Peer peer = peerFor(engine, peerTarget);
    const QStringList arguments
        = {u"--child"_s, engine, connectionText, peerTarget, QString::number(suppliers)};
    std::vector<double> first, firstPeer, again, againPeer, firstRatio, againRatio, memLoad, memSorts,
        fileLoad, fileSorts, sortFirst, sortRepeated, paint;
    std::map<int, std::vector<double>> columnFirst, columnRepeated;
    for (int i = 0; i < samples; ++i) {
        QMap<QString, double> values;
        double peerMs = -1;
        // Alternating order: neither side always runs on a cache the other warmed.
        if (i % 2 == 0) {
            values = runChild(arguments);
            peerMs = runPeer(peer);
        } else {
            peerMs = runPeer(peer);
            values = runChild(arguments);
        }
        if (!values.contains(u"first"_s) || peerMs < 0) {
            std::fprintf(stderr, "sample %d failed\n", i + 1);
            continue;
        }
        first.push_back(values[u"first"_s]);
        firstPeer.push_back(peerMs);
        firstRatio.push_back(values[u"first"_s] / peerMs);
        paint.push_back(values[u"paint"_s]);
        for (int r = 0; r < RepeatedLoads; ++r) {
            const double a = values[u"again%1"_s.arg(r)];
            const double p = values[u"peer%1"_s.arg(r)];
            again.push_back(a);
            againPeer.push_back(p);
            againRatio.push_back(a / p);
        }
        memLoad.push_back(values[u"memLoad"_s] / referenceBytes);
        memSorts.push_back(values[u"memSorts"_s] / referenceBytes);
        fileLoad.push_back(values[u"fileLoad"_s] / 1e6);
        fileSorts.push_back(values[u"fileSorts"_s] / 1e6);
        sortFirst.push_back(values[u"sortFirst"_s]);
        sortRepeated.push_back(values[u"sortRepeated"_s]);
        for (const int col : SortColumns) {
            columnFirst[col].push_back(values[u"sortFirst"_s + QString::number(col)]);
            columnRepeated[col].push_back(values[u"sortRepeated"_s + QString::number(col)]);
        }
    }
    if (first.empty()) {
        ++verdicts.failed;
        std::printf("  no sample succeeded\n");
        return;
    }
    const bool pg = engine == u"pg";
    const char* peerName = pg ? "psql \\copy (query) TO '/dev/null'" : "sqlite3 shell > /dev/null";
    std::printf("\n%s, %d suppliers, %zu samples (fresh process each)\n", pg ? "PostgreSQL" : "SQLite",
        suppliers, first.size());
    std::printf("  first load   LoadFG %s   %s %s   ratio %s\n", qPrintable(range(stats(first))), peerName,
        qPrintable(range(stats(firstPeer))), qPrintable(range(stats(firstRatio), "x")));
    std::printf("  repeated     LoadFG %s   %s %s   ratio %s  (%zu pairs)\n", qPrintable(range(stats(again))),
        peerName, qPrintable(range(stats(againPeer))), qPrintable(range(stats(againRatio), "x")),
        again.size());
    std::printf("  first paint after the load %s\n", qPrintable(range(stats(paint))));
    std::printf("  memory added, peak, vs %s (%.1f MB): after the load %s, after sorts %s\n",
        qPrintable(referenceName), referenceBytes / 1e6, qPrintable(range(stats(memLoad), "x")),
        qPrintable(range(stats(memSorts), "x")));
    std::printf("    of which pages of files (the program's and libraries' code, ICU's collation data)\n"
                "    first read in: %s after the load, %s after sorts\n",
        qPrintable(range(stats(fileLoad), "MB")), qPrintable(range(stats(fileSorts), "MB")));
    std::printf("  title-click sorts (Sort and the repaint), per column: first / repeated\n");
    for (const int col : SortColumns) {
        std::printf("    %-12s %s / %s\n",
            qPrintable(TableText(PieceName(SuppColumnOf(SuppCol(col)).select))),
            qPrintable(range(stats(columnFirst[col]))), qPrintable(range(stats(columnRepeated[col]))));
    }
    std::printf("  slowest column: first %s, repeated %s\n", qPrintable(range(stats(sortFirst))),
        qPrintable(range(stats(sortRepeated))));

    std::printf("  targets (medians):\n");
    if (pg) {
        verdicts.target(u"first load vs psql \\copy"_s, stats(firstRatio).median, 1.5, "x");
        verdicts.target(u"repeated load vs psql \\copy"_s, stats(againRatio).median, 1.5, "x");
    } else {
        verdicts.target(u"first load vs the sqlite3 shell"_s, stats(firstRatio).median, 1.3, "x");
    }
    // The list's own memory grows with it; a few MB of code and collation
    // data read in once do not, and outweigh a short list.
    if (suppliers >= 100000) {
        verdicts.target(
            u"memory added after the load vs "_s + referenceName, stats(memLoad).median, 1.5, "x");
        verdicts.target(u"memory added after sorts vs "_s + referenceName, stats(memSorts).median, 1.5, "x");
    } else {
        std::printf("  (memory targets are for 100,000 suppliers and more)\n");
    }
    if (suppliers >= 300000) {
        verdicts.target(
            u"first sort of a column (slowest column)"_s, stats(sortFirst).median / 1000, 0.3, "s");
        verdicts.target(u"repeated sort (slowest column)"_s, stats(sortRepeated).median / 1000, 0.15, "s");
    } else {
        std::printf("  (sort targets are for 300,000 suppliers)\n");
    }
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

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == u"--child" && args.size() == 5)
        return child(args[1], args[2], args[3], args[4].toInt());

    int suppliers = 100000;
    int samples = 7;
    QString pgText = qEnvironmentVariable("MQ724_BENCH_PG");
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--samples" && i + 1 < args.size())
            samples = std::max(1, args[++i].toInt());
        else if (args[i] == u"--pg" && i + 1 < args.size())
            pgText = args[++i];
        else if (args[i] == u"--db" && i + 1 < args.size())
            file = args[++i];
        else
            suppliers = std::max(1, args[i].toInt());
    }
    if (QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is needed as the peer\n");
        return 1;
    }

    QTemporaryDir dir;
    if (file.isEmpty())
        file = dir.filePath(u"bench.db"_s);
    QElapsedTimer timer;
    timer.start();
    if (!createDatabase(file, suppliers))
        return 1;
    const double fileBytes = double(QFileInfo(file).size());
    std::printf("database: %d suppliers, SQLite file %.1f MB, built in %.1f s\n", suppliers, fileBytes / 1e6,
        double(timer.elapsed()) / 1000.0);
    const QByteArray tz = qgetenv("TZ");
    std::printf("TZ %s; query: %s\n", tz.isEmpty() ? "unset" : tz.constData(), qPrintable(listQuery()));

    Verdicts verdicts;
    measure(u"sqlite"_s, u"Provider=SQLite;Data Source="_s + file, file, suppliers, samples, fileBytes,
        u"the SQLite file"_s, verdicts);

    if (!pgText.isEmpty()) {
        const QString benchText = withDatabase(pgText, BenchDatabase);
        timer.start();
        if (!copyToServer(file, pgText, benchText))
            return 1;
        const qint64 tableBytes = serverTableBytes(benchText);
        std::printf("\nPostgreSQL: rows copied in %.1f s; pg_total_relation_size('supp') %.1f MB; memory is "
                    "judged against the SQLite file of the same rows (%.1f MB)\n",
            double(timer.elapsed()) / 1000.0, double(tableBytes) / 1e6, fileBytes / 1e6);
        measure(u"pg"_s, benchText, benchText, suppliers, samples, fileBytes, u"the SQLite file"_s, verdicts);
    } else {
        std::printf("\nPostgreSQL: no connection text (--pg or MQ724_BENCH_PG), not measured\n");
    }
    std::printf("\n%s\n", verdicts.failed ? "some targets FAIL" : "all targets HOLD");
    return verdicts.failed ? 2 : 0;
}
