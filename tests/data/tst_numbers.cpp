/*
 * Checks xxNO number taking on SQLite and PostgreSQL. newSeriesRace holds A's transaction open
 * while B, on a second connection in another thread, asks for the same new series, and it checks
 * that B waits for A's commit and then gets the next number. keyUpgrade builds xxNO without the
 * unique key, runs UpdateDB_xxNO, and checks its result, the log and error files, and that the key
 * refuses a repeated pair. Neither test expects a box.
 */
#include "app/ErrorReport.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

#include <QFile>
#include <chrono>
#include <future>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Running numbers in xxNO taken by two workstations at once, and the key on
// (NoCode, NoBy) that older databases get at start.
class TestNumbers : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    testenv::Backends m_db; // the suite schema
    testenv::Backends m_old; // empty databases for xxNO as it was before the key

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? u"<none>"_s : rs.text(0);
    }

    // Returns an empty string when the file is missing, so a run that wrote no error file reads as
    // empty.
    static QString readLog(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? platform::fromCodePage(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.tree = true}));
        m_db.create(m_env.file(u"SUITE.DB"_s), u"mq724_numbers"_s, {u"suite"_s});
        m_old.create(m_env.file(u"OLD.DB"_s), u"mq724_numbers_old"_s, {});
    }

    void newSeriesRace_data() { testenv::Backends::addRows(); }

    // A has taken the first number of a new series and not yet committed when
    // B asks for one on its own connection.
    void newSeriesRace()
    {
        MQ_OPEN_BACKEND(m_db);
        // Emptying xxNO makes SIN/2016 a new series, so A creates its row and takes 1.
        gCnn().execute(u"DELETE FROM xxNO"_s);
        platform::ScriptedInteraction ui;
        const QString text = m_db.text(backend);

        // Declared before A's transaction, so that leaving early ends A (and
        // its locks) before B is waited for.
        std::future<long> b;
        // A's number stays uncommitted until commit is called.
        platform::TransactionGuard a(gCnn());
        long first = 0;
        const bool firstTaken = getNoMDB(u"SIN"_s, u"2016"_s, &first);
        // Qt uses a connection only in the thread that opened it.
        b = std::async(std::launch::async, [text] {
            platform::Connection cnn;
            cnn.open(text);
            long number = 0;
            return getNoMDB(cnn, u"SIN"_s, u"2016"_s, &number) ? number : -1L;
        });
        // B must still be waiting after 400 ms, which shows A's uncommitted row holds B back.
        const bool bWaited = b.wait_for(400ms) == std::future_status::timeout;
        a.commit();
        const long second = b.get();

        QVERIFY(firstTaken);
        QCOMPARE(first, 1L);
        QCOMPARE(second, 2L);
        QVERIFY(bWaited);
        // One row with NoNext 3 shows that B advanced A's row and did not create a second one.
        QCOMPARE(one(u"SELECT count(*) FROM xxNO"_s), u"1"_s);
        QCOMPARE(one(u"SELECT NoNext FROM xxNO"_s), u"3"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    void keyUpgrade_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("sqlite, distinct pairs") << u"sqlite"_s << false;
        QTest::newRow("sqlite, a pair twice") << u"sqlite"_s << true;
        QTest::newRow("postgresql, distinct pairs") << u"postgresql"_s << false;
        QTest::newRow("postgresql, a pair twice") << u"postgresql"_s << true;
    }

    void keyUpgrade()
    {
        MQ_OPEN_BACKEND(m_old);
        QFETCH(bool, duplicate);
        platform::Connection& cnn = gCnn();
        // The table is rebuilt each run with only a plain, non-unique index on (NoCode, NoBy).
        cnn.execute(u"DROP TABLE IF EXISTS xxNO"_s);
        const QString serial = backend == u"postgresql" ? u"serial PRIMARY KEY"_s : u"INTEGER PRIMARY KEY"_s;
        cnn.execute(u"CREATE TABLE xxNO (RNo "_s + serial
            + u", NoCode varchar(20) DEFAULT '', NoBy varchar(20) DEFAULT '', NoNext integer DEFAULT 1,"
              " FileDate varchar(19) NULL, UpdDate varchar(19) NULL)"_s);
        cnn.execute(u"CREATE INDEX idx_xxNO_CodeBy ON xxNO (NoCode, NoBy)"_s);
        cnn.execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('SIN', '2016', 5)"_s);
        cnn.execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('SIN', '2017', 3)"_s);
        // With duplicate, SIN/2016 appears twice, with NoNext 5 and 7, so no unique key can be
        // added.
        if (duplicate)
            cnn.execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('SIN', '2016', 7)"_s);
        // Removing both files means the reads below see only what this call wrote.
        QFile::remove(gGlobal.LogFile);
        QFile::remove(gGlobal.ErrFile);
        platform::ScriptedInteraction ui;

        // UpdateDB_xxNO fails only on the repeated pair and shows no box either way.
        QCOMPARE(UpdateDB_xxNO(), !duplicate);
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(one(u"SELECT count(*) FROM xxNO"_s), duplicate ? u"3"_s : u"2"_s);
        const QString log = readLog(gGlobal.LogFile);
        const QString err = readLog(gGlobal.ErrFile);
        // On failure every row is kept, and the error file names only the repeated pair, never
        // SIN/2017.
        if (duplicate) {
            QVERIFY2(err.contains(u"處理程序: (UpdateDB_xxNO)"_s), qPrintable(err));
            QVERIFY(err.contains(u"NoCode:SIN/NoBy:2016"_s));
            QVERIFY(!err.contains(u"NoBy:2017"_s));
            QVERIFY2(log.contains(u"NoCode:SIN/NoBy:2016"_s), qPrintable(log));
            QCOMPARE(one(u"SELECT count(*) FROM xxNO WHERE NoBy = '2016' AND NoNext IN (5, 7)"_s), u"2"_s);
            return;
        }
        QVERIFY2(err.isEmpty(), qPrintable(err));
        // The key is logged as added exactly once.
        QCOMPARE(log.count(u"更新xxNO-新增唯一鍵:(NoCode, NoBy)"_s), 1);
        bool refused = false;
        try {
            // The database now refuses a second SIN/2016 row, and the refusal surfaces as
            // AppError.
            cnn.execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('SIN', '2016', 1)"_s);
        } catch (const platform::AppError&) {
            refused = true;
        }
        QVERIFY(refused);
        long next = 0;
        // Number taking still works on the upgraded table and returns the stored NoNext, 5.
        QVERIFY(getNoMDB(u"SIN"_s, u"2016"_s, &next));
        QCOMPARE(next, 5L);
        QVERIFY(UpdateDB_xxNO());
        QCOMPARE(readLog(gGlobal.LogFile), log); // a second start finds the key and writes nothing
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
