/*
 * Runs the supplier checks on each database engine a data row names, PostgreSQL and the other
 * engine. The checks cover the business-number check, the name key, the duplicate look-up and the
 * plan behind it, the impact counts taken before a renumbering or deletion, and the SuppHist
 * change history. Each database test opens its backend and clears the supplier tables through
 * emptyTables. It then seeds rows with AddSuppTrans or plain SQL and reads results back through
 * one and historyRows. init fixes the global user and station before every test, which is why each
 * expected history row ends in TESTER|WS01.
 */
#include "bank/fdSBank.h"
#include "common/TestEnv.h"
#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "supplier/SuppChecks.h"
#include "supplier/fdSUPP.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;

// The checks that keep supplier data trustworthy, against real databases of
// both engines: the business number's check digit, the duplicate look-up and
// its indexes, what a renumbering touches, and the change history.
class TestSuppChecks : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Created once in initTestCase; MQ_OPEN_BACKEND opens the database each data row names.
    testenv::Backends m_db;

    // Every column is first set to a null QString so no field carries a value from elsewhere. RNo
    // starts at 0, and the tests read it back after AddSuppTrans to pass the saved row's number.
    static SuppRecord supplier(const QString& number, const QString& name, const QString& bno)
    {
        SuppRecord r;
        for (int c = 0; c < SuppColumnCount; ++c)
            r.fields[size_t(c)] = QString();
        r[SuppRNo] = 0;
        r[SuppSuppNo] = number;
        r[SuppSuppName] = name;
        r[SuppBNo] = bno;
        r[SuppUserID] = u"ZMSA"_s;
        return r;
    }

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? u"<none>"_s : rs.text(0);
    }

    // A history row of the column refused by the database while on.
    static void refuseHistoryOf(const QString& field, bool on)
    {
        platform::Connection& cnn = gCnn();
        const bool pg = cnn.backend() == platform::Backend::PostgreSQL;
        if (!on) {
            // Each engine drops a trigger with its own syntax; PostgreSQL also names the table the
            // trigger is on.
            cnn.execute(pg ? u"DROP TRIGGER refuse_hist ON SuppHist"_s : u"DROP TRIGGER refuse_hist"_s);
            return;
        }
        if (pg) {
            // A PostgreSQL trigger must call a function, so the raising function is made first; OR
            // REPLACE lets later rows reuse it.
            cnn.execute(u"CREATE OR REPLACE FUNCTION refuse_hist() RETURNS trigger AS"
                        " $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"_s);
            // WHEN limits the refusal to history rows of the given column, so rows for other
            // columns insert normally until this one aborts the statement.
            cnn.execute(u"CREATE TRIGGER refuse_hist BEFORE INSERT ON SuppHist FOR EACH ROW"
                        " WHEN (NEW.FieldName = "_s
                + SqlStr(field) + u") EXECUTE FUNCTION refuse_hist()"_s);
        } else {
            // The other engine needs no function: the trigger body raises the abort itself.
            cnn.execute(u"CREATE TRIGGER refuse_hist BEFORE INSERT ON SuppHist WHEN NEW.FieldName = "_s
                + SqlStr(field) + u" BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        }
    }

    // Ensures SuppHist exists, then clears each table a supplier test writes to, so rows from an
    // earlier data row or backend cannot match.
    static void emptyTables()
    {
        QVERIFY(CheckTable_SuppHist(gCnn()));
        for (const QString& table : {u"SUPP"_s, u"SIN"_s, u"SOUT"_s, u"Supp_S"_s, u"SIN_T"_s, u"BANK_I"_s,
                 u"SBANK"_s, u"SLIP_I"_s, u"SUPP_PO"_s, u"SuppHist"_s})
            gCnn().execute(u"DELETE FROM "_s + table);
    }

    // The history as "table|supplier|column|old|new|user|station", oldest first.
    static QStringList historyRows()
    {
        QStringList rows;
        for (platform::Recordset rs = gCnn().openRecordset(
                 u"SELECT TableName, SuppNo, FieldName, OldValue, NewValue, UserID, Station, LogDate"
                 " FROM SuppHist ORDER BY RNo"_s);
             !rs.eof(); rs.moveNext()) {
            QStringList cells;
            // Only the first seven columns are compared; LogDate is checked only for presence, and
            // a missing date appends |no time so the expected rows no longer match.
            for (int i = 0; i < 7; ++i)
                cells.append(rs.text(i));
            rows.append(cells.join(u'|') + (rs.text(7).isEmpty() ? u"|no time"_s : QString()));
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // m_env must be ready first because the database file path comes from it.
        QVERIFY(m_env.setUp());
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_suppchecks"_s, {u"suite"_s});
    }

    void init()
    {
        // Every expected history row ends in these two values, so they are reset before each test.
        gUser.UserID = u"TESTER"_s;
        gUser.Station = u"WS01"_s;
    }

    void bnoCheck_data()
    {
        QTest::addColumn<QString>("bno");
        QTest::addColumn<int>("check");
        // The results are stored as ints because that is the column type the rows are compared in.
        const int valid = int(BNoCheck::Valid);
        const int invalid = int(BNoCheck::Invalid);
        const int skipped = int(BNoCheck::NotChecked);
        // Valid under the rule of old (sum divides by 10) and the one in force.
        QTest::newRow("04595257") << u"04595257"_s << valid;
        QTest::newRow("00501503") << u"00501503"_s << valid;
        QTest::newRow("12345675, 7th digit 7") << u"12345675"_s << valid;
        QTest::newRow("22099131") << u"22099131"_s << valid;
        // Valid under the rule in force only.
        QTest::newRow("00501508") << u"00501508"_s << valid;
        QTest::newRow("00000074") << u"00000074"_s << valid;
        QTest::newRow("62140097") << u"62140097"_s << valid;
        QTest::newRow("00501502") << u"00501502"_s << invalid;
        QTest::newRow("12345677, 7th digit 7") << u"12345677"_s << invalid;
        // Full-width digits are judged like their half-width forms, and surrounding blanks are
        // ignored.
        QTest::newRow("full-width digits") << u"０４５９５２５７"_s << valid;
        QTest::newRow("full-width, failing") << u"００５０１５０２"_s << invalid;
        QTest::newRow("blanks around") << u" 04595257 "_s << valid;
        // Empty input, seven or nine digits, and a leading letter give NotChecked, never Invalid.
        QTest::newRow("empty") << QString() << skipped;
        QTest::newRow("seven digits") << u"0459525"_s << skipped;
        QTest::newRow("nine digits") << u"045952570"_s << skipped;
        QTest::newRow("letter-prefixed") << u"A1234567"_s << skipped;
    }
    void bnoCheck()
    {
        QFETCH(QString, bno);
        QFETCH(int, check);
        QCOMPARE(int(CheckBNo(bno)), check);
    }

    void nameKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Pairs whose keys must match or differ: company-form words, blanks including the
        // ideographic one, full-width letters and letter case are removed or folded before
        // comparing.
        QTest::newRow("股份有限公司") << u"洛馬實業股份有限公司"_s << u"洛馬實業"_s << true;
        QTest::newRow("有限公司 and 股份有限公司")
            << u"洛馬實業有限公司"_s << u"洛馬實業股份有限公司"_s << true;
        QTest::newRow("企業社") << u"明昌辦公家具企業社"_s << u"明昌辦公家具"_s << true;
        QTest::newRow("行") << u"順發五金行"_s << u"順發五金"_s << true;
        QTest::newRow("blanks, ideographic too") << u"順發 五金　行"_s << u"順發五金"_s << true;
        QTest::newRow("full-width letters and case")
            << u"ＡＢＣ Ｔｒａｄｉｎｇ有限公司"_s << u"abc trading"_s << true;
        QTest::newRow("another name") << u"順發五金行"_s << u"順興五金行"_s << false;
        // A name made only of a company-form word keeps that word, so its key differs from the key
        // of an empty name.
        QTest::newRow("the word alone stays") << u"行"_s << QString() << false;
    }
    void nameKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(SuppNameKeyOf(a) == SuppNameKeyOf(b), same);
    }

    // A second supplier with the same number or name, as saved by the window's store.
    void duplicates_data()
    {
        // addColumn adds the backend column, and perBackend repeats each row once per engine;
        // found is the expected supplier number, or empty for no match.
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("bno");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("self");
        QTest::addColumn<QString>("found");
        testenv::Backends::perBackend([](auto row) {
            row("same number") << u"04595257"_s << u"別家公司"_s << false << u"D1"_s;
            row("same number, full-width") << u"０４５９５２５７"_s << QString() << false << u"D1"_s;
            row("company-form word") << QString() << u"洛馬 實業 有限公司"_s << false << u"D1"_s;
            row("full-width name") << QString() << u"ＡＢＣ　Ｔｒａｄｉｎｇ"_s << false << u"D2"_s;
            // The number is D2's and the name matches D1's key; the expected D1 fixes which of the
            // two matches is returned.
            row("number and name of two: the first") << u"12345675"_s << u"洛馬實業"_s << false << u"D1"_s;
            row("another supplier") << u"22099131"_s << u"大同五金"_s << false << QString();
            // D1's own RNo is passed for exclusion, so its own number and name find nothing.
            row("the supplier itself") << u"04595257"_s << u"洛馬實業股份有限公司"_s << true << QString();
            // With neither a number nor a name given, nothing is found, not even rows whose
            // columns are blank.
            row("nothing to compare") << QString() << QString() << false << QString();
        });
    }
    void duplicates()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, bno);
        QFETCH(QString, name);
        QFETCH(bool, self);
        QFETCH(QString, found);
        platform::ScriptedInteraction ui;
        emptyTables();
        SuppRecord d1 = supplier(u"D1"_s, u"洛馬實業股份有限公司"_s, u"04595257"_s);
        SuppRecord d2 = supplier(u"D2"_s, u"ABC Trading 有限公司"_s, u"12345675"_s);
        QVERIFY(AddSuppTrans(d1, gCnn()) && AddSuppTrans(d2, gCnn()));
        // When self is set, D1's saved RNo is passed to be left out of the search; otherwise 0 is
        // passed.
        const std::optional<SuppMatch> match
            = FindSuppDuplicate(bno, name, self ? d1[SuppRNo] : QVariant(0), gCnn());
        QCOMPARE(match ? match->suppNo : QString(), found);
        if (match)
            QCOMPARE(match->name, found == u"D1" ? u"洛馬實業股份有限公司"_s : u"ABC Trading 有限公司"_s);
        // The look-up itself must show no message box.
        QVERIFY(ui.boxes.isEmpty());
    }

    // Rows other programs wrote have no name key: start-up gives them theirs,
    // and the indexes the look-up runs on.
    void nameKeysFilledAtStart_data() { testenv::Backends::addRows(); }
    void nameKeysFilledAtStart()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        emptyTables();
        // A plain insert leaves SuppNameKey null, as a row written outside this program would.
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('K1', '順發五金行')"_s);
        // Before UpdateDB the row has no key, so a search by name cannot find it.
        QVERIFY(!FindSuppDuplicate({}, u"順發五金"_s, 0, gCnn()));
        UpdateDB();
        const std::optional<SuppMatch> match = FindSuppDuplicate({}, u"順發五金"_s, 0, gCnn());
        QVERIFY(match);
        QCOMPARE(match->suppNo, u"K1"_s);
        // After start-up, no supplier row is left without a key.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP WHERE SuppNameKey IS NULL"_s), u"0"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    // How the engine plans the duplicate look-up, lower case, among five
    // thousand suppliers with fresh statistics (on a table of a few rows the
    // planners rightly read it whole).
    static QString duplicatePlan()
    {
        const bool pg = gCnn().backend() == platform::Backend::PostgreSQL;
        // Five thousand numbered rows; the other engine uses a recursive CTE because it lacks
        // generate_series.
        const QString rows = pg
            ? u"SELECT i FROM generate_series(1, 5000) AS g(i)"_s
            : u"WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 5000)"
              " SELECT i FROM g"_s;
        // Zero-padded eight-digit numbers on both engines: i = 42 gives lpad('42', 8, '0') =
        // 00000042, and substr('000000042', -8, 8) = 00000042.
        const QString number = pg ? u"lpad(i::text, 8, '0')"_s : u"substr('0000000' || i, -8, 8)"_s;
        // The key is set equal to the name, so every generated row has its own distinct key.
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName, BNo, SuppNameKey) SELECT 'G' || i, '廠' || i, "_s
            + number + u", '廠' || i FROM ("_s + rows + u") AS n"_s);
        // Fresh statistics let the planner see the five thousand rows rather than an almost empty
        // table.
        gCnn().execute(u"ANALYZE SUPP"_s);
        const QString sql = SuppDuplicateSql(u"04595257"_s, u"洛馬實業"_s, 7);
        QStringList plan;
        // PostgreSQL returns one text line per plan step in column 0; EXPLAIN QUERY PLAN gives its
        // step description in column 3.
        for (platform::Recordset rs
             = gCnn().openRecordset((pg ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s) + sql);
             !rs.eof(); rs.moveNext())
            plan.append(rs.text(pg ? 0 : 3));
        // The generated rows are removed so later tests see only their own suppliers.
        gCnn().execute(u"DELETE FROM SUPP WHERE SuppNo LIKE 'G%'"_s);
        // Lower-casing lets idx_SUPP_SuppNameKey and similar names match the lower-case checks
        // whatever case the engine prints.
        return plan.join(u'\n').toLower();
    }

    // The look-up is one query the engine answers from the two indexes, not a scan.
    void duplicateQueryUsesIndexes_data() { testenv::Backends::addRows(); }
    void duplicateQueryUsesIndexes()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        // UpdateDB creates the indexes before the plan is read.
        UpdateDB();
        const QString text = duplicatePlan();
        QVERIFY2(text.contains(u"idx_supp_bno"_s), qPrintable(text));
        QVERIFY2(text.contains(u"idx_supp_suppnamekey"_s), qPrintable(text));
        // PostgreSQL reports a full read as seq scan and the other engine as scan supp; neither
        // may appear.
        QVERIFY2(!text.contains(u"seq scan"_s) && !text.contains(u"scan supp"_s), qPrintable(text));
    }

    // A supplier table from before the name key: start-up adds the column,
    // gives every row its key and indexes it.
    void nameKeyAddedToAnOlderTable_data() { testenv::Backends::addRows(); }
    void nameKeyAddedToAnOlderTable()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        emptyTables();
        // The index goes first and then the column, leaving a table shaped like one made before
        // the name key.
        gCnn().execute(u"DROP INDEX IF EXISTS idx_SUPP_SuppNameKey"_s);
        gCnn().execute(u"ALTER TABLE SUPP DROP COLUMN SuppNameKey"_s);
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('K2', '明昌辦公家具企業社')"_s);
        UpdateDB();
        // The company-form word is dropped from the stored key.
        QCOMPARE(one(u"SELECT SuppNameKey FROM SUPP WHERE SuppNo = 'K2'"_s), u"明昌辦公家具"_s);
        const std::optional<SuppMatch> match = FindSuppDuplicate({}, u"明昌 辦公家具"_s, 0, gCnn());
        QCOMPARE(match ? match->suppNo : QString(), u"K2"_s);
        const QString plan = duplicatePlan();
        QVERIFY2(plan.contains(u"idx_supp_suppnamekey"_s), qPrintable(plan));
        QVERIFY(ui.boxes.isEmpty());
    }

    // A renumbering counts its rows in the transaction that does it: counts
    // that changed since the question stop it, a statement refused anywhere
    // (a unique key in a dependent table the new number collides with)
    // leaves every table as it was and names the table.
    void renumberImpact_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("meanwhile");
        // result is the RenumberResult as an int, or -1 when RenumberSupp threw; error is the
        // start of the exception text expected.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("error");
        testenv::Backends::perBackend([](auto row) {
            row("counts as confirmed") << QString() << int(RenumberResult::Done) << QString();
            row("a purchase added since") << u"purchase"_s << int(RenumberResult::ImpactChanged) << QString();
            row("unique key in SOUT collides") << u"key"_s << -1 << u"資料表 SOUT"_s;
        });
    }
    void renumberImpact()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, meanwhile);
        QFETCH(int, result);
        QFETCH(QString, error);
        platform::ScriptedInteraction ui;
        platform::Connection& cnn = gCnn();
        emptyTables();
        SuppRecord p1 = supplier(u"P1"_s, u"甲廠"_s, QString());
        // AddSuppTrans writes history; it is cleared so only the renumbering's row remains.
        QVERIFY(AddSuppTrans(p1, cnn));
        cnn.execute(u"DELETE FROM SuppHist"_s);
        // SIN is listed twice, so P1 gets two purchases and one row each in SOUT and SBANK.
        for (const QString& table : {u"SIN"_s, u"SIN"_s, u"SOUT"_s, u"SBANK"_s})
            cnn.execute(u"INSERT INTO "_s + table + u" (SuppNo) VALUES ('P1')"_s);
        // A voucher line that the impact counts under SLIP_I for P1, as the text below shows.
        cnn.execute(u"INSERT INTO SLIP_I (SlipNo, SubID, SubNo) VALUES ('V1', 'S', 'SP1')"_s);
        cnn.execute(u"INSERT INTO SOUT (SuppNo) VALUES ('P2')"_s); // a return of a supplier gone

        // These are the counts the user confirms, taken before anything changes.
        const SuppImpact confirmed = RenumberImpact(u"P1"_s, cnn);
        QCOMPARE(ImpactText(confirmed),
            u"SUPP (廠商資料): 1 筆\nSIN (進貨單): 2 筆\nSOUT (退貨單): 1 筆\nSupp_S (廠商月結餘額): 0 筆\n"
            "SIN_T (進貨明細): 0 筆\nBANK_I (銀行存提款): 0 筆\nSBANK (匯款帳號): 1 筆\nSLIP_I (傳票明細): 1 筆"_s);
        if (meanwhile == u"purchase")
            cnn.execute(u"INSERT INTO SIN (SuppNo) VALUES ('P1')"_s);
        // P2 already has a SOUT row, so a unique index on SuppNo makes moving P1's SOUT row to P2
        // fail partway through the renumbering.
        if (meanwhile == u"key")
            cnn.execute(u"CREATE UNIQUE INDEX ux_test_SOUT ON SOUT (SuppNo)"_s);
        const auto counts = [&](const QString& number) {
            QStringList rows;
            for (const TableRows& t : RenumberImpact(number, cnn))
                rows.append(t.table + u'=' + QString::number(t.rows));
            return rows;
        };
        // Counts for both numbers before the attempt, to prove a stop or failure changes nothing.
        const QStringList before = counts(u"P1"_s) + counts(u"P2"_s);
        int got = -1;
        QString raised;
        SuppImpact found;
        // If RenumberSupp throws, got stays -1 and raised holds the message.
        try {
            got = int(RenumberSupp(u"P1"_s, u"P2"_s, cnn, &confirmed, &found));
        } catch (const platform::AppError& e) {
            raised = e.description;
        }
        // The index is dropped before any check, because a failing QCOMPARE returns at once and
        // would leave it for the next row.
        if (meanwhile == u"key")
            cnn.execute(u"DROP INDEX ux_test_SOUT"_s);
        QCOMPARE(got, result);
        // No transaction may be left open, whatever the outcome.
        QVERIFY(!cnn.inTransaction());
        QVERIFY2(error.isEmpty() ? raised.isEmpty() : raised.startsWith(error), qPrintable(raised));
        if (result == int(RenumberResult::Done)) {
            QCOMPARE(counts(u"P1"_s).join(u','),
                u"SUPP=0,SIN=0,SOUT=0,Supp_S=0,SIN_T=0,BANK_I=0,SBANK=0,SLIP_I=0"_s);
            // The number change writes exactly one history row, under the new number.
            QCOMPARE(historyRows(), QStringList {u"SUPP|P2|SuppNo|P1|P2|TESTER|WS01"_s});
        } else {
            QCOMPARE(counts(u"P1"_s) + counts(u"P2"_s), before); // nothing changed anywhere
            QVERIFY(historyRows().isEmpty());
        }
        // found holds the counts the renumbering saw; entry 1 is SIN, which has 3 rows after the
        // added purchase instead of the confirmed 2.
        if (result == int(RenumberResult::ImpactChanged))
            QCOMPARE(found.value(1), (TableRows {u"SIN"_s, 3}));
    }

    // The deletion counts again what the user agreed to, in its transaction;
    // a table the database lacks is shown so and keeps nothing from going on.
    void deleteImpact_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("result");
        testenv::Backends::perBackend([](auto row) {
            row("counts as confirmed") << QString() << int(DeleteResult::Done);
            row("a bank account added since") << u"bank"_s << int(DeleteResult::ImpactChanged);
            // A missing SLIP_I table is shown as unreadable, yet the deletion still completes.
            row("voucher lines missing") << u"missing"_s << int(DeleteResult::Done);
        });
    }
    void deleteImpact()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, meanwhile);
        QFETCH(int, result);
        platform::ScriptedInteraction ui;
        platform::Connection& cnn = gCnn();
        emptyTables();
        SuppRecord e1 = supplier(u"E1"_s, u"乙廠"_s, QString());
        QVERIFY(AddSuppTrans(e1, cnn));
        // SUPP_PO is the last entry of the impact, as the check below relies on.
        cnn.execute(u"INSERT INTO SUPP_PO (PONo, SUPPNo) VALUES ('Q1', 'E1')"_s);
        // Renaming hides the table so its count cannot be read.
        if (meanwhile == u"missing")
            cnn.execute(u"ALTER TABLE SLIP_I RENAME TO SLIP_I_AWAY"_s);
        const SuppImpact confirmed = DeleteImpact(u"E1"_s, cnn);
        QCOMPARE(confirmed.last(), (TableRows {u"SUPP_PO"_s, 1}));
        // The unreadable mark for SLIP_I appears only when the table is hidden.
        QCOMPARE(ImpactText(confirmed).contains(u"SLIP_I (傳票明細): 無法讀取"_s), meanwhile == u"missing");
        if (meanwhile == u"bank")
            cnn.execute(u"INSERT INTO SBANK (SuppNo) VALUES ('E1')"_s);
        SuppImpact found;
        // found receives the counts taken inside the deletion's transaction.
        const int got = int(DeleteSuppTrans(e1[SuppRNo], u"E1"_s, cnn, &confirmed, &found));
        // The table is renamed back before any check can return early, so later rows see the full
        // schema.
        if (meanwhile == u"missing")
            cnn.execute(u"ALTER TABLE SLIP_I_AWAY RENAME TO SLIP_I"_s);
        QCOMPARE(got, result);
        QVERIFY(!cnn.inTransaction());
        const bool deleted = result == int(DeleteResult::Done);
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), deleted ? u"0"_s : u"1"_s);
        // When the deletion stops, found equals a fresh count, which is what it saw in place of
        // the confirmed counts.
        if (!deleted)
            QCOMPARE(found, DeleteImpact(u"E1"_s, cnn));
        QVERIFY(ui.boxes.isEmpty());
    }

    // One history row per changed column, in the transaction of the change.
    void history_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        testenv::Backends::perBackend([](auto row) {
            // For add and delete, only some columns are listed and each is checked with contains;
            // the other cases compare the whole list in order.
            row("add") << u"add"_s
                       << QStringList {u"SUPP|H1|SuppNo||H1|TESTER|WS01"_s,
                              u"SUPP|H1|SuppName||洛馬實業|TESTER|WS01"_s,
                              u"SUPP|H1|BNo||04595257|TESTER|WS01"_s};
            row("change") << u"change"_s
                          << QStringList {u"SUPP|H1|SuppName|洛馬實業|洛馬企業|TESTER|WS01"_s,
                                 u"SUPP|H1|BNo|04595257|00501503|TESTER|WS01"_s};
            row("renumber") << u"renumber"_s << QStringList {u"SUPP|H2|SuppNo|H1|H2|TESTER|WS01"_s};
            row("delete") << u"delete"_s
                          << QStringList {u"SUPP|H1|SuppNo|H1||TESTER|WS01"_s,
                                 u"SUPP|H1|SuppName|洛馬實業||TESTER|WS01"_s,
                                 u"SUPP|H1|BNo|04595257||TESTER|WS01"_s};
            // Bank-account history is logged under the table name SBank with the column BankNo.
            row("bank account") << u"bank"_s << QStringList {u"SBank|H1|BankNo|111|222|TESTER|WS01"_s};
            // Rows for failing saves are empty because their history is rolled back with the
            // change.
            row("bank save that fails: rolled back") << u"bank fails"_s << QStringList();
            row("change that fails: rolled back") << u"change fails"_s << QStringList();
        });
    }
    void history()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        platform::ScriptedInteraction ui;
        platform::Connection& cnn = gCnn();
        emptyTables();
        SuppRecord h1 = supplier(u"H1"_s, u"洛馬實業"_s, u"04595257"_s);
        QVERIFY(AddSuppTrans(h1, cnn));
        SBankRecord account;
        account.SuppNo = u"H1"_s;
        account.OpenDate = u"2016/07/13"_s;
        account.BankKey = u"004"_s;
        account.BankNo = u"111"_s;
        account.HChange = u"30"_s;
        QVERIFY(ADD_SBank(account, cnn));
        // Except for add, the history from setup is cleared, so only the change's own rows are
        // compared.
        if (change != u"add")
            cnn.execute(u"DELETE FROM SuppHist"_s);

        if (change.startsWith(u"change")) {
            h1[SuppSuppName] = u"洛馬企業"_s;
            h1[SuppBNo] = u"００５０１５０３"_s; // kept half-width
            const bool fails = change == u"change fails";
            // The history row of the second column is refused: the change and
            // the first column's row go with it.
            if (fails)
                refuseHistoryOf(u"BNo"_s, true);
            const bool saved = UpdSuppTrans(h1, cnn);
            if (fails)
                refuseHistoryOf(u"BNo"_s, false);
            QCOMPARE(saved, !fails);
            QCOMPARE(one(u"SELECT SuppName FROM SUPP WHERE SuppNo = 'H1'"_s),
                fails ? u"洛馬實業"_s : u"洛馬企業"_s);
        } else if (change == u"renumber") {
            QCOMPARE(RenumberSupp(u"H1"_s, u"H2"_s, cnn), RenumberResult::Done);
        } else if (change == u"delete") {
            QCOMPARE(DeleteSuppTrans(h1[SuppRNo], u"H1"_s, cnn), DeleteResult::Done);
        } else if (change.startsWith(u"bank")) {
            account.BankNo = u"222"_s;
            // One update of the account; the failing case adds a second change after it.
            QList<SBankChange> changes = {{SBankChange::Update, account}};
            if (change == u"bank fails") {
                // The new account's number cannot be read back: the save fails
                // after the first row's change and its history were written.
                changes.append({SBankChange::Add, account});
                // An identity query that cannot run makes reading back the added row's RNo fail;
                // SetDBType is called right after the save, before any check can return.
                gDialect.IdentitySql = u" SELECT nothing FROM nowhere "_s;
            }
            const bool saved = SaveSBankTrans(u"H1"_s, true, changes, cnn);
            SetDBType(&cnn);
            QCOMPARE(saved, change == u"bank");
            // account.RNo is the key ADD_SBank gave the saved account.
            QCOMPARE(one(u"SELECT BankNo FROM SBank WHERE RNo = "_s + account.RNo.toString()),
                saved ? u"222"_s : u"111"_s);
        }
        const QStringList got = historyRows();
        if (change == u"add") {
            for (const QString& expected : rows)
                QVERIFY2(got.contains(expected), qPrintable(expected + u" in\n"_s + got.join(u'\n')));
            QVERIFY(!got.contains(u"SUPP|H1|SuppSName||TESTER|WS01"_s)); // empty columns are no change
        } else if (change == u"delete") {
            for (const QString& expected : rows)
                QVERIFY2(got.contains(expected), qPrintable(expected + u" in\n"_s + got.join(u'\n')));
            QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), u"0"_s);
        } else {
            // Every case except add and delete must produce exactly these rows in this order.
            QCOMPARE(got, rows);
        }
    }
};

QTEST_MAIN(TestSuppChecks)
#include "tst_suppchecks.moc"
