/*
 * Exercises the record helpers on xxCODE from the suite schema, which init resets before every
 * test to three rows: codes 1 and 2 of type A and code x'y of type B. The tests check return
 * values, row counts and how text keys are quoted. failuresReport counts the boxes shown when
 * helpers hit a missing table, and the last test round-trips a value through xxPARAM.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "data/Records.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

using namespace Qt::StringLiterals;

// The small ready-made statements of the record module.
class TestRecords : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

    // Counts xxCODE rows, with where appended to the statement as it stands.
    static QString count(const QString& where = {})
    {
        platform::Recordset rs = gCnn().openRecordset(u"SELECT count(*) FROM xxCODE"_s + where);
        return rs.text(0);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}})); }

    void init()
    {
        gCnn().execute(u"DELETE FROM xxCODE"_s);
        // The doubled quote stores the code as x'y.
        for (const QString& row :
            {u"('A', '1', 'one')"_s, u"('A', '2', 'two')"_s, u"('B', 'x''y', 'quote')"_s})
            gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES "_s + row);
    }

    void reads()
    {
        platform::Recordset rs;
        QVERIFY(getRec(u"xxCODE"_s, u"CodeType = 'A' ORDER BY Code"_s, &rs));
        QCOMPARE(rs.text(u"Dscp"_s), u"one"_s);
        // No matching row gives false.
        QVERIFY(!getRec(u"xxCODE"_s, u"CodeType = 'Z'"_s, &rs));
        const QString rno = [&] {
            platform::Recordset r = gCnn().openRecordset(u"SELECT RNo FROM xxCODE WHERE Code = '2'"_s);
            return r.text(0);
        }();
        QVERIFY(getRecByRNo(u"xxCODE"_s, rno, &rs));
        QCOMPARE(rs.text(u"Dscp"_s), u"two"_s);
        // getRst accepts a null recordset pointer and still returns true for a valid query.
        QVERIFY(getRst(u"SELECT * FROM xxCODE"_s, nullptr));
        QVERIFY(QryByKey(u"xxCODE"_s, u"RNo"_s, rno, &rs));
        // Only the numeric value of the key reaches the statement.
        QVERIFY(!QryByKey(u"xxCODE"_s, u"RNo"_s, u"0 OR 1=1"_s, &rs));
        // The text key is matched with its surrounding spaces dropped and its quote kept as part
        // of the value.
        QVERIFY(QryByKeyText(u"xxCODE"_s, u"Code"_s, u" x'y "_s, &rs));
        QCOMPARE(rs.text(u"Dscp"_s), u"quote"_s);
        QCOMPARE(GetRecCount(u"SELECT * FROM xxCODE WHERE CodeType = 'A'"_s), 2L);
        // With three rows inserted in order, the next RNo is two above the second row's; a missing
        // table gives 0.
        QCOMPARE(GetNextRNo(u"xxCODE"_s), long(rno.toLong() + 2));
        QCOMPARE(GetNextRNo(u"NoSuchTable"_s), 0L);
        QCOMPARE(FieldDscp(QVariant(12.5)), u"12.5"_s);
    }

    void deletes()
    {
        QVERIFY(DelByKey(u"xxCODE"_s, u"Code"_s, u"1"_s));
        QCOMPARE(count(), u"2"_s);
        QVERIFY(DelByPKey(u"xxCODE"_s, u"Code"_s, u"x'y"_s));
        QCOMPARE(count(), u"1"_s);
        QVERIFY(DelByPKey(u"xxCODE"_s, u"Code"_s, u"' OR '1'='1"_s));
        QCOMPARE(count(), u"1"_s); // the text never ends the literal
        QVERIFY(DelTable(u"xxCODE"_s, u"CodeType = 'Z'"_s));
        QCOMPARE(count(), u"1"_s);
        // An empty condition deletes every row.
        QVERIFY(DelTable(u"xxCODE"_s, QString()));
        QCOMPARE(count(), u"0"_s);
    }

    void failuresReport()
    {
        platform::ScriptedInteraction ui;
        platform::Recordset rs;
        QVERIFY(!getRst(u"SELECT * FROM NoSuchTable"_s, &rs));
        QVERIFY(!DelTable(u"NoSuchTable"_s, {}));
        QCOMPARE(GetRecCount(u"SELECT * FROM NoSuchTable"_s), 0L);
        // Each of the three failures shows one box; the second one, from DelTable, is not
        // inspected.
        QCOMPARE(ui.boxes.size(), 3);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (getRst)"_s));
        QVERIFY(ui.boxes[2].text.startsWith(u"處理程序: (basADODB_GetRecCount)"_s));
    }

    void paramValueReadsOneRow()
    {
        gCnn().execute(u"DELETE FROM xxPARAM"_s);
        // An empty xxPARAM gives an empty value and no box.
        QCOMPARE(ParamValue(u"ReportHeader"_s), QString());
        QVERIFY(SetParamValue(u"ReportHeader"_s, u"洛馬實業"_s));
        QCOMPARE(ParamValue(u"ReportHeader"_s), u"洛馬實業"_s);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
