#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "hct/fdHCTList.h"
#include "platform/Interaction.h"

#include <QDate>
#include <QProcess>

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
    static void freshTable()
    {
        gCnn().execute(u"DROP TABLE IF EXISTS HCTList"_s);
        ResetHCTListSettings();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_hctstore"_s, {u"suite"_s});
    }

    void cleanup() { ResetHCTListSettings(); }

    void statementTexts()
    {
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
        QVERIFY(CreateHCTListSql(u"SQLITE"_s)
                    .startsWith(u" CREATE TABLE HCTList ( RNo INTEGER PRIMARY KEY AUTOINCREMENT ,"_s));

        HCTListRecord r;
        r.RNo = 9;
        r.HCTDate = QDate(2024, 3, 1);
        r.HCTNo = u"1856200010"_s;
        r.SendName = u"O'Neil/王"_s;
        r.SendCount = u"abc"_s;
        r.PayAmt = u"150"_s;
        r.Remark = QString(2000, u'註');
        QCOMPARE(AddHCTListSql(r),
            u"INSERT INTO HCTList (  HCTDate,  HCTNo,  SendName,  SendAddr,  SendTEL,  SendCount,  PayAmt,  "
            "SendTime,  SendRemark,  SendBy1,  SendBy2,  OptFlag ,  Remark,  FileDate  ) VALUES ( "
            "'2024/03/01 "
            "00:00:00', '1856200010', 'O''Neil/王', '', '', 0, 150, '', '', '', '', '', '"_s
                + QString(100, u'註') + u"', getDate()) "_s);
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
        const int before = count(logged);
        QVERIFY(CheckTable_HCTList());
        QCOMPARE(count(logged), before + 1);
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
        gCnn().execute(u"REVOKE CREATE ON SCHEMA public FROM PUBLIC"_s);
        QString limited = m_db.pg;
        limited.replace(u"User ID=postgres"_s, u"User ID=mq_nocreate"_s);
        QVERIFY(limited != m_db.pg);
        QVERIFY(testenv::openMain(limited));
        platform::ScriptedInteraction ui;
        ui.answers << platform::MsgAnswer::Ok;
        const QString message = u"未能建立配送記錄檔(HCTList),無法進行配送標籤作業"_s;
        const QString logged = u"SELECT count(*) FROM xxAPLOG WHERE LogMsg = '"_s + message + u'\'';
        const int before = count(logged);

        QVERIFY(!CheckTable_HCTList());

        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes.first().text, message);
        QCOMPARE(count(logged), before + 1);
        QCOMPARE(one(u"SELECT count(*) FROM pg_tables WHERE tablename = 'hctlist'"_s), u"0"_s);
        QVERIFY(testenv::openMain(m_db.pg));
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
        const QList<Case> cases = {
            {"first", u"1856200010"_s, u"1856309999"_s, u"<none>"_s,
                {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s}},
            {"wrap at end", u"100"_s, u"122"_s, u"<none>"_s, {u"100"_s, u"111"_s, u"122"_s, u"100"_s}},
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
        setParam(u"HCTSendBy1"_s, u"洛馬實業"_s);
        QStringList got;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            HCTListRecord r;
            r.HCTDate = QDate::currentDate();
            r.SendName = QString(u"客戶'"_s + QString::number(i));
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
        QVERIFY(!ADD_HCTList(r, gCnn())); // no table yet
        QCOMPARE(one(u"SELECT ParamValue FROM xxPARAM WHERE ParamID = 'HCTNextNo'"_s), u"522"_s);
    }

    // Saved settings are used from the next allocation on.
    void resetDropsRange_data() { testenv::Backends::addRows(); }

    void resetDropsRange()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        freshTable();
        QVERIFY(CheckTable_HCTList());
        setParam(u"HCTNoRangeB"_s, u"500"_s);
        setParam(u"HCTNoRangeE"_s, u"900"_s);
        setParam(u"HCTNextNo"_s, u"<none>"_s);
        HCTListRecord r;
        QVERIFY(ADD_HCTList(r, gCnn()));
        QCOMPARE(r.HCTNo.toString(), u"500"_s);
        setParam(u"HCTNoRangeB"_s, u"7000"_s);
        setParam(u"HCTNoRangeE"_s, u"8000"_s);
        QVERIFY(ADD_HCTList(r, gCnn()));
        QCOMPARE(r.HCTNo.toString(), u"511"_s); // the kept range
        ResetHCTListSettings();
        QVERIFY(ADD_HCTList(r, gCnn()));
        QCOMPARE(r.HCTNo.toString(), u"7000"_s);
    }

    // Four workstations at once on each engine: every number once.
    void concurrent_data() { testenv::Backends::addRows(); }

    void concurrent()
    {
        MQ_OPEN_BACKEND(m_db);
        QProcess bench;
        bench.setProcessChannelMode(QProcess::MergedChannels);
        bench.start(QStringLiteral(MQ724_BENCH_HCTNO), {m_db.text(backend), u"4"_s, u"60"_s});
        QVERIFY(bench.waitForFinished(240000));
        const QString out = QString::fromUtf8(bench.readAll());
        QVERIFY2(bench.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(u"240 distinct"_s), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestHCTStore)
#include "tst_hctstore.moc"
