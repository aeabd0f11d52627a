/*
 * Tests the supplier bank-account report without a window, on each backend row that the suite
 * database was built for. SBankReportSql makes the statement text. SBankReportLines reads the
 * report rows from the open database, and LaySBankReport lays those rows out into a printable
 * landscape document. The database tests seed SBank through ADD_SBank, record each statement with
 * SqlRecorder, and compare the rows with cells read back one column at a time. The recent-change
 * test writes the document to PDF and reads its text back with pdftotext, so that tool must be on
 * the path.
 */
#include "bank/SBankReport.h"
#include "bank/fdSBank.h"
#include "common/TestEnv.h"
#include "common/gui/DocumentText.h"
#include "data/ChangeHistory.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "util/DateFormats.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The bank-account report without a window: its lines read in one
// statement from a real database of each engine, and its layout.
class TestSBankReport : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase; its file() decides where the suite database lies.
    testenv::Environment m_env;
    // Connection texts for a SQLite database and, only when MQ724_TEST_PG is set, a PostgreSQL
    // one, both built from the suite script.
    testenv::Backends m_db;

    // Every field but the supplier, open date and account number is fixed, so two accounts of one
    // supplier differ only where the tests look; the remark holds a pipe and a semicolon, which
    // must come back unchanged.
    static SBankRecord account(const QString& suppNo, const QString& openDate, const QString& bankNo)
    {
        SBankRecord r;
        r.SuppNo = suppNo;
        r.OpenDate = openDate;
        r.BankKey = u"004"_s;
        r.BankName = u"臺灣銀行"_s;
        r.BankNo = bankNo;
        r.AccName = u"洛馬實業"_s;
        r.HChange = u"30"_s;
        r.Remark = u"備|註;"_s;
        return r;
    }

    // Returns the RNo that ADD_SBank leaves in the record on success, or an invalid QVariant when
    // the insert fails, so callers check isValid().
    static QVariant addAccount(const QString& suppNo, const QString& openDate, const QString& bankNo)
    {
        SBankRecord r = account(suppNo, openDate, bankNo);
        return ADD_SBank(r, gCnn()) ? r.RNo : QVariant();
    }

    // Layout mode keeps each printed row on one text line; a missing tool, no exit within 60
    // seconds or a nonzero exit gives an empty string, which the callers' contains checks then
    // fail on.
    static QString pdfText(const QString& pdf)
    {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        return p.waitForFinished(60000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput())
                                                             : QString();
    }

    // The row's cells as the report prints them, each read on its own.
    static QStringList accountCells(const QString& listedNo, const QString& name, const QVariant& rno)
    {
        QStringList cells = {listedNo, name};
        for (const QString& column : {u"OpenDate"_s, u"BankKey"_s, u"BankName"_s, u"BankNo"_s, u"AccName"_s,
                 u"HChange"_s, u"Remark"_s}) {
            platform::Recordset rs = gCnn().openRecordset(
                u"SELECT "_s + column + u" FROM SBank WHERE RNo = "_s + rno.toString());
            cells.append(rs.eof() ? u"<none>"_s : rs.text(0));
        }
        return cells << QString(); // no recent change
    }

private Q_SLOTS:
    // The suite database is created once for all tests, so each test that writes clears its tables
    // first.
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_sbankreport"_s, {u"suite"_s});
    }

    void statementText()
    {
        // Numbers are trimmed, quotes doubled and a repeat after trimming dropped: " S'1 " and
        // "S'1" give one 'S''1' entry, in first-seen order.
        QCOMPARE(SBankReportSql({u" S'1 "_s, u"S2"_s, u"S'1"_s}),
            u"SELECT * FROM SBANK WHERE SuppNO IN ( 'S''1' , 'S2' ) Order By SuppNO , OpenDate "_s);
        // No suppliers gives no statement at all rather than an empty IN list.
        QCOMPARE(SBankReportSql({}), QString());
    }

    // Listed order, each supplier's oldest account first, a supplier listed
    // twice twice, one without accounts not at all; one statement for the
    // accounts of all of them, one for their recent changes.
    void linesFromOneStatement_data() { testenv::Backends::addRows(); }
    void linesFromOneStatement()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::ScriptedInteraction ui;
        // Clears rows left by earlier tests and data rows on the same database.
        gCnn().execute(u"DELETE FROM SBank"_s);
        // The newer S1 account goes in first, so the older-first order checked below must come
        // from sorting on OpenDate, not from insertion order.
        const QVariant newer = addAccount(u"S1"_s, u"2016/07/13"_s, u"111"_s);
        const QVariant older = addAccount(u"S1"_s, u"2015/01/02"_s, u"222"_s);
        const QVariant third = addAccount(u"S3"_s, u"2020/12/31"_s, u"333"_s);
        addAccount(u"S9"_s, u"2020/12/31"_s, u"999"_s); // not listed
        QVERIFY(newer.isValid() && older.isValid() && third.isValid());
        // A null BankKey must print as an empty cell, checked at index 3 below.
        gCnn().execute(u"UPDATE SBank SET BankKey = NULL WHERE RNo = "_s + third.toString());

        // Two statements are expected whatever the number of suppliers: one for all accounts, one
        // for their recent changes.
        testenv::SqlRecorder sql;
        // S2 has no account and so gives no line; "S1 " with a trailing space still finds S1's
        // accounts and keeps its listed spelling in the first cell; S3, listed twice, gives its
        // line twice.
        const QList<QStringList> lines = SBankReportLines(
            {{u"S3"_s, u"丙廠"_s}, {u"S2"_s, u"乙廠"_s}, {u"S1 "_s, u"甲廠"_s}, {u"S3"_s, u"丙廠"_s}},
            gCnn());
        QCOMPARE(sql.statements.size(), 2);
        // Any message box the report raised would be collected here.
        QVERIFY(ui.boxes.isEmpty());
        const QStringList s3 = accountCells(u"S3"_s, u"丙廠"_s, third);
        QCOMPARE(s3.at(3), QString()); // the null bank key
        QCOMPARE(s3.at(8), u"備|註;"_s);
        QCOMPARE(lines,
            (QList<QStringList> {
                s3, accountCells(u"S1 "_s, u"甲廠"_s, older), accountCells(u"S1 "_s, u"甲廠"_s, newer), s3}));
    }

    void noSuppliersReadNothing()
    {
        // With no suppliers the report must not touch the database, so the SQLite copy alone is
        // enough.
        QVERIFY(testenv::openMain(m_db.sqlite));
        testenv::SqlRecorder sql;
        QVERIFY(SBankReportLines({}, gCnn()).isEmpty());
        QVERIFY(sql.statements.isEmpty());
    }

    // The title and the column titles, then the lines; the titles are not
    // repeated above the lines that go on to a further page.
    void layout_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<bool>("morePages");
        QTest::newRow("no accounts") << 0 << false;
        QTest::newRow("two") << 2 << false;
        // Sixty lines overflow the first page, the case where the titles must not be printed
        // again.
        QTest::newRow("more pages") << 60 << true;
    }
    void layout()
    {
        QFETCH(int, accounts);
        QFETCH(bool, morePages);
        QList<QStringList> lines;
        for (int i = 1; i <= accounts; ++i)
            lines.append({u"S%1"_s.arg(i, 4, 10, QChar(u'0')), u"甲|廠"_s, u"2016/07/13"_s, u"004"_s,
                u"臺灣銀行"_s, u"064590747841"_s, u"洛馬實業"_s, u"30"_s, u"備註"_s, QString()});
        // value() unwraps the result, so the layout must succeed even with zero lines.
        const Report report = LaySBankReport(lines, {u"測試公司"_s, QDateTime::currentDateTime()}).value();
        const platform::PrintDocument& doc = *report.document;
        QVERIFY(report.page == ReportPage::Table);
        QCOMPARE(report.csvColumns.value_or(0), 20);
        QVERIFY(doc.orientation() == platform::PageOrientation::Landscape);
        QVERIFY(doc.physicalPage());
        // pageCount is compared with the expected page overflow and also feeds the page counter
        // checked below.
        const int pages = doc.pageCount();
        QCOMPARE(pages > 1, morePages);
        const QStringList titles = {u"廠商編號"_s, u"廠商名稱"_s, u"啟用日期"_s, u"匯款銀行"_s, u"銀行名稱"_s,
            u"匯款帳號"_s, u"匯款戶名"_s, u"手續費"_s, u"備註"_s, u"近期變更"_s};
        // report.lines holds the title row, then the column-title row, then the data lines exactly
        // as given.
        QCOMPARE(report.lines, (QList<QStringList> {{u"廠商匯款銀行帳號明細表"_s}, titles} + lines));
        const QStringList first = doc.pageStrings(1);
        QVERIFY(first.contains(u"廠商匯款銀行帳號明細表"_s));
        for (const QString& title : titles)
            QVERIFY2(first.contains(title), qPrintable(title));
        QVERIFY(first.contains(u"測試公司"_s));
        // The counter shows the page over the total, e.g. 頁次:1/3 for a three-page report.
        QVERIFY(first.contains(u"頁次:1/%1"_s.arg(pages)));
        const QStringList texts = testenv::documentStrings(doc);
        // Counted across all pages, a column title appears once, so it is never repeated on a
        // further page.
        QCOMPARE(texts.count(u"匯款帳號"_s), 1);
        // The supplier name appears once per line, so a page break neither drops nor duplicates a
        // line.
        QCOMPARE(texts.count(u"甲|廠"_s), accounts);
        // The last line must land on the last page.
        if (morePages)
            QVERIFY(doc.pageStrings(pages).contains(lines.last().first()));
    }
    // An account whose bank, branch or account number changed in the last
    // 30 days carries the date in 近期變更, read back from the PDF; the
    // supplier's other account, a change of its remark only and a change of
    // long ago carry none.
    void recentChangeMarked_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("marked");
        testenv::Backends::perBackend([](auto row) {
            row("account number") << u"BankNo"_s << true;
            row("bank and branch") << u"BankKey"_s << true;
            row("remark only") << u"Remark"_s << false;
            // "old" changes nothing through the program; it writes a history row by hand, dated 40
            // days back, outside the 30-day window.
            row("account number 40 days ago") << u"old"_s << false;
        });
    }
    void recentChangeMarked()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, change);
        QFETCH(bool, marked);
        platform::ScriptedInteraction ui;
        // CheckTable_SuppHist must succeed before SuppHist is cleared below.
        QVERIFY(CheckTable_SuppHist(gCnn()));
        for (const QString& table : {u"SBank"_s, u"SuppHist"_s})
            gCnn().execute(u"DELETE FROM "_s + table);
        // Two accounts of S1: the steady one is never changed, the other is the one each row
        // alters.
        const QVariant steady = addAccount(u"S1"_s, u"2015/01/02"_s, u"111111"_s);
        SBankRecord changed = account(u"S1"_s, u"2016/07/13"_s, u"222222"_s);
        QVERIFY(steady.isValid() && ADD_SBank(changed, gCnn()));
        // The history row's LogDate is formatted by QuotDate, like other dates written into SQL.
        if (change == u"old") {
            gCnn().execute(u"INSERT INTO SuppHist (TableName, RecNo, SuppNo, FieldName, OldValue, NewValue,"
                           " LogDate) VALUES ('SBank', "_s
                + changed.RNo.toString() + u", 'S1', 'BankNo', '1', '222222', "_s
                + QuotDate(QDateTime::currentDateTime().addDays(-40)) + u")"_s);
        } else {
            // Only the field named by the row changes, then the record is saved through
            // SaveSBankTrans as an Update of S1.
            if (change == u"BankNo")
                changed.BankNo = u"222999"_s;
            else if (change == u"BankKey")
                changed.BankKey = u"0040037"_s;
            else
                changed.Remark = u"改備註"_s;
            QList<SBankChange> rows = {{SBankChange::Update, changed}};
            QVERIFY(SaveSBankTrans(u"S1"_s, false, rows, gCnn()));
        }
        // Read after the change, so it is the number the changed line prints: 222999 in the BankNo
        // case, 222222 otherwise.
        const QString number = changed.BankNo.toString();

        const QList<QStringList> lines = SBankReportLines({{u"S1"_s, u"甲廠"_s}}, gCnn());
        // The mark is the change date in display form, which is today for a change saved just now.
        const QString today = DBDateDisp(QDate::currentDate());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].last(), QString()); // the steady account
        QCOMPARE(lines[1].last(), marked ? today : QString());

        // The PDF goes into a temporary folder that is removed when the test ends.
        QTemporaryDir dir;
        // Printed on another day, so that the header shows no date of today.
        const Report report
            = LaySBankReport(lines, {u"測試公司"_s, QDateTime(QDate(2001, 2, 3), QTime(4, 5))}).value();
        const QString pdf = dir.filePath(u"bank.pdf"_s);
        QString error;
        QVERIFY2(report.document->writePdf(pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"近期變更"_s), qPrintable(text));
        QString steadyLine;
        QString changedLine;
        // The two account numbers differ, so each picks out its own printed row.
        for (const QString& line : text.split(u'\n')) {
            if (line.contains(u"111111"_s))
                steadyLine = line;
            if (line.contains(number))
                changedLine = line;
        }
        QVERIFY2(!steadyLine.isEmpty() && !changedLine.isEmpty(), qPrintable(text));
        QVERIFY2(!steadyLine.contains(today), qPrintable(steadyLine));
        QVERIFY2(changedLine.contains(today) == marked, qPrintable(text));
        // Today must appear exactly once in the whole text, which holds only because the header is
        // dated 2001.
        QCOMPARE(text.count(today), marked ? 1 : 0);
    }
};

QTEST_MAIN(TestSBankReport)
#include "tst_sbankreport.moc"
