/*
 * Runs the data services built on the global connection against both SQLite and PostgreSQL:
 * parameters, code descriptions, the application log, record deletion, running numbers, the
 * message catalogue and schema upgrade. Backend rows come from testenv::Backends, and
 * MQ_OPEN_BACKEND opens the row's engine as gCnn(). A SqlRecorder created mid-test captures the
 * statements sent from that point, so exact SQL can be compared per dialect. initTestCase must run
 * first to build the file tree and load the suite, code and parameter scripts. The catalogue tests
 * rebuild ZMMSG.MDB in the tree's exe folder and close it with CloseMsgDB before reopening.
 */
#include "app/ErrorReport.h"
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Params.h"
#include "data/Records.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "supplier/fdSUPP.h"
#include "util/ProgramRecords.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Parameters, code descriptions, the application log, the catalogue and
// record access, each on SQLite and on PostgreSQL.
class TestDataServices : public QObject
{
    Q_OBJECT

private:
    // Environment built with its file tree; tree() gives the exe, dat and parameter-file paths.
    testenv::Environment m_env;
    // Databases for each engine, opened per row through MQ_OPEN_BACKEND.
    testenv::Backends m_db;

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? u"<none>"_s : rs.text(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.tree = true}));
        // The params seed provides CustApp = LOMA, which paramSqlTexts reads first.
        const QStringList scripts = {u"suite"_s, u"seed/codes"_s, u"seed/params"_s};
        m_db.create(m_env.file(u"SUITE.DB"_s), u"mq724_dataservices"_s, scripts);
    }

    void paramSqlTexts_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("update");
        // SQLite compares the id exactly, while PostgreSQL also matches it in upper case. The
        // update trims the value, doubles its apostrophe and stamps UpdDate with the dialect's
        // current time.
        QTest::newRow("sqlite")
            << u"sqlite"_s << u"Select *  from xxPARAM WHERE ParamID = 'CustApp'"_s
            << u"Update xxPARAM  Set ParamValue = 'O''Neil' , UpdDate = "
               "strftime('%Y/%m/%d %H:%M:%S','now','localtime') WHERE ParamID = 'CustApp'"_s;
        QTest::newRow("postgresql")
            << u"postgresql"_s
            << u"Select *  from xxPARAM WHERE ParamID = 'CustApp' or upper(ParamID) = 'CUSTAPP'"_s
            << u"Update xxPARAM  Set ParamValue = 'O''Neil' , UpdDate = now() WHERE "
               "ParamID = 'CustApp' or upper(ParamID) = 'CUSTAPP'"_s;
    }

    void paramSqlTexts()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, select);
        QFETCH(QString, update);
        // Capture starts here, so statement 0 is the read's SELECT and statement 1 the write's
        // UPDATE.
        testenv::SqlRecorder sql;
        QString value;
        QVERIFY(getParamValue(u"CustApp"_s, &value));
        QCOMPARE(value, u"LOMA"_s);
        QCOMPARE(sql.statements.value(0), select);
        QVERIFY(SetParamValue(u"CustApp"_s, u" O'Neil "_s));
        QCOMPARE(sql.statements.value(1), update);
        // The upper-case id is expected to find the row on both engines.
        QVERIFY(getParamValue(u"CUSTAPP"_s, &value));
        QCOMPARE(value, u"O'Neil"_s);
        // Restores the seeded value for the next row.
        QVERIFY(SetParamValue(u"CustApp"_s, u"LOMA"_s));
    }

    void paramValues_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // Each value gets a row for each engine. Surrounding blanks are trimmed, but comma, CRLF,
        // SQL-looking text and 2000 CJK characters must be stored unchanged.
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            const QByteArray tag = backend.toUtf8();
            QTest::newRow(QByteArray(tag + " plain").constData()) << backend << u"abc"_s << u"abc"_s;
            QTest::newRow(QByteArray(tag + " apostrophe and blanks").constData())
                << backend << u"  it's  "_s << u"it's"_s;
            QTest::newRow(QByteArray(tag + " comma, line break").constData())
                << backend << u"A,B\r\nC"_s << u"A,B\r\nC"_s;
            QTest::newRow(QByteArray(tag + " sql-looking").constData())
                << backend << u"x'); DROP TABLE xxPARAM; --"_s << u"x'); DROP TABLE xxPARAM; --"_s;
            QTest::newRow(QByteArray(tag + " cjk 2000").constData())
                << backend << QString(2000, u'廠') << QString(2000, u'廠');
        }
    }

    void paramValues()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID = 'TestParam'"_s);
        // The first write inserts the row, setting FileDate and leaving UpdDate NULL. The second
        // write updates it, setting UpdDate without adding a row.
        QVERIFY(SetParamValue(u"TestParam"_s, value)); // adds the row
        QString read;
        QVERIFY(getParamValue(u"TestParam"_s, &read));
        QCOMPARE(read, stored);
        QVERIFY(!one(u"SELECT FileDate FROM xxPARAM WHERE ParamID = 'TestParam'"_s).isEmpty());
        QCOMPARE(one(u"SELECT UpdDate FROM xxPARAM WHERE ParamID = 'TestParam'"_s), QString());
        QVERIFY(SetParamValue(u"TestParam"_s, value)); // changes it
        QVERIFY(!one(u"SELECT UpdDate FROM xxPARAM WHERE ParamID = 'TestParam'"_s).isEmpty());
        QCOMPARE(one(u"SELECT count(*) FROM xxPARAM WHERE ParamID = 'TestParam'"_s), u"1"_s);
        // Writing TestParam must not touch CustApp.
        QCOMPARE(one(u"SELECT count(*) FROM xxPARAM WHERE ParamID = 'CustApp'"_s), u"1"_s);
    }

    void paramMissingOrEmpty_data() { testenv::Backends::addRows(); }

    void paramMissingOrEmpty()
    {
        MQ_OPEN_BACKEND(m_db);
        gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID = 'EmptyParam'"_s);
        gCnn().execute(u"INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('EmptyParam', '')"_s);
        QString value = u"before"_s;
        // A missing id returns false and leaves the output unchanged.
        QVERIFY(!getParamValue(u"NoSuchParam"_s, &value));
        QCOMPARE(value, u"before"_s);
        // An empty value also returns false, but clears the output.
        QVERIFY(!getParamValue(u"EmptyParam"_s, &value));
        QCOMPARE(value, QString());
    }

    void codeDescriptions_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expectedSql");
        const QString sqlite = u"sqlite"_s;
        const QString pg = u"postgresql"_s;
        // SQLite matches trimmed values exactly, while PostgreSQL applies upper() to both the
        // columns and the values. Apostrophes are doubled in both dialects.
        QTest::newRow("sqlite found")
            << sqlite << u"SUPPTYPE"_s << u"T01"_s << true
            << u"Select *  from xxCODE  WHERE CodeType = 'SUPPTYPE'   AND Code = 'T01'"_s;
        QTest::newRow("sqlite blanks trimmed")
            << sqlite << u" SUPPTYPE "_s << u" T01 "_s << true
            << u"Select *  from xxCODE  WHERE CodeType = 'SUPPTYPE'   AND Code = 'T01'"_s;
        QTest::newRow("sqlite apostrophe")
            << sqlite << u"SUPPTYPE"_s << u"O'1"_s << true
            << u"Select *  from xxCODE  WHERE CodeType = 'SUPPTYPE'   AND Code = 'O''1'"_s;
        QTest::newRow("sqlite missing")
            << sqlite << u"SUPPTYPE"_s << u"ZZZ"_s << false
            << u"Select *  from xxCODE  WHERE CodeType = 'SUPPTYPE'   AND Code = 'ZZZ'"_s;
        QTest::newRow("pg mixed case")
            << pg << u"SuppType"_s << u"t01"_s << true
            << u"Select *  from xxCODE  WHERE upper(CodeType) = 'SUPPTYPE'   AND upper(Code) = 'T01'"_s;
        QTest::newRow("pg apostrophe")
            << pg << u"SUPPTYPE"_s << u"o'1"_s << true
            << u"Select *  from xxCODE  WHERE upper(CodeType) = 'SUPPTYPE'   AND upper(Code) = 'O''1'"_s;
        QTest::newRow("pg missing")
            << pg << u"SUPPTYPE"_s << u"ZZZ"_s << false
            << u"Select *  from xxCODE  WHERE upper(CodeType) = 'SUPPTYPE'   AND upper(Code) = 'ZZZ'"_s;
    }

    void codeDescriptions()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(bool, found);
        QFETCH(QString, expectedSql);
        // Deleting both codes first lets the inserts run on every row without duplicates.
        gCnn().execute(u"DELETE FROM xxCODE WHERE CodeType = 'SUPPTYPE' AND Code IN ('T01', 'O''1')"_s);
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SUPPTYPE', 'T01', '測試類別')"_s);
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SUPPTYPE', 'O''1', '有引號')"_s);
        testenv::SqlRecorder sql;
        QString dscp = u"untouched"_s;
        // Returns whether a row was found; the output is written only on a match.
        QCOMPARE(getCodeDscp(type, code, &dscp), found);
        QCOMPARE(sql.statements.value(0), expectedSql);
        // The global gSQL must hold the same statement that was sent.
        QCOMPARE(gSQL, expectedSql);
        if (found)
            QVERIFY(dscp == u"測試類別" || dscp == u"有引號");
        else
            QCOMPARE(dscp, u"untouched"_s);
    }

    void applicationLog_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("now");
        QTest::newRow("sqlite, no remark") << u"sqlite"_s << QString() << gDialectNow(u"sqlite"_s);
        QTest::newRow("sqlite, remark") << u"sqlite"_s << u"備註'x"_s << gDialectNow(u"sqlite"_s);
        QTest::newRow("pg, no remark") << u"postgresql"_s << QString() << u"now()"_s;
        QTest::newRow("pg, remark") << u"postgresql"_s << u"備註'x"_s << u"now()"_s;
    }

    // Builds the current-time expression each dialect is expected to use in the log INSERT.
    static QString gDialectNow(const QString& backend)
    {
        return backend == u"sqlite" ? u"strftime('%Y/%m/%d %H:%M:%S','now','localtime')"_s : u"now()"_s;
    }

    void applicationLog()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, remark);
        QFETCH(QString, now);
        gCnn().execute(u"DELETE FROM xxAPLOG"_s);
        // These user fields supply UserID and LoginWS in the log row.
        gUser.UserID = u"ZMSA"_s;
        gUser.Station = u"WS-01"_s;
        testenv::SqlRecorder sql;
        // The message is trimmed. The Remark column and its value appear only when the remark is
        // not null.
        WriteAPLog(u"MQ724"_s, u"建立HCTList"_s, u" 成功 "_s, remark);
        QString expected = u"INSERT INTO xxAPLOG (  UserID,  LoginWS,  ProgID,  ActionID,  LogMsg, "_s;
        if (!remark.isNull())
            expected += u" Remark, "_s;
        expected += u" FileDate  ) VALUES ( 'ZMSA', 'WS-01', 'MQ724', '建立HCTList', '成功', "_s;
        if (!remark.isNull())
            expected += u"'備註''x', "_s;
        expected += now + u") "_s;
        QCOMPARE(sql.statements.value(0), expected);
        QCOMPARE(one(u"SELECT LogMsg FROM xxAPLOG"_s), u"成功"_s);
        QCOMPARE(one(u"SELECT Remark FROM xxAPLOG"_s), remark.isNull() ? QString() : remark);
        QVERIFY(!one(u"SELECT FileDate FROM xxAPLOG"_s).isEmpty());
    }

    void deleteByRecordNumber_data() { testenv::Backends::addRows(); }

    void deleteByRecordNumber()
    {
        MQ_OPEN_BACKEND(m_db);
        // Collects boxes; a valid delete must raise none.
        platform::ScriptedInteraction ui;
        gCnn().execute(u"DELETE FROM SUPP"_s);
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('A1', 'x')"_s);
        const QString rno = one(u"SELECT RNo FROM SUPP WHERE SuppNo = 'A1'"_s);
        testenv::SqlRecorder sql;
        // A record number below 1 returns false before any SQL is sent.
        QVERIFY(!DelByRNo(u"supp"_s, 0));
        QVERIFY(!DelByRNo(u"supp"_s, -3));
        QVERIFY(sql.statements.isEmpty()); // nothing sent below 1
        // A number with no matching row returns false.
        QVERIFY(!DelByRNo(u"supp"_s, rno.toInt() + 1000));
        QVERIFY(DelByRNo(u"supp"_s, rno));
        QCOMPARE(sql.statements.last(), u"DELETE FROM supp WHERE RNo = "_s + rno);
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), u"0"_s);
        QVERIFY(ui.boxes.isEmpty());
        // A missing table returns false and shows one box, headed with the routine's name.
        QVERIFY(!DelByRNo(u"NoSuchTable"_s, 1));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (DelByRNo)"_s));
    }

    void runningNumbers_data() { testenv::Backends::addRows(); }

    void runningNumbers()
    {
        MQ_OPEN_BACKEND(m_db);
        // Starting empty means the first call creates the SIN/2016 counter at 1.
        gCnn().execute(u"DELETE FROM xxNO"_s);
        long next = 0;
        QString text;
        QVERIFY(getXXNo(u"SIN"_s, u"2016"_s, &next, &text));
        QCOMPARE(next, 1L);
        QCOMPARE(text, u"2016-001"_s);
        QVERIFY(getXXNo(u"SIN"_s, u"2016"_s, &next, &text));
        QCOMPARE(text, u"2016-002"_s);
        // From 1000 the dash is dropped, giving 20161000, and the stored NoNext moves on to 1001.
        gCnn().execute(u"UPDATE xxNO SET NoNext = 1000"_s);
        QVERIFY(getXXNo(u"SIN"_s, u"2016"_s, &next, &text));
        QCOMPARE(text, u"20161000"_s);
        QCOMPARE(one(u"SELECT NoNext FROM xxNO"_s), u"1001"_s);
    }

    void numberTextForm_data()
    {
        // Below 1000 the text is the prefix, a dash and three zero-padded digits, so 1 gives
        // A-001. From 1000 the digits follow the prefix directly.
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1L << u"A-001"_s;
        QTest::newRow("999") << 999L << u"A-999"_s;
        QTest::newRow("1000") << 1000L << u"A1000"_s;
        QTest::newRow("12345") << 12345L << u"A12345"_s;
    }

    void numberTextForm()
    {
        QFETCH(long, number);
        QFETCH(QString, text);
        QCOMPARE(XXNoText(u"A"_s, number), text);
    }

    void catalogue()
    {
        platform::ScriptedInteraction ui;
        // With the catalogue closed, LocalMsg returns empty text and writes only to the error
        // file, showing no box.
        CloseMsgDB();
        QFile::remove(gGlobal.ErrFile);
        QCOMPARE(LocalMsg(u"INITMODE"_s), QString()); // not open: empty, error file only
        QVERIFY(ui.boxes.isEmpty());
        QFile err(gGlobal.ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        QVERIFY(platform::fromCodePage(err.readAll()).contains(u"處理程序: (LocalMsg)"_s));

        // The failed open shows one Information box naming ZMMSG.MDB in the exe folder.
        gGlobal.ParamFile = m_env.tree().paramFile();
        QVERIFY(!InitMsgDB()); // no file yet
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"Error Open MSGDB:"_s + m_env.tree().exe + u"/ZMMSG.MDB"_s);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Information);

        testenv::buildCatalogue(m_env.tree().exe + u"/ZMMSG.MDB"_s);
        platform::Connection extra;
        extra.open(testenv::sqliteText(m_env.tree().exe + u"/ZMMSG.MDB"_s));
        // Adds a message with NULL text and one with %%n markers, one of them used twice.
        extra.execute(u"INSERT INTO Msg (MsgID, MsgText) VALUES ('T_NULL', NULL)"_s);
        extra.execute(u"INSERT INTO Msg (MsgID, MsgText) VALUES ('T_ARGS', '%%1-%%2-%%3 %%1')"_s);
        QVERIFY(InitMsgDB());
        QCOMPARE(LocalMsg(u"INITMODE"_s), u"初始模式"_s);
        // An unknown id returns the id itself.
        QCOMPARE(ZMMSG(u"NoSuchId"_s), u"NoSuchId"_s);
        // NULL text gives empty text, not the id.
        QCOMPARE(LocalMsg(u"T_NULL"_s), QString());
        // Every marker, including the repeated %%1, takes its argument. Missing arguments leave
        // their markers in place. A null first argument stops all replacement, so even "b" is not
        // applied.
        QCOMPARE(LocalMsg(u"T_ARGS"_s, u"a"_s, u"b"_s, u"c"_s), u"a-b-c a"_s);
        QCOMPARE(LocalMsg(u"T_ARGS"_s, u"a"_s), u"a-%%2-%%3 a"_s);
        QCOMPARE(LocalMsg(u"T_ARGS"_s, QString(), u"b"_s), u"%%1-%%2-%%3 %%1"_s);
        // Quote-laden ids are looked up as plain text; this one is unknown and comes back
        // unchanged.
        QCOMPARE(LocalMsg(u"x' OR '1'='1"_s), u"x' OR '1'='1"_s);
    }

    // A catalogue file that is there but cannot be read is a file fault, not
    // a lost server connection; the error file keeps its entry.
    void damagedCatalogue_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a built catalogue cut short
        // 200 copies of comma-separated text, which is not a database file.
        QTest::newRow("not a database") << QByteArray("MsgID,MsgText\r\nINITMODE,x\r\n").repeated(200);
        QTest::newRow("cut short") << QByteArray();
    }
    void damagedCatalogue()
    {
        QFETCH(QByteArray, bytes);
        const QString file = m_env.tree().exe + u"/ZMMSG.MDB"_s;
        CloseMsgDB();
        // For the empty row a real catalogue is built and cut to its first 2000 bytes.
        if (bytes.isEmpty()) {
            testenv::buildCatalogue(file);
            QFile built(file);
            QVERIFY(built.open(QIODevice::ReadOnly));
            bytes = built.readAll().left(2000);
        }
        {
            // The block closes the damaged file before InitMsgDB opens it.
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(damaged.write(bytes), bytes.size());
        }
        gGlobal.ParamFile = m_env.tree().paramFile();
        QFile::remove(gGlobal.ErrFile);
        platform::ScriptedInteraction ui;
        // The one box must start with the file-fault sentence, must not use reconnect wording, and
        // must name the path exactly once.
        QVERIFY(!InitMsgDB());
        QCOMPARE(ui.boxes.size(), 1);
        const QString text = ui.boxes[0].text;
        QVERIFY2(text.startsWith(
                     u"找不到或無法讀取資料庫檔案, 檔案可能已損壞或不是資料庫檔案, 請洽系統管理人員.\r\n"_s),
            qPrintable(text));
        QVERIFY2(!text.contains(u"重新連線"_s), qPrintable(text));
        QCOMPARE(text.count(file), 1);
        QFile err(gGlobal.ErrFile);
        QVERIFY(err.open(QIODevice::ReadOnly));
        // The error file records InitMsgDB and the file path.
        const QString entry = platform::fromCodePage(err.readAll());
        QVERIFY(entry.contains(u"處理程序: (InitMsgDB)"_s));
        QVERIFY(entry.contains(file));
        // After the failed open, lookups return empty text.
        QCOMPARE(LocalMsg(u"INITMODE"_s), QString());
    }

    void catalogueHoldsEveryId()
    {
        testenv::buildCatalogue(m_env.tree().exe + u"/ZMMSG.MDB"_s);
        gGlobal.ParamFile = m_env.tree().paramFile();
        QVERIFY(InitMsgDB());
        QFile ids(testenv::sqlDir() + u"/zmmsg-ids.txt"_s);
        QVERIFY(ids.open(QIODevice::ReadOnly));
        const QStringList list = QString::fromUtf8(ids.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Checking for a known id first guards against an empty or wrong list passing trivially.
        QVERIFY(list.contains(u"ProgStopRun"_s));
        for (const QString& id : list) {
            const QString text = LocalMsg(id.trimmed());
            // Every listed id must resolve to non-empty text that differs from the id itself.
            QVERIFY2(!text.isEmpty() && text != id.trimmed(), qPrintable(id));
        }
    }

    void schemaUpgrade()
    {
        // An old supplier table without PayCount gets the column once.
        const QString file = m_env.tree().dat + u"/OLD.DB"_s;
        QFile::remove(file);
        // The temporary QFile creates a zero-length file, which SQLite opens as an empty database.
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(testenv::openMain(testenv::sqliteText(file)));
        // An old table layout without PayCount.
        gCnn().execute(u"CREATE TABLE SUPP (RNo INTEGER PRIMARY KEY, SuppNo TEXT, BNo TEXT)"_s);
        QFile::remove(gGlobal.LogFile);
        // The second run must find the column and log nothing, so the log holds a single entry.
        UpdateDB();
        UpdateDB();
        QFile log(gGlobal.LogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = platform::fromCodePage(log.readAll());
        QCOMPARE(text.count(u"更新Supp-新增欄位:(PayCount)"_s), 1);
        // The query fails unless PayCount now exists; an empty table counts 0.
        QCOMPARE(one(u"SELECT count(PayCount) FROM SUPP"_s), u"0"_s);
    }

    void schemaUpgradeIsQuietOnCurrentSchema_data() { testenv::Backends::addRows(); }

    void schemaUpgradeIsQuietOnCurrentSchema()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        QFile::remove(gGlobal.LogFile);
        // Against the current schema there is no log file and no box.
        UpdateDB();
        QVERIFY(!QFile::exists(gGlobal.LogFile));
        QVERIFY(ui.boxes.isEmpty());
        one(u"SELECT count(*) FROM SUPP"_s); // the connection still works afterwards
    }
};

QTEST_GUILESS_MAIN(TestDataServices)
#include "tst_dataservices.moc"
