// The supplier list as a user meets it: the supplier window's own "query
// all" (the query dialog confirmed with no criteria, its count, LoadFG,
// AutoSize, DataDisp, the paint), against the engine's own client printing
// the same query into /dev/null, and title clicks sorting the listed rows.
//
//   bench_loadfg [suppliers] [--samples N] [--shape short|long]
//                [--pg "<connection text>"] [--db file]
//
// 100000 suppliers and 7 samples by default, in two shapes of generated
// data (both unless --shape names one): short texts, and long texts with
// more NULL cells (full names and addresses, remarks of a sentence or two).
// The SQLite database is built in a temporary directory unless --db names a
// file (replaced and kept). With a PostgreSQL connection text (--pg, or
// MQ724_BENCH_PG) the same rows are copied into a database
// "mq724_bench_loadfg" on that server (dropped and made again) and the list
// is measured there too.
//
// Every sample is a fresh process (this program run as a child) that shows
// the supplier window maximised, as the program does, so the first query is
// the one after start-up; it then clicks column titles (each column
// ascending, descending, ascending) and runs the query again a few times
// with its peer run between the queries. The child's timings run from the
// dialog's OK to the list painted, and from a title click to the sorted
// list painted; a peer's timing is its whole process. Children and peers
// take turns in alternating order. Memory is the process's growth over the
// shown window: its peak (judged) and what it holds at the end.
//
// Targets:
//   SQLite: first query <= 1.3 x the sqlite3 shell
//   PostgreSQL: first and repeated query <= 1.5 x psql "\copy (query) TO '/dev/null'"
//   memory added while holding the list <= 1.5 x the database file, after the
//     query, after four title-click sorts and after all of them (PostgreSQL:
//     against the SQLite file of the same rows), for 100,000 suppliers and more
//   300,000 rows: first sort of a column <= 0.3 s, repeated sorts <= 0.15 s

#include "BenchSupport.h"
#include "data/Connection.h"
#include "data/SqlScript.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "supplier/SuppColumns.h"
#include "supplier/bmMain.h"
#include "supplier/fdSUPP.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/resource.h>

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
    // What the window runs for "query all": the dialog's criteria, none given.
    return SuppBaseSQL + u" Where  1 = 1 "_s + u" Order By SUPPNO "_s;
}

// How the generated suppliers look. Short: codes, short names, one-line
// remarks, as a young list holds. Long: the texts a list gathers over the
// years, full company names and addresses, several products, remarks of a
// sentence or two, more cells left NULL.
enum class Shape { Short, Long };

const char* shapeName(Shape shape)
{
    return shape == Shape::Short ? "short texts" : "long texts";
}

QVariantList shortSupplier(Texts& t, int i)
{
    static const QStringList cities = {u"臺北市中山區"_s, u"新北市板橋區"_s, u"臺中市太平區"_s,
        u"高雄市前鎮區"_s, u"桃園市中壢區"_s, u"臺南市永康區"_s, u"新竹縣竹北市"_s, u"彰化縣鹿港鎮"_s};
    static const QStringList streets
        = {u"中山路二段"_s, u"擴建路"_s, u"民生東路三段"_s, u"復興北路"_s, u"中正路"_s};
    static const QStringList people
        = {u"潘靜宜"_s, u"張秀英"_s, u"劉嘉偉"_s, u"林宗翰"_s, u"陳怡君"_s, u"王志明"_s};
    static const QStringList payTypes = {u"現金"_s, u"支票"_s, u"匯款"_s, u"月結"_s};
    static const QStringList remarks = {QString(), u"配合多年,品質穩定"_s, u"可開立電子發票"_s,
        u"每月25日前對帳"_s, u"交期需提前兩週通知,急單另議"_s};
    const QString shortName = t.hanzi(t.number(2, 4));
    const bool changed = t.number(0, 2) > 0;
    return {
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
}

QVariantList longSupplier(Texts& t, int i)
{
    static const QStringList regions = {u"臺北"_s, u"新北"_s, u"桃園"_s, u"新竹"_s, u"臺中"_s, u"彰化"_s,
        u"嘉義"_s, u"臺南"_s, u"高雄"_s, u"屏東"_s, u"宜蘭"_s, u"花蓮"_s};
    static const QStringList suffixes = {u"股份有限公司"_s, u"有限公司"_s, u"企業社"_s, u"實業股份有限公司"_s,
        u"工業有限公司"_s, u"國際貿易有限公司"_s, u"商行"_s, u"科技股份有限公司"_s};
    static const QStringList districts = {u"臺北市內湖區"_s, u"新北市新莊區"_s, u"桃園市龜山區"_s,
        u"新竹縣湖口鄉"_s, u"臺中市西屯區"_s, u"彰化縣和美鎮"_s, u"臺南市安南區"_s, u"高雄市鳳山區"_s};
    static const QStringList roads = {u"中山路"_s, u"民族路"_s, u"工業一路"_s, u"建國北路"_s, u"成功路"_s,
        u"環河南路"_s, u"光復路"_s, u"大同路"_s};
    static const QStringList sections = {QString(), u"一段"_s, u"二段"_s, u"三段"_s};
    static const QStringList people = {u"潘靜宜"_s, u"張秀英"_s, u"劉嘉偉"_s, u"林宗翰"_s, u"陳怡君"_s,
        u"王志明"_s, u"歐陽志豪"_s, u"黃美玲"_s, u"吳建宏"_s, u"蔡佩珊"_s};
    static const QStringList payTypes = {u"現金"_s, u"支票"_s, u"電匯"_s, u"月結30天"_s, u"月結60天票期"_s};
    static const QStringList phrases = {u"配合多年,品質穩定"_s, u"可開立電子發票"_s, u"每月25日前對帳"_s,
        u"交期需提前兩週通知,急單另議"_s, u"報價含運,未稅"_s, u"大宗採購另有折扣,請先詢價"_s,
        u"年節前後出貨較慢"_s, u"付款後三日內出貨"_s, u"樣品免費,運費自付"_s};
    auto sentence = [&](int from, int to) -> QString {
        QString text;
        for (int n = t.number(from, to); n > 0; --n)
            text += (text.isEmpty() ? QString() : u";"_s) + t.pick(phrases);
        return text;
    };
    auto orNull = [&](int nullPercent, const QString& text) {
        return t.number(1, 100) <= nullPercent ? QVariant() : QVariant(text);
    };
    auto phone = [&]() -> QString {
        return u"(0%1)%2-%3"_s.arg(t.number(2, 8)).arg(t.digits(4), t.digits(4))
            + (t.number(0, 3) ? QString() : QString(u"#"_s + t.digits(3)));
    };
    const QString shortName = t.hanzi(t.number(2, 6));
    const bool changed = t.number(0, 1) > 0;
    QString products;
    for (int n = t.number(1, 5); n > 0; --n)
        products += (products.isEmpty() ? QString() : u"、"_s) + t.hanzi(t.number(2, 4));
    return {
        u"%1%2"_s.arg(QChar(u'A' + t.number(0, 25))).arg(i, 7, 10, QChar(u'0')),
        shortName,
        QString(t.pick(regions) + shortName + t.hanzi(t.number(0, 6)) + t.pick(suffixes)),
        u"%1"_s.arg(t.number(1, 12), 2, 10, QChar(u'0')),
        phone(),
        orNull(40, phone()),
        orNull(20, QString(u"09"_s + t.digits(2) + u'-' + t.digits(3) + u'-' + t.digits(3))),
        products,
        orNull(10, t.digits(8)),
        orNull(60, phone()),
        orNull(80, phone()),
        QString(t.digits(3) + (t.number(0, 1) ? t.digits(2) : QString())),
        t.pick(districts),
        orNull(5,
            QString(t.pick(roads) + t.pick(sections)
                + (t.number(0, 2) ? QString() : QString(QString::number(t.number(1, 300)) + u"巷"_s))
                + (t.number(0, 4) ? QString() : QString(QString::number(t.number(1, 30)) + u"弄"_s))
                + QString::number(t.number(1, 800)) + u"號"_s
                + (t.number(0, 1) ? QString(
                       QString::number(t.number(2, 25)) + u"樓之"_s + QString::number(t.number(1, 9)))
                                  : QString()))),
        u"%1%2"_s.arg(QChar(u'A' + t.number(0, 9))).arg(t.number(1, 30), 2, 10, QChar(u'0')),
        t.pick(payTypes),
        orNull(20, QString::number(t.number(0, 24) * 5)),
        u"%1"_s.arg(t.number(1, 12), 2, 10, QChar(u'0')),
        orNull(30, u"5"_s),
        orNull(50, u"Y"_s),
        orNull(75, u"Y"_s),
        t.pick(people),
        orNull(10, t.pick(people)),
        orNull(50, t.digits(t.number(2, 4))),
        orNull(10, t.number(0, 1) ? u"男"_s : u"女"_s),
        orNull(15, u"%1.%2@%3-%4.com.tw"_s.arg(u"sales"_s).arg(t.number(1, 99)).arg(u"supplier"_s).arg(i)),
        orNull(50, sentence(1, 3)),
        orNull(40, sentence(1, 4)),
        u"ZMSA"_s,
        changed ? QVariant(u"CLERK%1"_s.arg(t.number(1, 20), 2, 10, QChar(u'0'))) : QVariant(),
        t.stamp(),
        changed ? QVariant(t.stamp()) : QVariant(),
    };
}

bool createDatabase(const QString& file, int suppliers, Shape shape)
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

    Texts t(724);
    QSqlQuery insert(gCnn().database());
    insert.prepare(
        u"INSERT INTO SUPP (SuppNo, SuppSName, SuppName, SuppType, Tel, Fax, Mobil, ProdDscp, BNo, "
        "FacTel, FacFax, Zip, AddrL1, AddrL2, AreaID, PayType, PayCount, PayTermCode, TaxRate, IsMat, "
        "IsSc, Principal, Contact, ContactExt, ContactSex, EMail, MiscInfo, Remark, UserID, UpdUserID, "
        "FileDate, UpdDate) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s);
    gCnn().beginTrans();
    for (int i = 1; i <= suppliers; ++i) {
        const QVariantList values = shape == Shape::Short ? shortSupplier(t, i) : longSupplier(t, i);
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(insert.lastError().text()));
            gCnn().rollbackTrans();
            return false;
        }
    }
    gCnn().commitTrans();
    // The window brings an older database up to date when it opens; done
    // here, so that no child finds anything to do.
    SetDBType(&gCnn());
    UpdateDB();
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
    if (analyze.exitCode() != 0 || !ConnectADO(benchText, gCnnHolder()))
        return false;
    SetDBType(&gCnn()); // brought up to date before the children open it
    UpdateDB();
    gCnnHolder().reset();
    return true;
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

// CPU milliseconds of this process (all its threads), or of its children
// that ended and were waited for.
double cpuMs(bool children = false)
{
    rusage usage {};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Milliseconds of the peer's whole run; -1 when it failed. *cpu: its CPU
// milliseconds.
double runPeer(const Peer& peer, double* cpu = nullptr)
{
    const double cpuBefore = cpuMs(true);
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
    if (cpu)
        *cpu = cpuMs(true) - cpuBefore;
    return double(timer.nsecsElapsed()) / 1e6;
}

// ---- one sample, in a fresh process

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Memory of this process in kB: resident now, its peak since resetPeak(),
// and the part of the resident pages that are files' pages.
struct Memory
{
    long rss = statusKb("VmRSS:");
    long peak = statusKb("VmHWM:");
    long file = statusKb("RssFile:");
};

// Lets the window paint what changed, as the event loop would.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The window's own "query all": the query command, the dialog confirmed
// with every box empty, the question for long lists answered yes. Returns
// the milliseconds from the dialog's OK to the list shown, or -1. The SQL
// trace tells when the list's own query started, so *beforeList holds the
// dialog's count.
double queryAll(
    fmMQ724& window, platform::ScriptedInteraction& script, double* beforeList, double* cpu = nullptr)
{
    QElapsedTimer timer;
    double cpuStart = 0;
    bool confirmed = false;
    double listStarted = -1;
    platform::setSqlTrace([&](const QString& sql) {
        if (listStarted < 0 && confirmed && sql.contains(u"Order By SUPPNO"_s, Qt::CaseInsensitive))
            listStarted = msSince(timer);
    });
    const platform::ModalHookScope hook([&](QDialog& dialog) {
        if (dialog.objectName() != u"fmQuery") {
            dialog.reject();
            return;
        }
        fmQuery& query = fmQuery::instance();
        for (QLineEdit* box : query.findChildren<QLineEdit*>())
            box->clear();
        confirmed = true;
        cpuStart = cpuMs();
        timer.start();
        query.cmdOK()->click();
        if (query.isVisible()) {
            confirmed = false;
            query.cmdCancel()->click();
        }
    });
    script.answers = {platform::MsgAnswer::Yes}; // "資料筆數大於2000 是否要瀏覽?"
    window.button(u"cmdQuery"_s)->click();
    settle();
    platform::setSqlTrace({});
    if (!confirmed || window.mode() != FormMode::Browse)
        return -1;
    if (beforeList)
        *beforeList = listStarted;
    if (cpu)
        *cpu = cpuMs() - cpuStart;
    return msSince(timer);
}

// A click on a column title, where the user clicks it: the grid first
// scrolls the column into view.
bool clickTitle(platform::Grid& grid, int col)
{
    grid.ShowCell(std::max(grid.Row(), 1), col);
    settle();
    QHeaderView* header = grid.horizontalHeader();
    const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
    if (x < 0 || x >= header->viewport()->width())
        return false;
    const QPoint at(x, header->height() / 2);
    const QPoint global = header->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    QCoreApplication::sendEvent(header->viewport(), &release);
    settle();
    return header->sortIndicatorSection() == col;
}

int child(const QString& engine, const QString& connectionText, const QString& peerTarget, int suppliers)
{
    if (!ConnectADO(connectionText, gCnnHolder()))
        return 1;
    SetDBType(&gCnn());
    const Peer peer = peerFor(engine, peerTarget);
    platform::ScriptedInteraction script;
    const platform::InteractionScope answering(script);

    // The supplier window as the program shows it: its fonts, maximised.
    InstallFontSubstitutions();
    InstallApplicationFont();
    fmMQ724 window;
    window.ensureLoaded();
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
    settle();
    platform::Grid& grid = *window.fgList();

    QMap<QString, QString> out;
    auto put = [&](const QString& key, double value) { out[key] = QString::number(value, 'f', 3); };
    auto putMemory = [&](const QString& key, const Memory& before) {
        const Memory now;
        put(u"peak"_s + key, double(now.peak - before.rss) * 1024.0);
        put(u"held"_s + key, double(now.rss - before.rss) * 1024.0);
        put(u"file"_s + key, double(now.file - before.file) * 1024.0);
    };
    const Memory before;
    resetPeak();

    double beforeList = -1;
    double cpu = 0;
    const double first = queryAll(window, script, &beforeList, &cpu);
    if (first < 0 || grid.Rows() != suppliers + 1) {
        std::fprintf(stderr, "the query listed %d rows of %d\n", grid.Rows() - 1, suppliers);
        return 1;
    }
    put(u"first"_s, first);
    put(u"firstCpu"_s, cpu);
    put(u"count"_s, beforeList);
    putMemory(u"Load"_s, before);
    // What AutoSize adds to the command, measured again on the loaded list.
    QElapsedTimer timer;
    timer.start();
    grid.AutoSize(0, grid.Cols() - 1);
    put(u"autoSize"_s, msSince(timer));

    // Title clicks: a first click sorts ascending, the next one descending.
    double firstSort = 0;
    double repeatedSort = 0;
    int columns = 0;
    for (const int col : SortColumns) {
        timer.start();
        if (!clickTitle(grid, col)) {
            std::fprintf(stderr, "the title of column %d did not sort\n", col);
            return 1;
        }
        const double firstClick = msSince(timer);
        firstSort = std::max(firstSort, firstClick);
        put(u"sortFirst"_s + QString::number(col), firstClick);
        if (++columns == 4)
            putMemory(u"Sorts4"_s, before);
        double repeated = 0;
        for (int click = 0; click < 2; ++click) {
            timer.start();
            clickTitle(grid, col);
            repeated = std::max(repeated, msSince(timer));
        }
        repeatedSort = std::max(repeatedSort, repeated);
        put(u"sortRepeated"_s + QString::number(col), repeated);
    }
    put(u"sortFirst"_s, firstSort);
    put(u"sortRepeated"_s, repeatedSort);
    putMemory(u"Sorts"_s, before);

    // Repeated queries, each after a run of the peer.
    for (int i = 0; i < RepeatedLoads; ++i) {
        put(u"peer%1"_s.arg(i), runPeer(peer));
        put(u"again%1"_s.arg(i), queryAll(window, script, nullptr));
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
    const int decimals = std::strcmp(unit, "x") == 0 ? 2 : 1; // ratios
    return u"%1 %2 (%3–%4)"_s.arg(s.median, 0, 'f', decimals)
        .arg(QString::fromLatin1(unit))
        .arg(s.low, 0, 'f', decimals)
        .arg(s.high, 0, 'f', decimals);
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
    std::map<QString, std::vector<double>> v; // by the child's keys, ratios and memory in the file's units
    for (int i = 0; i < samples; ++i) {
        QMap<QString, double> values;
        double peerMs = -1;
        double peerCpu = 0;
        // Alternating order: neither side always runs on a cache the other warmed.
        if (i % 2 == 0) {
            values = runChild(arguments);
            peerMs = runPeer(peer, &peerCpu);
        } else {
            peerMs = runPeer(peer, &peerCpu);
            values = runChild(arguments);
        }
        if (!values.contains(u"first"_s) || peerMs < 0) {
            std::fprintf(stderr, "sample %d failed\n", i + 1);
            continue;
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const bool memory = it.key().startsWith(u"peak"_s) || it.key().startsWith(u"held"_s);
            v[it.key()].push_back(memory ? it.value() / referenceBytes : it.value());
        }
        v[u"firstPeer"_s].push_back(peerMs);
        v[u"firstRatio"_s].push_back(values[u"first"_s] / peerMs);
        v[u"peerCpu"_s].push_back(peerCpu);
        v[u"cpuRatio"_s].push_back(values[u"firstCpu"_s] / peerCpu);
        v[u"list"_s].push_back(values[u"first"_s] - values[u"count"_s]);
        for (int r = 0; r < RepeatedLoads; ++r) {
            const double a = values[u"again%1"_s.arg(r)];
            const double p = values[u"peer%1"_s.arg(r)];
            v[u"again"_s].push_back(a);
            v[u"againPeer"_s].push_back(p);
            v[u"againRatio"_s].push_back(a / p);
        }
    }
    if (v[u"first"_s].empty()) {
        ++verdicts.failed;
        std::printf("  no sample succeeded\n");
        return;
    }
    auto s = [&](const QString& key) { return stats(v[key]); };
    const bool pg = engine == u"pg";
    const char* peerName = pg ? "psql \\copy (query) TO '/dev/null'" : "sqlite3 shell > /dev/null";
    std::printf("\n%s, %d suppliers, %zu samples (fresh process each)\n", pg ? "PostgreSQL" : "SQLite",
        suppliers, v[u"first"_s].size());
    std::printf("  first query  window %s   %s %s   ratio %s\n", qPrintable(range(s(u"first"_s))), peerName,
        qPrintable(range(s(u"firstPeer"_s))), qPrintable(range(s(u"firstRatio"_s), "x")));
    std::printf("    CPU time     window %s   peer %s   ratio %s%s\n", qPrintable(range(s(u"firstCpu"_s))),
        qPrintable(range(s(u"peerCpu"_s))), qPrintable(range(s(u"cpuRatio"_s), "x")),
        pg ? "  (psql's alone: the server's work is in neither)" : "");
    std::printf("    of which the dialog's count %s; LoadFG, AutoSize, DataDisp and the paint %s;\n"
                "    AutoSize alone (run again) %s\n",
        qPrintable(range(s(u"count"_s))), qPrintable(range(s(u"list"_s))),
        qPrintable(range(s(u"autoSize"_s))));
    std::printf("  repeated     window %s   %s %s   ratio %s  (%zu pairs)\n",
        qPrintable(range(s(u"again"_s))), peerName, qPrintable(range(s(u"againPeer"_s))),
        qPrintable(range(s(u"againRatio"_s), "x")), v[u"again"_s].size());
    std::printf(
        "  memory added vs %s (%.1f MB), peak / held:\n", qPrintable(referenceName), referenceBytes / 1e6);
    for (const auto& [key, what] :
        {std::pair {u"Load"_s, "after the query"}, std::pair {u"Sorts4"_s, "after four title-click sorts"},
            std::pair {u"Sorts"_s, "after all sorts"}}) {
        std::printf("    %-30s %s / %s; files' pages read in %s\n", what,
            qPrintable(range(s(u"peak"_s + key), "x")), qPrintable(range(s(u"held"_s + key), "x")),
            qPrintable(range(stats([&, files = u"file"_s + key] {
                std::vector<double> mb;
                for (const double bytes : v[files])
                    mb.push_back(bytes / 1e6);
                return mb;
            }()),
                "MB")));
    }
    std::printf(
        "  title clicks (Sort, the window's DataDisp and the repaint), per column: first / repeated\n");
    for (const int col : SortColumns) {
        std::printf("    %-12s %s / %s\n",
            qPrintable(TableText(PieceName(SuppColumnOf(SuppCol(col)).select))),
            qPrintable(range(s(u"sortFirst"_s + QString::number(col)))),
            qPrintable(range(s(u"sortRepeated"_s + QString::number(col)))));
    }
    std::printf("  slowest column: first %s, repeated %s\n", qPrintable(range(s(u"sortFirst"_s))),
        qPrintable(range(s(u"sortRepeated"_s))));

    std::printf("  targets (medians):\n");
    if (pg) {
        verdicts.target(u"first query vs psql \\copy"_s, s(u"firstRatio"_s).median, 1.5, "x");
        verdicts.target(u"repeated query vs psql \\copy"_s, s(u"againRatio"_s).median, 1.5, "x");
    } else {
        verdicts.target(u"first query vs the sqlite3 shell"_s, s(u"firstRatio"_s).median, 1.3, "x");
    }
    // The list's own memory grows with it; a few MB of code, fonts and
    // collation data read in once do not, and outweigh a short list.
    if (suppliers >= 100000) {
        verdicts.target(
            u"memory added after the query vs "_s + referenceName, s(u"peakLoad"_s).median, 1.5, "x");
        verdicts.target(
            u"memory added after four sorts vs "_s + referenceName, s(u"peakSorts4"_s).median, 1.5, "x");
        verdicts.target(
            u"memory added after all sorts vs "_s + referenceName, s(u"peakSorts"_s).median, 1.5, "x");
    } else {
        std::printf("  (memory targets are for 100,000 suppliers and more)\n");
    }
    if (suppliers >= 300000) {
        verdicts.target(
            u"first sort of a column (slowest column)"_s, s(u"sortFirst"_s).median / 1000, 0.3, "s");
        verdicts.target(u"repeated sort (slowest column)"_s, s(u"sortRepeated"_s).median / 1000, 0.15, "s");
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
    std::vector<Shape> shapes = {Shape::Short, Shape::Long};
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--samples" && i + 1 < args.size())
            samples = std::max(1, args[++i].toInt());
        else if (args[i] == u"--pg" && i + 1 < args.size())
            pgText = args[++i];
        else if (args[i] == u"--db" && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == u"--shape" && i + 1 < args.size())
            shapes = {args[++i] == u"long" ? Shape::Long : Shape::Short};
        else
            suppliers = std::max(1, args[i].toInt());
    }
    if (QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is needed as the peer\n");
        return 1;
    }

    QTemporaryDir dir;
    // The window's settings (kept column widths) start empty, in a folder
    // of the run's own: every child lays its list out alike.
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toLocal8Bit());
    const QByteArray tz = qgetenv("TZ");
    std::printf("TZ %s; query: %s\n", tz.isEmpty() ? "unset" : tz.constData(), qPrintable(listQuery()));
    Verdicts verdicts;
    for (const Shape shape : shapes) {
        const QString db = file.isEmpty() ? dir.filePath(u"bench.db"_s) : file;
        QElapsedTimer timer;
        timer.start();
        if (!createDatabase(db, suppliers, shape))
            return 1;
        const double fileBytes = double(QFileInfo(db).size());
        std::printf("\n=== %s: %d suppliers, SQLite file %.1f MB (%.1f MiB), built in %.1f s\n",
            shapeName(shape), suppliers, fileBytes / 1e6, fileBytes / 1048576.0,
            double(timer.elapsed()) / 1000.0);
        measure(u"sqlite"_s, u"Provider=SQLite;Data Source="_s + db, db, suppliers, samples, fileBytes,
            u"the SQLite file"_s, verdicts);

        if (!pgText.isEmpty()) {
            const QString benchText = withDatabase(pgText, BenchDatabase);
            timer.start();
            if (!copyToServer(db, pgText, benchText))
                return 1;
            const qint64 tableBytes = serverTableBytes(benchText);
            std::printf(
                "\nPostgreSQL: rows copied in %.1f s; pg_total_relation_size('supp') %.1f MB; memory is "
                "judged against the SQLite file of the same rows (%.1f MB)\n",
                double(timer.elapsed()) / 1000.0, double(tableBytes) / 1e6, fileBytes / 1e6);
            measure(
                u"pg"_s, benchText, benchText, suppliers, samples, fileBytes, u"the SQLite file"_s, verdicts);
        } else {
            std::printf("\nPostgreSQL: no connection text (--pg or MQ724_BENCH_PG), not measured\n");
        }
    }
    std::printf("\n%s\n", verdicts.failed ? "some targets FAIL" : "all targets HOLD");
    return verdicts.failed ? 2 : 0;
}
