/*
 * Tests the consignment list store against SQLite and PostgreSQL: the exact SQL it builds,
 * creating the HCTList table on first use, and handing out consignment numbers from the range kept
 * in xxPARAM. Each data-driven slot opens one backend, starts from a dropped table, and seeds the
 * range parameters through setParam before calling CheckTable_HCTList or ADD_HCTList. Message
 * boxes are captured by a ScriptedInteraction so each test can check what the user saw. Station
 * and the bench program run the store in separate processes, so numbering is checked across
 * connections.
 */
#include "app/ErrorReport.h"
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "hct/fdHCTList.h"
#include "platform/Interaction.h"

#include <QDate>
#include <QProcess>
#include <optional>

using namespace Qt::StringLiterals;

// The consignment store on both engines: the table made on first use, the
// statements, and numbers from the configured range.
class TestHCTStore : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    testenv::Backends m_db;

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? u"<none>"_s : rs.text(0);
    }
    static int count(const QString& sql) { return one(sql).toInt(); }
    static void setParam(const QString& id, const QString& value)
    {
        gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID = '"_s + id + u'\'');
        if (value != u"<none>")
            QVERIFY(SetParamValue(id, value));
    }
    // Dropping the table lets each test see the store on first use, or with no table at all.
    static void freshTable() { gCnn().execute(u"DROP TABLE IF EXISTS HCTList"_s); }
    // An empty list numbering from the range afresh.
    static void freshRange(const QString& rangeB, const QString& rangeE)
    {
        freshTable();
        QVERIFY(CheckTable_HCTList());
        setParam(u"HCTNoRangeB"_s, rangeB);
        setParam(u"HCTNoRangeE"_s, rangeE);
        // With HCTNextNo removed, numbering starts at the range start, as the "first" case of
        // numbers shows.
        setParam(u"HCTNextNo"_s, u"<none>"_s);
    }

    // A workstation of its own: a process with its own connection, adding a
    // consignment when asked. Its answer: the number, or "refused " and the box.
    class Station
    {
    public:
        explicit Station(const QString& connection)
        {
            // The connection text is the only argument; requests and answers then travel as lines
            // on stdin and stdout.
            m_process.start(QStringLiteral(MQ724_HCT_STATION), {connection});
        }
        ~Station()
        {
            // Closing stdin is the signal for the child to finish; it is killed if it has not
            // exited after 30 seconds.
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(30000))
                m_process.kill();
        }
        Q_DISABLE_COPY_MOVE(Station)

        QString add()
        {
            m_process.write("add\n");
            // A reply may arrive in pieces, so reading waits until a whole line is buffered, up to
            // 60 seconds per wait.
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(60000))
                    return u"<no answer>"_s;
            }
            return QString::fromUtf8(m_process.readLine()).trimmed();
        }

    private:
        QProcess m_process;
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        // Both backends are made once for the suite; each data row later opens one of them with
        // MQ_OPEN_BACKEND.
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_hctstore"_s, {u"suite"_s});
    }

    void statementTexts()
    {
        // Fixing the now-function and the date quote makes the expected statement text the same on
        // every run.
        gDialect.NowFunc = u"getDate()"_s;
        gGlobal.DateQuote = u"'"_s;
        QCOMPARE(CreateHCTListSql(u"MS_SQL"_s),
            u" CREATE TABLE HCTList ( RNo int IDENTITY (1, 1) NOT NULL , HCTDate datetime null  , HCTNo "
            u"nvarchar "
            "(15)  NULL  , SendName nvarchar (40)  NULL  , SendAddr nvarchar (80)  NULL  , SendTEL nvarchar "
            "(20) "
            " NULL  , SendCount int  NULL  , PayAmt money  NULL  , SendTime nvarchar (20)  NULL  , "
            "SendRemark "
            "nvarchar (80)  NULL  , SendBy1 nvarchar (40)  NULL  , SendBy2 varchar (40)  NULL  , OptFlag "
            "varchar "
            "(10)  NULL  , Remark nvarchar (100)  NULL  , FileDate datetime NULL , UpdDate datetime NULL , "
            "CONSTRAINT [PKeyUCardLog] PRIMARY KEY ([RNo]) ) "_s);
        QCOMPARE(CreateHCTListSql(u"PG_SQL"_s),
            u" CREATE TABLE HCTList ( RNo serial PRIMARY KEY , HCTDate date NULL  , HCTNo varchar (15)  NULL "
            u" , "
            "SendName varchar (40)  NULL  , SendAddr varchar (80)  NULL  , SendTEL varchar (20)  NULL  , "
            "SendCount int  NULL  , PayAmt int  NULL  , SendTime varchar (20)  NULL  , SendRemark varchar "
            "(80)  "
            "NULL  , SendBy1 varchar (40)  NULL  , SendBy2 varchar (40)  NULL  , OptFlag varchar (10)  NULL  "
            ", "
            "Remark varchar (100)  NULL  , filedate timestamp NULL , UpdDate timestamp NULL )"_s);
        // Only the start of the SQLite statement is pinned; the rest is not compared.
        QVERIFY(CreateHCTListSql(u"SQLITE"_s)
                    .startsWith(u" CREATE TABLE HCTList ( RNo INTEGER PRIMARY KEY AUTOINCREMENT ,"_s));

        HCTListRecord r;
        r.RNo = 9;
        r.HCTDate = QDate(2024, 3, 1);
        r.HCTNo = u"1856200010"_s;
        r.SendName = u"O'Neil/王"_s;
        // A non-numeric count is written as 0, and the 2000-character remark is cut to 100
        // characters to fit its column.
        r.SendCount = u"abc"_s;
        r.PayAmt = u"150"_s;
        r.Remark = QString(2000, u'註');
        // RNo and UpdDate are left out of the insert; the single quote in the name is doubled, and
        // FileDate takes the now-function.
        QCOMPARE(AddHCTListSql(r),
            u"INSERT INTO HCTList (  HCTDate,  HCTNo,  SendName,  SendAddr,  SendTEL,  SendCount,  PayAmt,  "
            "SendTime,  SendRemark,  SendBy1,  SendBy2,  OptFlag ,  Remark,  FileDate  ) VALUES ( "
            "'2024/03/01 "
            "00:00:00', '1856200010', 'O''Neil/王', '', '', 0, 150, '', '', '', '', '', '"_s
                + QString(100, u'註') + u"', getDate()) "_s);
        // The update keeps FileDate as it is, stamps UpdDate with the now-function, and finds the
        // row by RNo.
        QCOMPARE(UpdHCTListSql(r),
            u"UPDATE HCTList SET  HCTDate = '2024/03/01 00:00:00',  HCTNo = '1856200010',  SendName = "
            "'O''Neil/王',  SendAddr = '',  SendTEL = '',  SendCount = 0,  PayAmt = 150,  SendTime = '',  "
            "SendRemark = '',  SendBy1 = '',  SendBy2 = '',  Remark = '"_s
                + QString(100, u'註')
                + u"',  OptFlag = '',  FileDate =  FileDate ,  UpdDate =  getDate() WHERE RNo = 9"_s);
    }

    void createdOnFirstUse_data() { testenv::Backends::addRows(); }

    void createdOnFirstUse()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        freshTable();
        const QString logged = u"SELECT count(*) FROM xxAPLOG WHERE LogMsg = '成功建立配送記錄檔(HCTList)'"_s;
        // The log table outlives each test, so entries are counted relative to what was already
        // there.
        const int before = count(logged);
        QVERIFY(CheckTable_HCTList());
        QCOMPARE(count(logged), before + 1);
        // A second check on an existing table adds no log entry, so creation happens only when the
        // table is missing.
        QVERIFY(CheckTable_HCTList());
        QCOMPARE(count(logged), before + 1);
        QCOMPARE(count(u"SELECT count(*) FROM HCTList"_s), 0);
        QVERIFY(ui.boxes.isEmpty());
    }

    // A database user who may not create tables: the store says so, logs it,
    // and no consignment work starts on a half-made table.
    void creationRefused()
    {
        MQ_REQUIRE_PG();
        QVERIFY(testenv::openMain(m_db.pg));
        freshTable();
        gCnn().execute(u"DROP ROLE IF EXISTS mq_nocreate"_s);
        gCnn().execute(u"CREATE ROLE mq_nocreate LOGIN"_s);
        gCnn().execute(u"GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO mq_nocreate"_s);
        gCnn().execute(u"GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO mq_nocreate"_s);
        // Taking CREATE from PUBLIC on the public schema is what stops the limited role from
        // making the table.
        gCnn().execute(u"REVOKE CREATE ON SCHEMA public FROM PUBLIC"_s);
        QString limited = m_db.pg;
        limited.replace(u"User ID=postgres"_s, u"User ID=mq_nocreate"_s);
        // If the connection text held no matching User ID, the test would still run as the full
        // user and prove nothing.
        QVERIFY(limited != m_db.pg);
        QVERIFY(testenv::openMain(limited));
        platform::ScriptedInteraction ui;
        // One Ok answer is scripted for the single box expected.
        ui.answers << platform::MsgAnswer::Ok;
        const QString message = u"未能建立配送記錄檔(HCTList),無法進行配送標籤作業"_s;
        const QString logged = u"SELECT count(*) FROM xxAPLOG WHERE LogMsg = '"_s + message + u'\'';
        const int before = count(logged);

        QVERIFY(!CheckTable_HCTList());

        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.first().text, message);
        QCOMPARE(count(logged), before + 1);
        // PostgreSQL stores unquoted names in lower case, so the table is looked up as hctlist.
        QCOMPARE(one(u"SELECT count(*) FROM pg_tables WHERE tablename = 'hctlist'"_s), u"0"_s);
        QVERIFY(testenv::openMain(m_db.pg));
        // Reconnecting as the full user comes first; DROP OWNED removes the role's grants so that
        // DROP ROLE can succeed.
        gCnn().execute(u"DROP OWNED BY mq_nocreate"_s);
        gCnn().execute(u"DROP ROLE mq_nocreate"_s);
    }

    // Numbers handed out one after another from a range.
    void numbers_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("rangeB");
        QTest::addColumn<QString>("rangeE");
        QTest::addColumn<QString>("next"); // "<none>": no HCTNextNo row
        QTest::addColumn<QStringList>("expected");
        struct Case
        {
            const char* name;
            QString b, e, next;
            QStringList expected;
        };
        // Numbers go up by 11 from HCTNextNo. In "wrap at end", 122 + 11 = 133 is past 122, so the
        // next number is 100; "wrap off step" wraps the same way because 133 is past 130. A next
        // value that is below the start, past the end, or not a number restarts at the start. In
        // "leading zeros", the number after 0000000100 is 111 without padding, and in "past 32
        // bits", 4294967290 + 11 = 4294967301 is above 4294967295.
        const QList<Case> cases = {
            {"first", u"1856200010"_s, u"1856309999"_s, u"<none>"_s,
                {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s}},
            {"wrap at end", u"100"_s, u"122"_s, u"111"_s, {u"111"_s, u"122"_s, u"100"_s}},
            {"wrap off step", u"100"_s, u"130"_s, u"111"_s, {u"111"_s, u"122"_s, u"100"_s}},
            {"next below start", u"500"_s, u"900"_s, u"12"_s, {u"500"_s, u"511"_s}},
            {"next past end", u"500"_s, u"900"_s, u"901"_s, {u"500"_s}},
            {"next not a number", u"500"_s, u"900"_s, u"5x0"_s, {u"500"_s}},
            {"leading zeros", u"0000000100"_s, u"0000000999"_s, u"<none>"_s, {u"0000000100"_s, u"111"_s}},
            {"past 32 bits", u"4294967290"_s, u"9999999999"_s, u"<none>"_s,
                {u"4294967290"_s, u"4294967301"_s, u"4294967312"_s}},
        };
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            for (const Case& c : cases)
                QTest::addRow("%s %s", qPrintable(backend), c.name)
                    << backend << c.b << c.e << c.next << c.expected;
        }
    }

    void numbers()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, rangeB);
        QFETCH(QString, rangeE);
        QFETCH(QString, next);
        QFETCH(QStringList, expected);
        platform::ScriptedInteraction ui;
        freshTable();
        QVERIFY(CheckTable_HCTList());
        setParam(u"HCTNoRangeB"_s, rangeB);
        setParam(u"HCTNoRangeE"_s, rangeE);
        setParam(u"HCTNextNo"_s, next);
        // SendBy1 is never set on the record, so the value checked on each row comes from this
        // parameter.
        setParam(u"HCTSendBy1"_s, u"洛馬實業"_s);
        QStringList got;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            HCTListRecord r;
            r.HCTDate = QDate::currentDate();
            // The quote in each name runs the insert through the quoting.
            r.SendName = QString(u"客戶'"_s + QString::number(i));
            // On success ADD_HCTList fills in the record's RNo and HCTNo, and the reads that
            // follow match them against the stored row.
            QVERIFY(ADD_HCTList(r, gCnn()));
            QCOMPARE(one(u"SELECT HCTNo FROM HCTList WHERE RNo = "_s + r.RNo.toString()), r.HCTNo.toString());
            QCOMPARE(one(u"SELECT SendBy1 FROM HCTList WHERE RNo = "_s + r.RNo.toString()), u"洛馬實業"_s);
            got.append(r.HCTNo.toString());
        }
        QCOMPARE(got, expected);
        // Today's consignments are found by their date alone.
        QCOMPARE(count(u"SELECT count(*) FROM HCTList WHERE HCTDate = "_s + QuotDate(QDate::currentDate())),
            int(expected.size()));
        QVERIFY(ui.boxes.isEmpty());
    }

    // A range that cannot number: the message, no row, HCTNextNo as it was.
    void badRange_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("rangeB");
        QTest::addColumn<QString>("rangeE");
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            QTest::addRow("%s missing", qPrintable(backend)) << backend << u"<none>"_s << u"900"_s;
            QTest::addRow("%s empty", qPrintable(backend)) << backend << u"500"_s << u""_s;
            // The start here has a letter O in place of a zero.
            QTest::addRow("%s not a number", qPrintable(backend)) << backend << u"5O0"_s << u"900"_s;
            QTest::addRow("%s end before start", qPrintable(backend)) << backend << u"900"_s << u"500"_s;
        }
    }

    void badRange()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, rangeB);
        QFETCH(QString, rangeE);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        freshTable();
        QVERIFY(CheckTable_HCTList());
        setParam(u"HCTNoRangeB"_s, rangeB);
        setParam(u"HCTNoRangeE"_s, rangeE);
        // A valid stored counter shows that a bad range leaves HCTNextNo untouched.
        setParam(u"HCTNextNo"_s, u"511"_s);
        HCTListRecord r;
        r.SendName = u"客戶"_s;
        QVERIFY(!ADD_HCTList(r, gCnn()));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.front().text, u"請先設定送貨單單號的範圍"_s);
        QCOMPARE(count(u"SELECT count(*) FROM HCTList"_s), 0);
        QCOMPARE(one(u"SELECT ParamValue FROM xxPARAM WHERE ParamID = 'HCTNextNo'"_s), u"511"_s);
    }

    // A failed insert gives its number back.
    void failedInsertKeepsNumber_data() { testenv::Backends::addRows(); }

    void failedInsertKeepsNumber()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        freshTable();
        setParam(u"HCTNoRangeB"_s, u"500"_s);
        setParam(u"HCTNoRangeE"_s, u"900"_s);
        setParam(u"HCTNextNo"_s, u"522"_s);
        HCTListRecord r;
        // Without CheckTable_HCTList the insert fails, and the counter must stay at 522 instead of
        // moving on to 533.
        QVERIFY(!ADD_HCTList(r, gCnn())); // no table yet
        QCOMPARE(one(u"SELECT ParamValue FROM xxPARAM WHERE ParamID = 'HCTNextNo'"_s), u"522"_s);
    }

    // Two workstations numbering while a third saves a new range: each
    // takes the range as stored at that moment, one of them started before
    // the change and one after it. No number is handed out twice.
    void rangeChangeSeenAtOnce_data() { testenv::Backends::addRows(); }

    void rangeChangeSeenAtOnce()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        freshRange(u"1000"_s, u"1999"_s);
        QStringList got;
        {
            Station running(m_db.text(backend));
            std::optional<Station> restarted(std::in_place, m_db.text(backend));
            // Both stations read the first range: 1000, then 1011.
            got << running.add() << restarted->add();
            setParam(u"HCTNoRangeB"_s, u"7000"_s);
            setParam(u"HCTNoRangeE"_s, u"7999"_s);
            // The restarted station is a new process; the running one keeps its connection but
            // still gives 7000 next. The stored counter, 1022, is below the new start, so
            // numbering restarts at 7000.
            restarted.reset();
            restarted.emplace(m_db.text(backend));
            got << running.add() << restarted->add() << running.add() << restarted->add();
        }
        QCOMPARE(got, QStringList({u"1000"_s, u"1011"_s, u"7000"_s, u"7011"_s, u"7022"_s, u"7033"_s}));
        QCOMPARE(count(u"SELECT count(DISTINCT HCTNo) FROM HCTList"_s), 6);
    }

    // A range whose every number a consignment holds: the next one is
    // refused with a message, nothing is inserted and the counter stays. A
    // number given back (its consignment deleted) is found past the held ones.
    void rangeUsedUp_data() { testenv::Backends::addRows(); }

    void rangeUsedUp()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        // A range of 100 to 122 holds three numbers, 100, 111 and 122, and three adds use them
        // all.
        freshRange(u"100"_s, u"122"_s);
        Station first(m_db.text(backend));
        Station second(m_db.text(backend));
        QCOMPARE(first.add(), u"100"_s);
        QCOMPARE(second.add(), u"111"_s);
        QCOMPARE(first.add(), u"122"_s);
        const QString usedUp = u"refused 送貨單號已用完,請設定新的號碼範圍"_s;
        QCOMPARE(second.add(), usedUp);
        QCOMPARE(first.add(), usedUp);
        QCOMPARE(count(u"SELECT count(*) FROM HCTList"_s), 3);
        // After 122 the counter wraps to 100 and stays there through the refusals.
        QCOMPARE(one(u"SELECT ParamValue FROM xxPARAM WHERE ParamID = 'HCTNextNo'"_s), u"100"_s);
        // A voided consignment keeps its number: its label may be out.
        gCnn().execute(u"UPDATE HCTList SET OptFlag = 'D' WHERE HCTNo = '100'"_s);
        QCOMPARE(second.add(), usedUp);
        gCnn().execute(u"DELETE FROM HCTList WHERE HCTNo = '111'"_s);
        QCOMPARE(second.add(), u"111"_s);
        // 111 is taken, so the counter moves on to 122.
        QCOMPARE(one(u"SELECT ParamValue FROM xxPARAM WHERE ParamID = 'HCTNextNo'"_s), u"122"_s);
        // A number held in another form (the start as once typed) is held.
        gCnn().execute(u"DELETE FROM HCTList WHERE HCTNo = '100'"_s);
        // With 100 deleted, 0000100 holds 100 by value, and 111 is also held, so 122 is the one
        // number free.
        gCnn().execute(u"UPDATE HCTList SET HCTNo = '0000100' WHERE HCTNo = '122'"_s);
        QCOMPARE(first.add(), u"122"_s);
        QCOMPARE(first.add(), usedUp);
    }

    // With the server away the list is not said to be missing: the box says
    // the connection is lost, and nothing is created or logged.
    void lostConnectionIsNoMissingTable()
    {
        MQ_REQUIRE_PG();
        QVERIFY(testenv::openMain(m_db.pg));
        QVERIFY(CheckTable_HCTList());
        const QString logged = u"SELECT count(*) FROM xxAPLOG WHERE LogMsg LIKE '%HCTList%'"_s;
        const int before = count(logged);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        {
            // The server is unreachable only while this guard is in scope.
            const testenv::DatabaseAway away(m_db.pg);
            QVERIFY(!CheckTable_HCTList());
        }
        QCOMPARE(ui.boxes.size(), 1);
        // The box must begin with the same sentence a connection failure produces; "x" only stands
        // in for the detail.
        QVERIFY2(ui.boxes.front().text.startsWith(EngineFaultSentence({platform::ErrDbConnect, u"x"_s})),
            qPrintable(ui.boxes.front().text));
        QVERIFY(!ui.boxes.front().text.contains(u"HCTList),無法"_s));
        QCOMPARE(count(logged), before);
    }

    // Four workstations at once on each engine: every number once.
    void concurrent_data() { testenv::Backends::addRows(); }

    void concurrent()
    {
        MQ_OPEN_BACKEND(m_db);
        QProcess bench;
        // Merging stderr into stdout puts the bench's own diagnostics into the failure message.
        bench.setProcessChannelMode(QProcess::MergedChannels);
        // Four workers add 60 consignments each, so 240 distinct numbers means no number was
        // handed out twice.
        bench.start(QStringLiteral(MQ724_BENCH_HCTNO), {m_db.text(backend), u"4"_s, u"60"_s});
        QVERIFY(bench.waitForFinished(240000));
        const QString out = QString::fromUtf8(bench.readAll());
        QVERIFY2(bench.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(u"240 distinct"_s), qPrintable(out));
    }
};

// Runs without a GUI; boxes are never shown and go only to the ScriptedInteraction.
QTEST_GUILESS_MAIN(TestHCTStore)
#include "tst_hctstore.moc"
