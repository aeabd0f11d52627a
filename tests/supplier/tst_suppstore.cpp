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
    testenv::Environment m_env;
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
        QVERIFY(m_env.setUp());
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_suppstore"_s, {u"suite"_s});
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
