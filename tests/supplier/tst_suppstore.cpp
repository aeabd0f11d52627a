/*
 * Drives the supplier storage routines against both SQLite and PostgreSQL: the SQL text that
 * AddSuppSql and UpdSuppSql build, the row-level ADD_SUPP and UPD_SUPP, the transactional
 * AddSuppTrans and UpdSuppTrans, the number lookups, RenumberSupp and the SUPP part of UpdateDB.
 * Backend-driven slots open their database with MQ_OPEN_BACKEND, clear the tables they read, seed
 * rows with plain SQL and read results back through one and stored. A ScriptedInteraction or
 * BoxWatch records message boxes, so a box counts as the report of a failure and its text can be
 * compared. gDialect is global: slots that swap IdentitySql call SetDBType afterward, and tables
 * renamed to force a failure are renamed back before any check runs.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "supplier/fdSUPP.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

#include <QFile>
#include <QThread>
#include <chrono>
#include <future>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Answers every box with Ok and notes whether a transaction was still open
// on the main connection while the box was up.
class BoxWatch final : public platform::InteractionHandler
{
public:
    BoxWatch() = default;
    Q_DISABLE_COPY_MOVE(BoxWatch)

    QStringList boxes;
    // Once any box has come up while gCnn had a transaction open, this stays true; slots that need
    // the rollback done before the report require it to be false.
    bool openWhileShown = false;

    // Records the text and the transaction state at the moment the box is raised, the one point
    // where an unfinished rollback would show; answering Ok lets the code under test go on as
    // after a dismissed box.
    platform::MsgAnswer messageBox(const platform::MessageBoxRequest& request) override
    {
        boxes << request.text;
        openWhileShown = openWhileShown || gCnn().inTransaction();
        return platform::MsgAnswer::Ok;
    }
    // The other prompts answer empty or false, so no input, file, printer or print job reaches the
    // code under test.
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString fileDialog(const platform::FileDialogRequest&) override { return {}; }
    QStringList printerNames() override { return {}; }
    bool printerDialog(platform::PrinterDialogRequest&) override { return false; }
    bool print(const platform::PrintRequest&, QString*) override { return false; }
    void beep() override { }
    void restoreCursor() override { }

private:
    // As the last member it is built after boxes and openWhileShown and destroyed before them, so
    // the fields exist for as long as the handler is bound.
    platform::InteractionScope m_installed {*this};
};

} // namespace

// Insert and update of supplier rows, checked against the stored rows on
// SQLite and PostgreSQL.
class TestSuppStore : public QObject
{
    Q_OBJECT

private:
    // Gives the scratch files, suite.db here and old.db in schemaUpgrade; setUp has to succeed
    // before either is used.
    testenv::Environment m_env;
    // Holds the SQLite and PostgreSQL databases that the backend-driven slots open, and the
    // connection text a second connection needs.
    testenv::Backends m_db;

    // Every column starts as an empty string rather than null, and RNo is 0 until an add writes
    // the new number back. The chosen values test quoting and conversion: the padded SuppName is
    // stored trimmed, O'Brien must appear as 'O''Brien', PayCount "30天" reaches the statement as
    // the bare number 30, and the Remark would end the statement early if it were not quoted.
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

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? u"<none>"_s : rs.text(0);
    }

    // Like one but keeps the QVariant, so a null UpdDate, a numeric PayCount and a FileDate
    // timestamp can be told apart; the RNo goes into the SQL unquoted.
    static QVariant stored(const QString& column, const QVariant& rno)
    {
        platform::Recordset rs
            = gCnn().openRecordset(u"SELECT "_s + column + u" FROM SUPP WHERE RNo = "_s + rno.toString());
        return rs.eof() ? QVariant(u"<none>"_s) : rs.value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Stops the run if the environment is not ready, since m_db takes its SQLite path from
        // m_env.
        QVERIFY(m_env.setUp());
        // Both backends are built from the suite script and shared by every later slot.
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_suppstore"_s, {u"suite"_s});
    }

    void statementsAsWritten()
    {
        // A marker value shows that NowFunc is copied into the statements verbatim; it stays set
        // until columnTexts_data replaces it with NOW().
        gDialect.NowFunc = u"getDate()"_s;
        SuppRecord r = sample(u"S1"_s);
        // RNo given as the text "12" must come out as the bare number 12 in the update's WHERE
        // clause, while the insert leaves RNo out.
        r[SuppRNo] = u"12"_s;
        const QString insert = AddSuppSql(r);
        QVERIFY(insert.startsWith(u"INSERT INTO SUPP (  SuppNo,  SuppSName,  SuppName,  SuppType,  TEL, "_s));
        QVERIFY(insert.contains(u" AreaId,  AddrL1,  AddrL2,  PayType,  PayCount, "_s));
        // SuppName appears without its padding spaces, so trimming happens while the statement is
        // built.
        QVERIFY(insert.contains(
            u" UserID,  UpdUserID,  FileDate  ) VALUES ( 'S1', 'O''Brien', '洛馬實業股份有限公司', ''"_s));
        QVERIFY(insert.contains(u"'', 30, ''"_s)); // PayCount unquoted, then PayTermCode
        // FileDate takes NowFunc, so no field of r is used for it.
        QVERIFY(insert.endsWith(u"'ZMSA', '', getDate()) "_s));
        const QString update = UpdSuppSql(r);
        QVERIFY(update.startsWith(u"UPDATE SUPP SET  SuppNo = 'S1',  SuppSName = 'O''Brien', "_s));
        QVERIFY(update.contains(u" PayCount = 30,  PayTermCode = '', "_s));
        // The update keeps FileDate by assigning it to itself and stamps UpdDate with NowFunc.
        QVERIFY(update.endsWith(
            u" UpdUserID = '',  FileDate =  FileDate ,  UpdDate =  getDate() WHERE RNo = 12"_s));
    }

    // Texts built from the column table, as the system has always written them.
    void columnTexts_data()
    {
        // Each row pairs a text built by the supplier code with its exact expected text, spacing
        // included, so any change of column order or separators fails.
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("base query")
            << SuppBaseSQL
            << u"Select RNo , SuppNo , SuppSName , SuppName , SuppType , Tel , Fax , Mobil , ProdDscp , BNo "
               u", "
               "FacTel , FacFax , Zip , AddrL1 , AddrL2 , AreaID , PayType ,PayCount, PayTermCode , TaxRate "
               ", "
               "IsMat , IsSc , Principal , Contact , ContactExt , ContactSex , EMail , MiscInfo , Remark , "
               "UserID , UpdUserID , FileDate , UpdDate  From SUPP"_s;
        QTest::newRow("grid titles")
            << SuppFormatString()
            << u"紀錄序號|廠商代號|廠商簡稱|廠商名稱|類別|公司電話|公司傳真|手機號碼|產品種類|統一編號|"
               u"工廠電話|"
               "工廠傳真|郵遞區號|公司地址|門牌號碼|區域代碼|付款方式|付款天數|付款條件|稅率|原料商|外包商|"
               "負責人|"
               "聯絡人|聯絡人分機|聯絡人性別|EMail|其他資訊|備註說明|建檔人員|修改人員|建檔日期|異動日期"_s;
        // NowFunc is read while AddSuppSql and UpdSuppSql run, so it must be set before those rows
        // are built; it stays NOW() for the slots that follow.
        gDialect.NowFunc = u"NOW()"_s;
        SuppRecord r;
        // Each field holds its own index as text, so each value names the column it came from: the
        // insert skips 0 (RNo), writes 15 (AreaId) before 13 and 14 (AddrL1, AddrL2), leaves 17
        // (PayCount) unquoted and uses NOW() in place of 31 and 32.
        for (int c = 0; c < SuppColumnCount; ++c)
            r.fields[size_t(c)] = QString::number(c);
        QTest::newRow("insert") << AddSuppSql(r)
                                << u"INSERT INTO SUPP (  SuppNo,  SuppSName,  SuppName,  SuppType,  TEL,  "
                                   u"Fax,  Mobil,  ProdDscp,  BNo, "
                                   " FacTel,  FacFax,  Zip,  AreaId,  AddrL1,  AddrL2,  PayType,  PayCount,  "
                                   "PayTermCode,  TaxRate,  "
                                   "IsMat,  IsSc,  Principal,  Contact,  ContactExt,  ContactSex,  EMail,  "
                                   "MiscInfo,  Remark,  UserID,  "
                                   "UpdUserID,  FileDate  ) VALUES ( '1', '2', '3', '4', '5', '6', '7', '8', "
                                   "'9', '10', '11', '12', "
                                   "'15', '13', '14', '16', 17, '18', '19', '20', '21', '22', '23', '24', "
                                   "'25', '26', '27', '28', "
                                   "'29', '30', NOW()) "_s;
        // Here 0 appears only in the WHERE clause, FileDate is set to itself so field 31 is
        // unused, and UpdDate takes NOW() in place of field 32.
        QTest::newRow("update")
            << UpdSuppSql(r)
            << u"UPDATE SUPP SET  SuppNo = '1',  SuppSName = '2',  SuppName = '3',  SuppType = '4',  TEL = "
               u"'5',  "
               "Fax = '6',  Mobil = '7',  ProdDscp = '8',  BNo = '9',  FacTel = '10',  FacFax = '11',  Zip = "
               "'12', "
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

    // The rows come from addRows, one for each backend the slot runs on.
    void addThenChange_data() { testenv::Backends::addRows(); }

    void addThenChange()
    {
        MQ_OPEN_BACKEND(m_db);
        // Records boxes; the slot ends by requiring that none came up, even for the update of a
        // missing row.
        platform::ScriptedInteraction ui;
        gCnn().execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"A001"_s);
        // ADD_SUPP runs inside a transaction the caller begins and commits, unlike AddSuppTrans in
        // the later slots.
        gCnn().beginTrans();
        QVERIFY(ADD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        // ADD_SUPP writes the new row number back into r, and the updates below rely on it to
        // reach the row.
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
        // The insert sets FileDate only, so UpdDate stays null until the first update.
        QVERIFY(stored(u"UpdDate"_s, rno).isNull());
        const QDateTime created = stored(u"FileDate"_s, rno).toDateTime();
        QVERIFY(created.isValid());

        QThread::sleep(1); // the server clock has whole seconds
        r[SuppUpdUserID] = u"CLERK01"_s;
        r[SuppUserID] = u"ZMSA"_s;
        // An empty PayCount is stored as 0, as the check after the update shows.
        r[SuppPayCount] = QString();
        // A 2000-character name checks that a long value is written whole on both backends.
        r[SuppSuppName] = QString(2000, u'名');
        gCnn().beginTrans();
        QVERIFY(UPD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        // FileDate survives the update because the statement assigns it to itself.
        QCOMPARE(stored(u"FileDate"_s, rno).toDateTime(), created);
        const QDateTime changed = stored(u"UpdDate"_s, rno).toDateTime();
        QVERIFY(changed > created);
        QCOMPARE(stored(u"UpdUserID"_s, rno).toString(), u"CLERK01"_s);
        QCOMPARE(stored(u"PayCount"_s, rno).toDouble(), 0.0);
        QCOMPARE(stored(u"SuppName"_s, rno).toString(), QString(2000, u'名'));

        // A second update with unchanged fields still moves UpdDate forward, so UpdDate marks
        // every save.
        QThread::sleep(1);
        gCnn().beginTrans();
        QVERIFY(UPD_SUPP(r, gCnn()));
        gCnn().commitTrans();
        QVERIFY(stored(u"UpdDate"_s, rno).toDateTime() > changed);
        QCOMPARE(stored(u"FileDate"_s, rno).toDateTime(), created);

        r[SuppRNo] = rno.toLongLong() + 999; // gone: runs, changes nothing
        QVERIFY(UPD_SUPP(r, gCnn()));
        // Neither update, nor the one that matched no row, raised a box.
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
        gDialect.IdentitySql
            = u" SELECT nothing FROM nowhere "_s; // the insert runs, reading its number fails
        // ADD_SUPP returns false with one box; the caller then rolls back, and the zero count
        // below shows the insert that did run is gone.
        gCnn().beginTrans();
        QVERIFY(!ADD_SUPP(r, gCnn()));
        gCnn().rollbackTrans();
        // Reapplied after IdentitySql was replaced, before any check can end the slot.
        SetDBType(&gCnn());
        QCOMPARE(ui.boxes.size(), 1);
        // The box text begins with the failing procedure's name in brackets.
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (ADD_SUPP)"_s));
        platform::Recordset rs = gCnn().openRecordset(u"SELECT count(*) FROM SUPP"_s);
        QCOMPARE(rs.text(0), u"0"_s);
    }

    void lookUps_data()
    {
        // Adds the backend column; the rows are then given once through perBackend.
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("lookUp");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        testenv::Backends::perBackend([](auto row) {
            // The padded argument with a quote still finds L'1, so SuppNoTaken trims and escapes
            // it.
            row("number taken") << u"SuppNoTaken"_s << u" L'1 "_s << u"yes"_s;
            row("number free") << u"SuppNoTaken"_s << u"L9"_s << u"no"_s;
            row("supplier found") << u"FindSupp"_s << u"L'1"_s << u"洛馬 O'Hara"_s;
            row("supplier not found") << u"FindSupp"_s << u"L9"_s << u"<none>"_s;
            // SuppNameOf has no found flag: a missing number yields an empty string, where
            // FindSupp returns false.
            row("name of a number") << u"SuppNameOf"_s << u"L'1"_s << u"洛馬 O'Hara"_s;
            row("name of no number") << u"SuppNameOf"_s << u"L9"_s << QString();
            row("payment method") << u"PayTypeDscp"_s << u"3"_s << u"匯款"_s;
            row("no payment method") << u"PayTypeDscp"_s << u"99"_s << u"<none>"_s;
            // L'1 has both a SIN and a SUPP_PO row and Purchases is expected, so a SIN row
            // outranks a SUPP_PO one.
            row("purchases before quotations") << u"SuppInUse"_s << u"L'1"_s << u"purchases"_s;
            row("quotations only") << u"SuppInUse"_s << u"L2"_s << u"quotations"_s;
            row("nothing refers to it") << u"SuppInUse"_s << u"L3"_s << u"none"_s;
        });
    }

    void lookUps()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, lookUp);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        platform::Connection& cnn = gCnn();
        // Each row clears and reseeds the four tables, so rows never see each other's data.
        for (const QString& table : {u"SUPP"_s, u"SIN"_s, u"SUPP_PO"_s, u"xxCODE"_s})
            cnn.execute(u"DELETE FROM "_s + table);
        // The seeded number and name hold quotes, doubled here, so each lookup must escape its
        // argument to match.
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('L''1', '洛馬 O''Hara')"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('L2', 'B')"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppName) VALUES ('L3', 'C')"_s);
        cnn.execute(u"INSERT INTO SIN (SuppNo) VALUES ('L''1')"_s);
        cnn.execute(u"INSERT INTO SUPP_PO (SUPPNo) VALUES ('L''1')"_s);
        cnn.execute(u"INSERT INTO SUPP_PO (SUPPNo) VALUES ('L2')"_s);
        // PayTypeDscp looks up xxCODE rows of CodeType PayType by Code.
        cnn.execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('PayType', '3', '匯款')"_s);

        QString found;
        if (lookUp == u"SuppNoTaken") {
            found = SuppNoTaken(argument, cnn) ? u"yes"_s : u"no"_s;
        } else if (lookUp == u"FindSupp") {
            QString name;
            found = FindSupp(argument, &name, cnn) ? name : u"<none>"_s;
        } else if (lookUp == u"SuppNameOf") {
            found = SuppNameOf(argument, cnn);
        } else if (lookUp == u"PayTypeDscp") {
            QString dscp;
            found = PayTypeDscp(argument, &dscp, cnn) ? dscp : u"<none>"_s;
        } else {
            // Any lookUp not named above is taken as SuppInUse.
            const SuppUse use = SuppInUse(argument, cnn);
            found = use == SuppUse::Purchases ? u"purchases"_s
                : use == SuppUse::Quotations  ? u"quotations"_s
                                              : u"none"_s;
        }
        QCOMPARE(found, expected);
    }

    // The supplier R1 is on file in every table that carries a supplier
    // number; R2 is a second supplier.
    void renumbering_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("oldNo");
        QTest::addColumn<QString>("newNo");
        QTest::addColumn<int>("result"); // a RenumberResult; -1: the call failed
        QTest::addColumn<QString>("missingTable");
        testenv::Backends::perBackend([](auto row) {
            // The old number is padded and the new one holds a quote, so both trimming and
            // escaping are exercised.
            row("every table") << u" R1 "_s << u"R'9"_s << int(RenumberResult::Done) << QString();
            row("new number on file")
                << u"R1"_s << u"R2"_s << int(RenumberResult::NewNumberOnFile) << QString();
            // Renumbering to the same number is refused as NewNumberOnFile, since R1 is on file.
            row("same number") << u"R1"_s << u"R1"_s << int(RenumberResult::NewNumberOnFile) << QString();
            row("no old number") << u"  "_s << u"R'9"_s << int(RenumberResult::NoOldNumber) << QString();
            row("no new number") << u"R1"_s << QString() << int(RenumberResult::NoNewNumber) << QString();
            // With BANK_I renamed the renumber throws, and every table must still hold R1, so its
            // changes are undone together.
            row("a table missing: nothing changes") << u"R1"_s << u"R'9"_s << -1 << u"BANK_I"_s;
        });
    }

    void renumbering()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, oldNo);
        QFETCH(QString, newNo);
        QFETCH(int, result);
        QFETCH(QString, missingTable);
        platform::ScriptedInteraction ui;
        platform::Connection& cnn = gCnn();
        // Each of these seven tables gets one R1 row, and SUPP also gets R2 for the on-file case.
        const QStringList tables
            = {u"SUPP"_s, u"SIN"_s, u"SOUT"_s, u"Supp_S"_s, u"SIN_T"_s, u"BANK_I"_s, u"SBANK"_s};
        for (const QString& table : tables + QStringList {u"SLIP_I"_s})
            cnn.execute(u"DELETE FROM "_s + table);
        for (const QString& table : tables)
            cnn.execute(u"INSERT INTO "_s + table + u" (SuppNo) VALUES ('R1')"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('R2')"_s);
        // A SLIP_I line names a supplier by SubID 'S' and SubNo 'S' plus the number; V2 has SubID
        // 'C' with the same SubNo and must be left alone.
        cnn.execute(u"INSERT INTO SLIP_I (SlipNo, SubID, SubNo) VALUES ('V1', 'S', 'SR1')"_s);
        cnn.execute(u"INSERT INTO SLIP_I (SlipNo, SubID, SubNo) VALUES ('V2', 'C', 'SR1')"_s);

        // Renamed before the call and back right after it, ahead of any check, so later rows find
        // BANK_I again.
        if (!missingTable.isEmpty())
            cnn.execute(u"ALTER TABLE "_s + missingTable + u" RENAME TO MISSING_AWAY"_s);
        int got = -1;
        // A thrown AppError leaves got at -1, the expected result for the missing-table row.
        try {
            got = int(RenumberSupp(oldNo, newNo, cnn));
        } catch (const platform::AppError&) { }
        if (!missingTable.isEmpty())
            cnn.execute(u"ALTER TABLE MISSING_AWAY RENAME TO "_s + missingTable);
        QCOMPARE(got, result);
        // Whether it finishes, refuses or throws, the renumber must leave no transaction open.
        QVERIFY(!cnn.inTransaction());

        // After Done each table holds R'9 once; for any other result it still holds R1 once.
        // SqlStr quotes R'9 for the WHERE clause.
        const QString holder = result == int(RenumberResult::Done) ? u"R'9"_s : u"R1"_s;
        for (const QString& table : tables) {
            QVERIFY2(one(u"SELECT count(*) FROM "_s + table + u" WHERE SuppNo = "_s + SqlStr(holder)) == u"1",
                qPrintable(table));
        }
        // V1's SubNo follows the supplier: SR'9 after Done, SR1 otherwise.
        QCOMPARE(one(u"SELECT SubNo FROM SLIP_I WHERE SlipNo = 'V1'"_s), QString(u'S' + holder));
        QCOMPARE(one(u"SELECT SubNo FROM SLIP_I WHERE SlipNo = 'V2'"_s), u"SR1"_s); // not a supplier line
        QVERIFY(ui.boxes.isEmpty());
    }

    // The window's add and change, each in a transaction of its own.
    void transactions_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("report");
        testenv::Backends::perBackend([](auto row) {
            row("add") << false << QString() << true << QString();
            // report is the procedure expected in the single box; an empty report means no box at
            // all.
            row("add, new number unread: rolled back") << false << u"identity"_s << false << u"ADD_SUPP"_s;
            row("change") << true << QString() << true << QString();
            // The table fault renames SUPP away so the update statement itself fails.
            row("change refused") << true << u"table"_s << false << u"UPD_SUPP"_s;
        });
    }

    void transactions()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, change);
        QFETCH(QString, fault);
        QFETCH(bool, saved);
        QFETCH(QString, report);
        platform::ScriptedInteraction ui;
        platform::Connection& cnn = gCnn();
        cnn.execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"T1"_s);
        // For a change, T1 is added before any fault is set up, so only the update can fail.
        if (change) {
            QVERIFY(AddSuppTrans(r, cnn));
            r[SuppSuppName] = u"改名"_s;
        }
        if (fault == u"identity")
            gDialect.IdentitySql = u" SELECT nothing FROM nowhere "_s;
        if (fault == u"table")
            cnn.execute(u"ALTER TABLE SUPP RENAME TO SUPP_AWAY"_s);
        // Both wrappers open and close their own transaction, so none is begun here.
        const bool done = change ? UpdSuppTrans(r, cnn) : AddSuppTrans(r, cnn);
        // Renamed back before any check, so a failed comparison cannot leave SUPP missing for
        // later slots.
        if (fault == u"table")
            cnn.execute(u"ALTER TABLE SUPP_AWAY RENAME TO SUPP"_s);
        // Reapplied after the identity fault; harmless after the others.
        SetDBType(&cnn);

        QCOMPARE(done, saved);
        QVERIFY(!cnn.inTransaction());
        const QString name = one(u"SELECT SuppName FROM SUPP WHERE SuppNo = 'T1'"_s);
        // A failed add leaves no T1 row; a failed change leaves the name given by sample.
        if (!change)
            QCOMPARE(name, saved ? u"洛馬實業股份有限公司"_s : u"<none>"_s);
        else
            QCOMPARE(name, saved ? u"改名"_s : u"洛馬實業股份有限公司"_s);
        QCOMPARE(ui.boxes.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: ("_s + report + u')'));
    }

    // Two workstations give one number at once: A has written it and not yet
    // committed when B tries on its own connection. B waits, then is refused.
    void oneNumberAtOnce_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("renumber");
        testenv::Backends::perBackend([](auto row) {
            row("add") << false;
            row("renumber") << true;
        });
    }

    void oneNumberAtOnce()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, renumber);
        platform::Connection& cnn = gCnn();
        // Only SUPP and SBANK are cleared; R1 and R2 each get one row in both.
        for (const QString& table : {u"SUPP"_s, u"SBANK"_s})
            cnn.execute(u"DELETE FROM "_s + table);
        for (const QString& number : {u"R1"_s, u"R2"_s}) {
            cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('"_s + number + u"')"_s);
            cnn.execute(u"INSERT INTO SBANK (SuppNo) VALUES ('"_s + number + u"')"_s);
        }
        // B's refusal box is expected in ui.boxes, so this handler must also see boxes raised on
        // B's thread.
        BoxWatch ui;
        // The connection text is copied into B's lambda, which opens its own Connection; the main
        // connection is never touched from B's thread.
        const QString text = m_db.text(backend);

        // Declared before the guard, so on an early exit the guard is destroyed first and ends A's
        // transaction; the future from std::async waits for B in its destructor, and B may be
        // blocked on A's uncommitted N1.
        std::future<QString> b;
        platform::TransactionGuard a(cnn);
        // A gives N1 to a row and holds it uncommitted: a new row, or R1 renamed.
        cnn.execute(renumber ? u"UPDATE SUPP SET SuppNo = 'N1' WHERE SuppNo = 'R1'"_s
                             : u"INSERT INTO SUPP (SuppNo) VALUES ('N1')"_s);
        // B asks for N1 at once: the renumber of R2 maps NewNumberOnFile to "refused", the add
        // maps false to "refused".
        b = std::async(std::launch::async, [text, renumber] {
            platform::Connection other;
            other.open(text);
            if (renumber)
                return RenumberSupp(u"R2"_s, u"N1"_s, other) == RenumberResult::NewNumberOnFile ? u"refused"_s
                                                                                                : u"done"_s;
            SuppRecord r = sample(u"N1"_s);
            return AddSuppTrans(r, other) ? u"done"_s : u"refused"_s;
        });
        // A timeout after 400 ms shows B was blocked on A's row, neither refused at once nor let
        // through.
        const bool bWaited = b.wait_for(400ms) == std::future_status::timeout;
        // Committing releases B; get then yields its outcome or rethrows what B threw.
        a.commit();
        const QString outcome = b.get();

        QVERIFY(bWaited);
        QCOMPARE(outcome, u"refused"_s);
        QCOMPARE(one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'N1'"_s), u"1"_s);
        // Add: R1, R2 and A's N1 make three rows; renumber: R1 became N1, leaving two.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), renumber ? u"2"_s : u"3"_s);
        QCOMPARE(one(u"SELECT count(*) FROM SBANK WHERE SuppNo = 'R2'"_s), u"1"_s); // B's bank row stays B's
        // Only the refused add raises a box; the refused renumber returns its result without one.
        QCOMPARE(ui.boxes, renumber ? QStringList() : QStringList {u"廠商編號重覆,請檢查錯誤"_s});
    }

    // The row was listed as C1; meanwhile another workstation renumbered,
    // deleted or changed it. Only a change of other fields is overwritten.
    void changeOfAListedRow_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("saved");
        testenv::Backends::perBackend([](auto row) {
            row("renumbered") << u"UPDATE SUPP SET SuppNo = 'C1X' WHERE SuppNo = 'C1'"_s << false;
            row("deleted") << u"DELETE FROM SUPP WHERE SuppNo = 'C1'"_s << false;
            row("another field changed") << u"UPDATE SUPP SET Tel = '9' WHERE SuppNo = 'C1'"_s << true;
        });
    }

    void changeOfAListedRow()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, elsewhere);
        QFETCH(bool, saved);
        platform::Connection& cnn = gCnn();
        cnn.execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"C1"_s);
        QVERIFY(AddSuppTrans(r, cnn));
        // A second connection plays the other workstation; its statement runs before the change is
        // tried.
        platform::Connection other;
        other.open(m_db.text(backend));
        other.execute(elsewhere);
        BoxWatch ui;

        r[SuppSuppName] = u"改名"_s;
        // The overload given "C1" saves only while a row numbered C1 exists; otherwise it refuses
        // with one box, raised after the rollback as openWhileShown shows.
        QCOMPARE(UpdSuppTrans(r, u"C1"_s, cnn), saved);
        QVERIFY(!cnn.inTransaction());
        QVERIFY(!ui.openWhileShown);
        if (saved) {
            QVERIFY(ui.boxes.isEmpty());
            QCOMPARE(one(u"SELECT SuppName FROM SUPP WHERE SuppNo = 'C1'"_s), u"改名"_s);
            return;
        }
        QCOMPARE(ui.boxes, QStringList {u"廠商資料已被其他使用者修改編號或刪除,請重新查詢"_s});
        // No row holds the new name, so the refused change wrote to none, not even the renumbered
        // C1X.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'C1'"_s), u"0"_s);
        QCOMPARE(one(u"SELECT count(*) FROM SUPP WHERE SuppName = '改名'"_s), u"0"_s);
    }

    // A failed save is rolled back before its box comes up.
    void rolledBackBeforeTheBox_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("change");
        testenv::Backends::perBackend([](auto row) {
            row("add") << false;
            row("change") << true;
        });
    }

    void rolledBackBeforeTheBox()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, change);
        platform::Connection& cnn = gCnn();
        cnn.execute(u"DELETE FROM SUPP"_s);
        SuppRecord r = sample(u"F1"_s);
        // For a change, F1 is added before either fault is set up, so there is a row to update.
        if (change)
            QVERIFY(AddSuppTrans(r, cnn));
        r[SuppBNo] = QString(40, u'9');
        gDialect.IdentitySql = u" SELECT nothing FROM nowhere "_s; // the add fails after its insert
        // The change fails after its update.
        const QString trigger = backend == u"postgresql"
            ? u"CREATE FUNCTION supp_fail() RETURNS trigger AS $$ BEGIN INSERT INTO SUPP_GONE VALUES (1); "
              "RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER supp_fail AFTER UPDATE ON SUPP "
              "FOR EACH ROW EXECUTE FUNCTION supp_fail()"_s
            : u"CREATE TRIGGER supp_fail AFTER UPDATE ON SUPP BEGIN INSERT INTO SUPP_GONE VALUES (1); END"_s;
        // The trigger is live only for this call; an insert does not fire it, so the add fails
        // only on reading its number.
        cnn.execute(trigger);
        bool done = true;
        {
            // Scoped to this block, so its handler is released before the trigger is dropped.
            BoxWatch ui;
            done = change ? UpdSuppTrans(r, cnn) : AddSuppTrans(r, cnn);
            QCOMPARE(ui.boxes.size(), 1);
            QVERIFY(ui.boxes[0].startsWith(change ? u"處理程序: (UPD_SUPP)"_s : u"處理程序: (ADD_SUPP)"_s));
            QVERIFY(!ui.openWhileShown);
        }
        // PostgreSQL names a trigger per table and keeps its function apart, so both are dropped
        // there; SQLite drops the trigger by name alone.
        cnn.execute(u"DROP TRIGGER supp_fail"_s + (backend == u"postgresql" ? u" ON SUPP"_s : QString()));
        if (backend == u"postgresql")
            cnn.execute(u"DROP FUNCTION supp_fail()"_s);
        SetDBType(&cnn);
        QVERIFY(!done);
        // After a change the F1 added first remains; after an add nothing does.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), change ? u"1"_s : u"0"_s);
    }

    // The key on SuppNo for older databases; duplicates are reported, never merged.
    void numberKeyUpgrade_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("duplicate");
        testenv::Backends::perBackend([](auto row) {
            row("distinct numbers") << false;
            row("a number twice") << true;
        });
    }

    void numberKeyUpgrade()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, duplicate);
        platform::Connection& cnn = gCnn();
        cnn.execute(u"DELETE FROM SUPP"_s);
        // Dropping the unique index gives SUPP the state from before the key existed.
        cnn.execute(u"DROP INDEX IF EXISTS ux_SUPP_SuppNo"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('K1')"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('K2')"_s);
        if (duplicate)
            cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('K1')"_s);
        // Both files are removed so what is read back comes only from this run.
        QFile::remove(gGlobal.LogFile);
        QFile::remove(gGlobal.ErrFile);
        platform::ScriptedInteraction ui;

        // UpdateDB reports through the files, not by box, and must leave no transaction open.
        UpdateDB();

        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!cnn.inTransaction());
        const auto read = [](const QString& path) {
            QFile file(path);
            // The files are written in the code page, hence fromCodePage; a missing file reads as
            // empty.
            return file.open(QIODevice::ReadOnly) ? platform::fromCodePage(file.readAll()) : QString();
        };
        const QString log = read(gGlobal.LogFile);
        const QString err = read(gGlobal.ErrFile);
        // Duplicates stay as they are: three rows when K1 was entered twice.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), duplicate ? u"3"_s : u"2"_s);
        bool refused = false;
        try {
            // A second K2 is refused only when UpdateDB built the key.
            cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('K2')"_s);
        } catch (const platform::AppError&) {
            refused = true;
        }
        QCOMPARE(refused, !duplicate);
        if (duplicate) {
            // The error and log lines name the duplicated number with its row count, 2 here.
            QVERIFY2(err.contains(u"SUPP 廠商編號重複, 未新增唯一鍵: K1(2筆)"_s), qPrintable(err));
            QVERIFY2(log.contains(u"更新Supp-新增唯一鍵失敗:(SuppNo) 重複: K1(2筆)"_s), qPrintable(log));
            // Restores the key on an emptied table so later slots, oneNumberAtOnce among them, run
            // with it.
            cnn.execute(u"DELETE FROM SUPP"_s);
            cnn.execute(u"CREATE UNIQUE INDEX ux_SUPP_SuppNo ON SUPP (SuppNo)"_s);
            return;
        }
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(log.count(u"更新Supp-新增唯一鍵:(SuppNo)"_s), 1);
        // The log is not cleared before this run, so a count still at one shows the key was found
        // and not built again.
        UpdateDB();
        QCOMPARE(read(gGlobal.LogFile).count(u"更新Supp-新增唯一鍵"_s), 1); // found at the next start
    }

    // A supplier table without PayCount. PostgreSQL refuses the ALTER's
    // bracketed name: the failure is logged and the connection stays usable.
    void schemaUpgrade_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("added");
        QTest::newRow("sqlite") << u"sqlite"_s << u"更新Supp-新增欄位:(PayCount)"_s << true;
        QTest::newRow("postgresql") << u"postgresql"_s << u"更新Supp-新增欄位失敗:(PayCount)"_s << false;
    }

    void schemaUpgrade()
    {
        // The backend comes from the column added in schemaUpgrade_data, not from m_db.
        QFETCH(QString, backend);
        QFETCH(QString, logLine);
        QFETCH(bool, added);
        const QStringList scripts = {u"suite"_s};
        if (backend == u"postgresql")
            MQ_REQUIRE_PG();
        // A separate fresh database, so dropping PayCount leaves the shared ones whole; QtTest
        // runs slots in declaration order and this is the last, so no slot sees the main
        // connection left on it.
        QVERIFY(testenv::openMain(backend == u"postgresql"
                ? testenv::createPgDatabase(u"mq724_suppstore_old"_s, scripts)
                : testenv::createSqliteDatabase(m_env.file(u"old.db"_s), scripts)));
        gCnn().execute(u"ALTER TABLE SUPP DROP COLUMN PayCount"_s);
        QFile::remove(gGlobal.LogFile);
        QFile::remove(gGlobal.ErrFile);
        platform::ScriptedInteraction ui;

        UpdateDB();

        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!gCnn().inTransaction());
        QFile log(gGlobal.LogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = platform::fromCodePage(log.readAll());
        // Exactly one SUPP upgrade line is logged, whether the column was added or not.
        QCOMPARE(logged.count(u"更新Supp-"_s), 1);
        QVERIFY(logged.contains(logLine));
        QFile err(gGlobal.ErrFile);
        // The error file may be absent when the column was added; a failed open counts as not
        // reported.
        const bool reported = err.open(QIODevice::ReadOnly)
            && platform::fromCodePage(err.readAll()).contains(u"處理程序: (UpdateDB)"_s);
        QCOMPARE(reported, !added);
        // A plain query after the failed ALTER shows the connection still answers.
        QCOMPARE(one(u"SELECT count(*) FROM SUPP"_s), u"0"_s); // still usable
        bool hasColumn = true;
        // Reading PayCount throws AppError when the column is absent.
        try {
            gCnn().openRecordset(u"SELECT PayCount FROM SUPP"_s);
        } catch (const platform::AppError&) {
            hasColumn = false;
        }
        QCOMPARE(hasColumn, added);
    }
};

// Runs without a GUI application; boxes go to the handlers the slots install.
QTEST_GUILESS_MAIN(TestSuppStore)
#include "tst_suppstore.moc"
