/*
 * Checks the bank tables' record stores in two layers: first the exact SQL text the Add, Upd and
 * list builders produce for SBank, SBank_I and BANKCODE records, then rows inserted, updated and
 * read back through stored on each backend. A renamed table shows how refused statements are
 * reported, and BankShortName is tried with a known and an unknown number per backend.
 * initTestCase must run first: it creates the backends that MQ_OPEN_BACKEND opens for each data
 * row.
 */
#include "bank/fdBANKCODE.h"
#include "bank/fdSBank.h"
#include "bank/fdSBank_I.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

#include <QThread>

using namespace Qt::StringLiterals;

// The bank tables' inserts and updates, checked against the stored rows.
class TestBankStores : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    testenv::Backends m_db;

    static QVariant stored(const QString& table, const QString& column, const QVariant& rno)
    {
        platform::Recordset rs = gCnn().openRecordset(
            u"SELECT "_s + column + u" FROM "_s + table + u" WHERE RNo = "_s + rno.toString());
        return rs.eof() ? QVariant(u"<none>"_s) : rs.value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_bankstores"_s, {u"suite"_s});
    }

    void statementTexts()
    {
        // Set so the expected texts below hold: now is written as getDate() and dates are quoted
        // with a single quote.
        gDialect.NowFunc = u"getDate()"_s;
        gGlobal.DateQuote = u"'"_s;
        SBankRecord r;
        r.RNo = 7;
        r.SuppNo = u"S1"_s;
        r.OpenDate = u"2016/07/13"_s;
        r.HChange = u"abc"_s;
        r.Remark = u"O'Neil"_s;
        // A date-only OpenDate gains 00:00:00, the non-numeric HChange abc becomes 0 and the quote
        // in O'Neil is doubled.
        QCOMPARE(AddSBankSql(r),
            u"INSERT INTO SBank (  SuppNo,  OpenDate,  BankKey,  BankName,  BankNo,  AccName,  HChange,  "
            "Remark,  UserID,  UpdUserID,  FileDate  ) VALUES ( 'S1', '2016/07/13 00:00:00', '', '', '', '', "
            "0, "
            "'O''Neil', '', '', getDate()) "_s);
        // The update leaves FileDate as it is and stamps UpdDate with the now function.
        QCOMPARE(UpdSBankSql(r),
            u"UPDATE SBank SET  SuppNo = 'S1',  OpenDate = '2016/07/13 00:00:00',  BankKey = '',  BankName = "
            u"'', "
            " BankNo = '',  AccName = '',  HChange = 0,  Remark = 'O''Neil',  UserID = '',  UpdUserID = '',  "
            "FileDate =  FileDate ,  UpdDate =  getDate() WHERE RNo = 7"_s);
        SBankIRecord i;
        i.HChange = u"abc"_s;
        i.TCash = u"1,5"_s;
        // Unlike SBank, the SBank_I insert keeps HChange abc as quoted text, while TCash 1,5 comes
        // out as the number 1.
        QVERIFY(AddSBankISql(i).contains(u" 1, 'abc', '', 0, "_s)); // TCash, HChange, Extra, RCash
        BankCodeRecord b;
        b.RNo = u"3"_s;
        b.BankNO = u"004"_s;
        QVERIFY(UpdBankCodeSql(b).startsWith(u"UPDATE BANKCODE SET  BankNO = '004',  BankName = '', "_s));
        QVERIFY(UpdBankCodeSql(b).endsWith(
            u" Remark = '',  FileDate =  FileDate ,  UpdDate =  getDate() WHERE RNo = 3"_s));
    }

    void listQueryAsWritten()
    {
        // The supplier number is trimmed and its quote doubled: " S'1 " becomes 'S''1'.
        QCOMPARE(SBankListSql(u" S'1 "_s),
            u"Select RNo , SuppNO , OpenDate , BankKey , BankName , BankNO , AccName , HChange , Remark , "
            "UserID , UpdUserID ,  FileDate , UpdDate  From SBANK Where SuppNO =  'S''1' Order by RNO "_s);
    }

    void storedRows_data() { testenv::Backends::addRows(); }

    void storedRows()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        SBankRecord r;
        r.SuppNo = u"S0001"_s;
        r.OpenDate = u"2016/07/13"_s;
        r.BankKey = u"004"_s;
        r.BankName = u"臺灣銀行"_s;
        r.BankNo = u"012-345'678"_s;
        r.AccName = u" 洛馬實業 "_s;
        r.HChange = u"abc"_s;
        r.Remark = QString(2000, u'註');
        r.UserID = u"ZMSA"_s;
        QVERIFY(ADD_SBank(r, gCnn()));
        // ADD_SBank writes the new RNo back into the record; every later read and the update
        // address the row by it.
        QVERIFY(r.RNo.toLongLong() > 0);
        QCOMPARE(stored(u"SBank"_s, u"HChange"_s, r.RNo).toDouble(), 0.0);
        QCOMPARE(stored(u"SBank"_s, u"AccName"_s, r.RNo).toString(), u"洛馬實業"_s);
        QCOMPARE(stored(u"SBank"_s, u"BankNo"_s, r.RNo).toString(), u"012-345'678"_s);
        QCOMPARE(stored(u"SBank"_s, u"Remark"_s, r.RNo).toString(), QString(2000, u'註'));
        QCOMPARE(stored(u"SBank"_s, u"OpenDate"_s, r.RNo).toDateTime().date(), QDate(2016, 7, 13));
        // UpdDate stays NULL until the first update.
        QVERIFY(stored(u"SBank"_s, u"UpdDate"_s, r.RNo).isNull());
        const QDateTime created = stored(u"SBank"_s, u"FileDate"_s, r.RNo).toDateTime();
        // A one-second wait makes the update's UpdDate later than FileDate even where timestamps
        // keep only whole seconds.
        QThread::sleep(1);
        r.HChange = u"30"_s;
        r.UpdUserID = u"CLERK01"_s;
        QVERIFY(UPD_SBank(r, gCnn()));
        QCOMPARE(stored(u"SBank"_s, u"HChange"_s, r.RNo).toDouble(), 30.0);
        QCOMPARE(stored(u"SBank"_s, u"FileDate"_s, r.RNo).toDateTime(), created);
        QVERIFY(stored(u"SBank"_s, u"UpdDate"_s, r.RNo).toDateTime() > created);

        SBankIRecord i;
        i.SuppNo = u"S0001"_s;
        i.HChange = u"abc"_s;
        i.TCash = u"1000"_s;
        i.TTDate = QString(); // no date: NULL
        QVERIFY(ADD_SBank_I(i, gCnn()));
        QCOMPARE(stored(u"SBank_I"_s, u"HChange"_s, i.RNo).toString(), u"abc"_s);
        QCOMPARE(stored(u"SBank_I"_s, u"TCash"_s, i.RNo).toDouble(), 1000.0);
        QVERIFY(stored(u"SBank_I"_s, u"TTDate"_s, i.RNo).isNull());
        i.HChange = u"15"_s;
        QVERIFY(UPD_SBank_I(i, gCnn()));
        QCOMPARE(stored(u"SBank_I"_s, u"HChange"_s, i.RNo).toString(), u"15"_s);

        BankCodeRecord b;
        b.BankNO = u"999"_s;
        b.BankName = u"測試'銀行"_s;
        // ADD_BANKCODE fills b.RNo, which the update then uses; the quote in the name survives
        // both statements.
        QVERIFY(ADD_BANKCODE(b, gCnn()));
        b.BankSName = u"測試"_s;
        QVERIFY(UPD_BANKCODE(b, gCnn()));
        QCOMPARE(stored(u"BANKCODE"_s, u"BankSName"_s, b.RNo).toString(), u"測試"_s);
        QCOMPARE(stored(u"BANKCODE"_s, u"BankName"_s, b.RNo).toString(), u"測試'銀行"_s);
        // No box was shown, so none of the six calls reported a failure.
        QVERIFY(ui.boxes.isEmpty());
    }

    void refusedStatementReports_data() { testenv::Backends::addRows(); }

    void refusedStatementReports()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        // With SBank renamed away both statements fail, and each failure shows one box whose text
        // starts with the failing procedure's name, in call order.
        gCnn().execute(u"ALTER TABLE SBank RENAME TO SBank_AWAY"_s);
        SBankRecord r;
        QVERIFY(!ADD_SBank(r, gCnn()));
        QVERIFY(!UPD_SBank(r, gCnn()));
        gCnn().execute(u"ALTER TABLE SBank_AWAY RENAME TO SBank"_s);
        QCOMPARE(ui.boxes.size(), 2);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (ADD_SBank)"_s));
        QVERIFY(ui.boxes[1].text.startsWith(u"處理程序: (UPD_SBank)"_s));
    }

    void bankShortName_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            // The known code carries spaces and a quote, so the lookup has to trim it and double
            // the quote to match the stored 8'01.
            QTest::addRow("%s: known", qPrintable(backend)) << backend << u" 8'01 "_s << u"測試銀行"_s;
            QTest::addRow("%s: unknown", qPrintable(backend)) << backend << u"802"_s << QString();
        }
    }

    void bankShortName()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // Clearing both codes first keeps exactly one known row however often the test runs.
        gCnn().execute(u"DELETE FROM BANKCODE WHERE BankNO IN ('8''01', '802')"_s);
        gCnn().execute(u"INSERT INTO BANKCODE (BankNO, BankSName) VALUES ('8''01', '測試銀行')"_s);
        QCOMPARE(BankShortName(code, gCnn()), name);
    }
};

QTEST_GUILESS_MAIN(TestBankStores)
#include "tst_bankstores.moc"
