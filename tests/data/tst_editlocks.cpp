/*
 * Checks the record edit locks against a LockT table built on SQLite and, when a PostgreSQL
 * connection is set up, on PostgreSQL too. Each test reopens the main connection for its engine,
 * resets the rows through prepare, and then calls TXChkLock/TXUnLock by RNo or
 * TXChkLockByKey/TXUnLockByKEY by a key column. It reads EditInfo back to see who holds the row. A
 * ScriptedInteraction answers each message box from its queued answers and records the box, so the
 * tests can check its title, icon, buttons and text. gUser.Station and gUser.UserID own the lock
 * and are reset by init before every test.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/EditLocks.h"
#include "data/Messages.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

using namespace Qt::StringLiterals;

// Edit locks kept in EditInfo/EditTime, on both engines.
class TestEditLocks : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    testenv::Backends m_db;

    // Reads EditInfo of one row; an empty column compares equal to QString(), which the tests use
    // to mean the row is free.
    static QString holder(int rno)
    {
        platform::Recordset rs
            = gCnn().openRecordset(u"SELECT EditInfo FROM LockT WHERE RNo = %1"_s.arg(rno));
        return rs.text(0);
    }

    // Marks a row as held by another station by writing EditInfo directly, without going through
    // the lock functions.
    static void setHolder(int rno, const QString& who)
    {
        gCnn().execute(u"UPDATE LockT SET EditInfo = '%1' WHERE RNo = %2"_s.arg(who).arg(rno));
    }

    // Two rows per engine, for cases that add columns of their own.
    static void backendRows(const std::function<void(const char* backend)>& add)
    {
        add("sqlite");
        add("postgresql");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.catalogue = testenv::Catalogue::Open}));
        m_db.create(m_env.file(u"LOCKS.DB"_s), u"mq_editlocks"_s, {});
        // The trailing parenthesis closes the CREATE TABLE started below for each engine, where
        // only the RNo column differs: AUTOINCREMENT on SQLite, SERIAL on PostgreSQL.
        const QString columns = u"SuppNo VARCHAR(10), EditInfo VARCHAR(30), EditTime TIMESTAMP)"_s;
        platform::Connection sqlite;
        sqlite.open(m_db.sqlite);
        sqlite.execute(u"CREATE TABLE LockT (RNo INTEGER PRIMARY KEY AUTOINCREMENT, "_s + columns);
        // The PostgreSQL table is created only when a PostgreSQL connection text was set up.
        if (!m_db.pg.isEmpty()) {
            platform::Connection pg;
            pg.open(m_db.pg);
            pg.execute(u"CREATE TABLE LockT (RNo SERIAL PRIMARY KEY, "_s + columns);
        }
    }

    void init()
    {
        // Every test starts as station WS01 and user ZMSA; the expected holders below show that
        // the RNo lock records the station and the key lock records the user id.
        gUser.Station = u"WS01"_s;
        gUser.UserID = u"ZMSA"_s;
    }

    // Drops any SQL trace hook, so one left by raceForFreeRecord cannot run in later tests.
    void cleanup() { platform::setSqlTrace({}); }

    // Leaves rows A1, A2 and two DUP rows, all free; the DUP pair gives a key value that matches
    // more than one row.
    void prepare(const QString& backend)
    {
        QVERIFY(testenv::openMain(m_db.text(backend)));
        gCnn().execute(u"DELETE FROM LockT"_s);
        for (const char* no : {"A1", "A2", "DUP", "DUP"})
            gCnn().execute(
                u"INSERT INTO LockT (SuppNo, EditInfo) VALUES ('%1', '')"_s.arg(QLatin1String(no)));
    }

    // Returns the RNo of the first matching row in RNo order, so DUP yields the older of its two
    // rows.
    static int rnoOf(const QString& suppNo)
    {
        platform::Recordset rs
            = gCnn().openRecordset(u"SELECT RNo FROM LockT WHERE SuppNo = '%1' ORDER BY RNo"_s.arg(suppNo));
        return rs.value(0).toInt();
    }

    void freeRecordLocksAndUnlocks_data() { testenv::Backends::addRows(); }
    void freeRecordLocksAndUnlocks()
    {
        MQ_OPEN_BACKEND(m_db);
        prepare(backend);
        platform::ScriptedInteraction ui;
        // A station name with a quote checks that the holder is written and read back intact.
        gUser.Station = u"O'Neil-PC"_s;
        const int rno = rnoOf(u"A1"_s);
        QVERIFY(TXChkLock(u"LockT"_s, rno));
        QCOMPARE(holder(rno), u"O'Neil-PC"_s);
        QCOMPARE(holder(rnoOf(u"A2"_s)), QString()); // one record only
        {
            platform::Recordset rs
                = gCnn().openRecordset(u"SELECT EditTime FROM LockT WHERE RNo = %1"_s.arg(rno));
            // Taking the lock also stamps EditTime.
            QVERIFY(rs.value(0).toDateTime().isValid());
        }
        QVERIFY(TXUnLock(u"LockT"_s, rno));
        QCOMPARE(holder(rno), QString());
        // A free record is locked and unlocked without any box.
        QVERIFY(ui.boxes.isEmpty());
    }

    void heldRecordAsks_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("holderAfter");
        // With WS09 holding A1, Yes takes the lock over for WS01 and returns true, while No leaves
        // WS09 holding it and returns false; either way exactly one warning box is shown.
        backendRows([](const char* b) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s/yes", b) << backend << int(platform::MsgAnswer::Yes) << true << u"WS01"_s;
            QTest::addRow("%s/no", b) << backend << int(platform::MsgAnswer::No) << false << u"WS09"_s;
        });
    }
    void heldRecordAsks()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(int, answer);
        QFETCH(bool, locked);
        QFETCH(QString, holderAfter);
        prepare(backend);
        const int rno = rnoOf(u"A1"_s);
        setHolder(rno, u"WS09"_s);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer(answer)};
        QCOMPARE(TXChkLock(u"LockT"_s, rno), locked);
        QCOMPARE(holder(rno), holderAfter);
        QCOMPARE(ui.boxes.size(), 1);
        const platform::MessageBoxRequest& box = ui.boxes.first();
        QCOMPARE(box.title, u"資料使用中"_s);
        QCOMPARE(box.icon, platform::MsgIcon::Warning);
        QCOMPARE(box.buttons, platform::MsgButtons::YesNo);
        // Only the head and tail of the text are compared; the part between them, after the
        // holder's station, is not fixed by the test.
        QVERIFY(box.text.startsWith(u"<TXChkLOCK>\r\n本筆記錄已被工作站(WS09)鎖定編輯\r\n    鎖定時間:"_s));
        QVERIFY(box.text.endsWith(u"\r\n    是否要繼續執行作業?"_s));
    }

    // Station B takes the free record between station A's read and write:
    // A's conditional write finds it held, asks, and B keeps it.
    void raceForFreeRecord_data()
    {
        testenv::Backends::addColumn();
        // byKey picks TXChkLockByKey on SuppNo instead of TXChkLock on RNo, so both write paths
        // are raced.
        QTest::addColumn<bool>("byKey");
        backendRows([](const char* b) {
            QTest::addRow("%s/rno", b) << QString::fromLatin1(b) << false;
            QTest::addRow("%s/key", b) << QString::fromLatin1(b) << true;
        });
    }
    void raceForFreeRecord()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, byKey);
        prepare(backend);
        const int rno = rnoOf(u"A1"_s);
        auto other = std::make_unique<platform::Connection>();
        other->open(m_db.text(backend));
        platform::ScriptedInteraction ui;
        // A answers No to the box about B's lock, so A gives the record up.
        ui.answers = {platform::MsgAnswer::No};
        bool otherTook = false;
        bool inside = false;
        // A calls lock directly, and B calls it again with the same arguments from inside the
        // trace hook.
        auto lock = [&] {
            return byKey ? TXChkLockByKey(u"LockT"_s, u"SuppNo"_s, u"A1"_s) : TXChkLock(u"LockT"_s, rno);
        };
        platform::setSqlTrace([&](const QString& sql) {
            // The hook acts on A's first UPDATE: inside keeps B's own UPDATE from re-entering, and
            // once B has the lock no later statement triggers it.
            if (inside || otherTook || !sql.startsWith(u"UPDATE"))
                return;
            inside = true;
            // B's identity replaces A's only while B locks and is then restored, so the holder
            // written shows which station took the row.
            const QString station = std::exchange(gUser.Station, u"WS02"_s);
            const QString user = std::exchange(gUser.UserID, u"USER2"_s);
            std::swap(gCnnHolder(), other); // station B runs on its own connection
            otherTook = lock();
            // A's connection is back in place before A's traced UPDATE goes on.
            std::swap(gCnnHolder(), other);
            gUser.Station = station;
            gUser.UserID = user;
            inside = false;
        });
        // A's lock fails even though its read saw the row free.
        QVERIFY(!lock());
        platform::setSqlTrace({});
        QVERIFY(otherTook);
        // The key lock records the user id and the RNo lock the station, hence USER2 against WS02.
        QCOMPARE(holder(rno), byKey ? u"USER2"_s : u"WS02"_s);
        QCOMPARE(ui.boxes.size(), 1); // A was asked about B's lock
        // By RNo the box shows the station in parentheses; by key it shows the bare user id.
        QVERIFY(ui.boxes.first().text.contains(byKey ? u"USER2"_s : u"(WS02)"_s));
    }

    void keyForms_data() { testenv::Backends::addRows(); }
    void keyForms()
    {
        MQ_OPEN_BACKEND(m_db);
        prepare(backend);
        platform::ScriptedInteraction ui;
        // A free record locked by key gets gUser.UserID, ZMSA, as holder.
        QVERIFY(TXChkLockByKey(u"LockT"_s, u"SuppNo"_s, u"A2"_s));
        QCOMPARE(holder(rnoOf(u"A2"_s)), u"ZMSA"_s);
        QVERIFY(ui.boxes.isEmpty());

        // Another user asking for the same key gets a Question box naming ZMSA, answers No, and is
        // refused.
        gUser.UserID = u"OTHER"_s;
        ui.answers = {platform::MsgAnswer::No};
        QVERIFY(!TXChkLockByKey(u"LockT"_s, u"SuppNo"_s, u"A2"_s));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Question);
        QVERIFY(ui.boxes[0].text.startsWith(
            u"<TXChkLOCKByKey>\r\n"_s + ZMMSG(u"USERID"_s) + u"ZMSA\r\n"_s + ZMMSG(u"EDITTIME"_s)));
        QVERIFY(ui.boxes[0].text.endsWith(ZMMSG(u"ConfirmEXEC?"_s)));

        // Unlocking by key clears EditInfo even though the current user, OTHER, is not the holder.
        QVERIFY(TXUnLockByKEY(u"LockT"_s, u"SuppNo"_s, u"A2"_s));
        QCOMPARE(holder(rnoOf(u"A2"_s)), QString());
    }

    // Nothing is locked and the reason is shown.
    void refusals_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key"); // "" : by RNo
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text"); // the box shows this
        // Each row sends input that must lock nothing: an RNo or key with no row, a key with two
        // rows, a table name, RNo or key column carrying extra SQL, and a quoted key value, which
        // is matched as a literal and finds no row. The expected text is a ZMMSG message or the
        // offending input itself.
        backendRows([](const char* b) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s/no record", b)
                << backend << u"LockT"_s << QString() << u"999999"_s << ZMMSG(u"ErrorRNo"_s);
            QTest::addRow("%s/no key", b)
                << backend << u"LockT"_s << u"SuppNo"_s << u"ZZ"_s << ZMMSG(u"ErrorKey"_s);
            QTest::addRow("%s/key of two rows", b)
                << backend << u"LockT"_s << u"SuppNo"_s << u"DUP"_s << ZMMSG(u"ErrorKey"_s);
            QTest::addRow("%s/table injection", b)
                << backend << u"LockT SET EditInfo = 'X'; --"_s << QString() << u"1"_s << u"LockT SET"_s;
            QTest::addRow("%s/rno injection", b)
                << backend << u"LockT"_s << QString() << u"1 OR 1=1"_s << u"1 OR 1=1"_s;
            QTest::addRow("%s/key column injection", b)
                << backend << u"LockT"_s << u"SuppNo = SuppNo OR 1"_s << u"A1"_s << u"SuppNo = SuppNo"_s;
            QTest::addRow("%s/key value quote", b)
                << backend << u"LockT"_s << u"SuppNo"_s << u"A1' OR 'x'='x"_s << ZMMSG(u"ErrorKey"_s);
        });
    }
    void refusals()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, text);
        prepare(backend);
        platform::ScriptedInteraction ui;
        // An empty key column selects the RNo form.
        QVERIFY(key.isEmpty() ? !TXChkLock(table, value) : !TXChkLockByKey(table, key, value));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(text), qPrintable(ui.boxes[0].text));
        // No row may end up with a holder, which also covers the table row, whose text would set
        // EditInfo to X if it ran.
        platform::Recordset rs = gCnn().openRecordset(u"SELECT count(*) FROM LockT WHERE EditInfo <> ''"_s);
        QCOMPARE(rs.text(0), u"0"_s);
        // The RNo unlock must refuse the same input, except for the missing record 999999, whose
        // unlock result is not checked.
        if (key.isEmpty())
            QVERIFY(!TXUnLock(table, value) || value == u"999999");
    }
};

QTEST_GUILESS_MAIN(TestEditLocks)
#include "tst_editlocks.moc"
