#include "common/TestEnv.h"

#include "data/Connection.h"
#include "platform/Interaction.h"
#include "supplier/fdSUPP.h"
#include "util/Globals.h"

#include <QThread>

using namespace Qt::StringLiterals;

// Insert and update of supplier rows, checked against the stored rows on
// SQLite and PostgreSQL.
class TestSuppStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    testenv::Backends m_db;

    static SuppRecord sample(const QString& number)
    {
        SuppRecord r;
        for (int c = 0; c < SuppColumnCount; ++c)
            r.fields[size_t(c)] = QString();
        r[SuppRNo] = 0;
        r[SuppSuppNo] = number;
        r[SuppSuppName] = u" 洛馬實業股份有限公司 "_s;
        r[SuppSuppSName] = u"O'Brien"_s;
        r[SuppPayCount] = u"30天"_s;
        r[SuppIsMat] = u"Y"_s;
        r[SuppContactSex] = u"女"_s;
        r[SuppUserID] = u"ZMSA"_s;
        r[SuppRemark] = u"x'); DELETE FROM SUPP; --"_s;
        return r;
    }

    static QVariant stored(const QString& column, const QVariant& rno)
    {
        platform::Recordset rs = gCnn().openRecordset(u"SELECT "_s + column + u" FROM SUPP WHERE RNo = "_s
                                                      + rno.toString());
        return rs.eof() ? QVariant(u"<none>"_s) : rs.value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::isolateUserDirs(m_dir.path());
        gGlobal.ErrFile = m_dir.path() + u"/MQ724.ERR"_s;
        m_db.create(m_dir.path() + u"/suite.db"_s, u"mq724_suppstore"_s, {u"suite"_s});
    }

    void statementsAsWritten()
    {
        gDialect.NowFunc = u"getDate()"_s;
        SuppRecord r = sample(u"S1"_s);
        r[SuppRNo] = u"12"_s;
        const QString insert = AddSuppSql(r);
        QVERIFY(insert.startsWith(u"INSERT INTO SUPP (  SuppNo,  SuppSName,  SuppName,  SuppType,  TEL, "_s));
        QVERIFY(insert.contains(u" AreaId,  AddrL1,  AddrL2,  PayType,  PayCount, "_s));
        QVERIFY(insert.contains(u" UserID,  UpdUserID,  FileDate  ) VALUES ( 'S1', 'O''Brien', '洛馬實業股份有限公司', ''"_s));
        QVERIFY(insert.contains(u"'', 30, ''"_s)); // PayCount unquoted, then PayTermCode
        QVERIFY(insert.endsWith(u"'ZMSA', '', getDate()) "_s));
        const QString update = UpdSuppSql(r);
        QVERIFY(update.startsWith(u"UPDATE SUPP SET  SuppNo = 'S1',  SuppSName = 'O''Brien', "_s));
        QVERIFY(update.contains(u" PayCount = 30,  PayTermCode = '', "_s));
        QVERIFY(update.endsWith(u" UpdUserID = '',  FileDate =  FileDate ,  UpdDate =  getDate() WHERE RNo = 12"_s));
    }

    // Texts built from the column table, as the system has always written them.
    void columnTexts_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("base query")
            << SuppBaseSQL
            << u"Select RNo , SuppNo , SuppSName , SuppName , SuppType , Tel , Fax , Mobil , ProdDscp , BNo , "
               "FacTel , FacFax , Zip , AddrL1 , AddrL2 , AreaID , PayType ,PayCount, PayTermCode , TaxRate , "
               "IsMat , IsSc , Principal , Contact , ContactExt , ContactSex , EMail , MiscInfo , Remark , "
               "UserID , UpdUserID , FileDate , UpdDate  From SUPP"_s;
        QTest::newRow("grid titles")
            << SuppFormatString()
            << u"紀錄序號|廠商代號|廠商簡稱|廠商名稱|類別|公司電話|公司傳真|手機號碼|產品種類|統一編號|工廠電話|"
               "工廠傳真|郵遞區號|公司地址|門牌號碼|區域代碼|付款方式|付款天數|付款條件|稅率|原料商|外包商|負責人|"
               "聯絡人|聯絡人分機|聯絡人性別|EMail|其他資訊|備註說明|建檔人員|修改人員|建檔日期|異動日期"_s;
        gDialect.NowFunc = u"NOW()"_s;
        SuppRecord r;
        for (int c = 0; c < SuppColumnCount; ++c)
            r.fields[size_t(c)] = QString::number(c);
        QTest::newRow("insert")
            << AddSuppSql(r)
            << u"INSERT INTO SUPP (  SuppNo,  SuppSName,  SuppName,  SuppType,  TEL,  Fax,  Mobil,  ProdDscp,  BNo, "
               " FacTel,  FacFax,  Zip,  AreaId,  AddrL1,  AddrL2,  PayType,  PayCount,  PayTermCode,  TaxRate,  "
               "IsMat,  IsSc,  Principal,  Contact,  ContactExt,  ContactSex,  EMail,  MiscInfo,  Remark,  UserID,  "
               "UpdUserID,  FileDate  ) VALUES ( '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '12', "
               "'15', '13', '14', '16', 17, '18', '19', '20', '21', '22', '23', '24', '25', '26', '27', '28', "
               "'29', '30', NOW()) "_s;
        QTest::newRow("update")
            << UpdSuppSql(r)
            << u"UPDATE SUPP SET  SuppNo = '1',  SuppSName = '2',  SuppName = '3',  SuppType = '4',  TEL = '5',  "
               "Fax = '6',  Mobil = '7',  ProdDscp = '8',  BNo = '9',  FacTel = '10',  FacFax = '11',  Zip = '12', "
               " AreaId = '15',  AddrL1 = '13',  AddrL2 = '14',  PayType = '16',  PayCount = 17,  "
               "PayTermCode = '18',  TaxRate = '19',  IsMat = '20',  IsSc = '21',  Principal = '22',  "
               "Contact = '23',  ContactExt = '24',  ContactSex = '25',  EMail = '26',  MiscInfo = '27',  "
               "Remark = '28',  UserID = '29',  UpdUserID = '30',  FileDate =  FileDate ,  UpdDate =  NOW() "
               "WHERE RNo = 0"_s;
    }

    void columnTexts()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void addThenChange_data() { testenv::Backends::addRows(); }

    void addThenChange()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        gCnn().execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"A001"_s);
        gCnn().beginTrans();
        QVERIFY(ADD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        const QVariant rno = r[SuppRNo];
        QVERIFY(rno.toLongLong() > 0);
        QCOMPARE(stored(u"SuppName"_s, rno).toString(), u"洛馬實業股份有限公司"_s); // trimmed
        QCOMPARE(stored(u"SuppSName"_s, rno).toString(), u"O'Brien"_s);
        QCOMPARE(stored(u"Remark"_s, rno).toString(), u"x'); DELETE FROM SUPP; --"_s);
        QCOMPARE(stored(u"PayCount"_s, rno).toDouble(), 30.0);
        QCOMPARE(stored(u"UserID"_s, rno).toString(), u"ZMSA"_s);
        QCOMPARE(stored(u"UpdUserID"_s, rno).toString(), QString());
        QCOMPARE(stored(u"Fax"_s, rno).toString(), QString()); // empty, not null
        QVERIFY(!stored(u"Fax"_s, rno).isNull());
        QVERIFY(stored(u"UpdDate"_s, rno).isNull());
        const QDateTime created = stored(u"FileDate"_s, rno).toDateTime();
        QVERIFY(created.isValid());

        QThread::sleep(1); // the server clock has whole seconds
        r[SuppUpdUserID] = u"CLERK01"_s;
        r[SuppUserID] = u"ZMSA"_s;
        r[SuppPayCount] = QString();
        r[SuppSuppName] = QString(2000, u'名');
        gCnn().beginTrans();
        QVERIFY(UPD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        QCOMPARE(stored(u"FileDate"_s, rno).toDateTime(), created);
        const QDateTime changed = stored(u"UpdDate"_s, rno).toDateTime();
        QVERIFY(changed > created);
        QCOMPARE(stored(u"UpdUserID"_s, rno).toString(), u"CLERK01"_s);
        QCOMPARE(stored(u"PayCount"_s, rno).toDouble(), 0.0);
        QCOMPARE(stored(u"SuppName"_s, rno).toString(), QString(2000, u'名'));

        QThread::sleep(1);
        gCnn().beginTrans();
        QVERIFY(UPD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        QVERIFY(stored(u"UpdDate"_s, rno).toDateTime() > changed);
        QCOMPARE(stored(u"FileDate"_s, rno).toDateTime(), created);

        r[SuppRNo] = rno.toLongLong() + 999; // gone: runs, changes nothing
        QVERIFY(UPD_SUPP(r, gCnn()));
        QVERIFY(ui.boxes.isEmpty());
    }

    void refusedStatementRollsBack_data() { testenv::Backends::addRows(); }

    void refusedStatementRollsBack()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        gCnn().execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"B1"_s);
        r[SuppBNo] = QString(40, u'9'); // wider than the column on PostgreSQL
        gDialect.IdentitySql = u" SELECT nothing FROM nowhere "_s; // the insert runs, reading its number fails
        gCnn().beginTrans();
        QVERIFY(!ADD_SUPP(r, gCnn()));
        gCnn().rollbackTrans();
        SetDBType(&gCnn());
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (ADD_SUPP)"_s));
        platform::Recordset rs = gCnn().openRecordset(u"SELECT count(*) FROM SUPP"_s);
        QCOMPARE(rs.text(0), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestSuppStore)
#include "tst_suppstore.moc"
