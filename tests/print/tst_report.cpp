/*
 * Tests report building without a window: page headers taken from the CUSTAPP and ReportHeader
 * rows of xxPARAM, the headers each page kind gains at FinishReport, ReportWriter sending each
 * table line to both the document and the CSV line list, the CSV width rule, and saving the CSV
 * file. Each test writes its parameter rows through setParam before it asks for a header, because
 * the header functions read them when called. The environment set up once in initTestCase supplies
 * the connection and the customer name that serves as the fallback header line.
 */
#include "common/TestEnv.h"
#include "common/gui/DocumentText.h"
#include "data/Connection.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "print/PageHeaders.h"
#include "print/Report.h"
#include "util/ProgramRecords.h"

#include <QTemporaryDir>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// Reports as values, without a window: the page headers read from the
// parameters and written onto every page, the writer's table lines in the
// document and among the CSV lines alike, and the CSV file they make.
class TestReport : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

    // The row is always deleted first and inserted again only when a value is given, so
    // std::nullopt means no row at all, which the tests treat differently from a row holding an
    // empty string.
    static void setParam(const QString& id, const std::optional<QString>& value)
    {
        gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID = '"_s + id + u'\'');
        if (value)
            gCnn().execute(
                u"INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('"_s + id + u"', '"_s + *value + u"')"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        // This customer name is the first header line expected wherever no report header applies.
        gGlobal.CustName = u"測試公司"_s;
    }

    void pageHeaders_data()
    {
        QTest::addColumn<std::optional<QString>>("custApp");
        QTest::addColumn<std::optional<QString>>("reportHeader");
        QTest::addColumn<QString>("firstLine");
        // With no CUSTAPP row the header comes back upper-cased, an empty ReportHeader counts as
        // none and gives the customer name, and the moldrax7 edition keeps the header's case as
        // written.
        QTest::newRow("header abc") << std::optional<QString>() << std::optional<QString>(u"abc"_s)
                                    << u"ABC"_s;
        QTest::newRow("no header") << std::optional<QString>() << std::optional<QString>() << u"測試公司"_s;
        QTest::newRow("empty header")
            << std::optional<QString>(u"x"_s) << std::optional<QString>(u""_s) << u"測試公司"_s;
        QTest::newRow("own edition") << std::optional<QString>(u"moldrax7"_s)
                                     << std::optional<QString>(u"abc"_s) << u"abc"_s;
    }
    void pageHeaders()
    {
        QFETCH(std::optional<QString>, custApp);
        QFETCH(std::optional<QString>, reportHeader);
        QFETCH(QString, firstLine);
        setParam(u"CUSTAPP"_s, custApp);
        setParam(u"ReportHeader"_s, reportHeader);
        // The five pages are written before FinishReport, so every page's header can show the
        // total page count, as in 頁次:3/5.
        Report report = NewReport(ReportPage::Table, TablePageHeader());
        report.title = u"供應商清單"_s;
        platform::PrintDocument& doc = *report.document;
        doc.startDoc();
        for (int page = 1; page <= 5; ++page) {
            if (page > 1)
                doc.newPage();
            doc.writeParagraph(u"本文 %1"_s.arg(page));
        }
        FinishReport(report);
        const int pages = doc.pageCount();
        QCOMPARE(pages, 5);
        for (int page = 1; page <= pages; ++page) {
            const QStringList texts = doc.pageStrings(page);
            // On failure the message lists the page's strings, so it shows what the header
            // actually held.
            QVERIFY2(texts.contains(firstLine), qPrintable(texts.join(u" / ")));
            QVERIFY(texts.contains(u"供應商清單"_s));
            QVERIFY(texts.contains(u"頁次:%1/5"_s.arg(page)));
            QVERIFY(std::any_of(
                texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(u"列印時間: "); }));
        }
    }

    // The edition with its own header keeps the last one read when the row
    // goes; any other edition falls back to the customer name and forgets it.
    void reportHeaderWithoutRow_data()
    {
        QTest::addColumn<QString>("custApp");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("kept");
        QTest::newRow("own edition") << u"MOLDRAX7"_s << u"Mixed Case"_s << u"Mixed Case"_s;
        QTest::newRow("other edition") << u"LOMA"_s << u"測試公司"_s << QString();
    }
    void reportHeaderWithoutRow()
    {
        QFETCH(QString, custApp);
        setParam(u"CUSTAPP"_s, custApp);
        setParam(u"ReportHeader"_s, u"Mixed Case"_s);
        // This call reads 'Mixed Case' while the row exists; the call after the row is deleted
        // shows what gvReportHeader kept from it.
        TablePageHeader();
        setParam(u"ReportHeader"_s, std::nullopt);
        const PageHeader header = TablePageHeader();
        QTEST(header.customerLine, "firstLine");
        QTEST(gvReportHeader, "kept");
        // CUSTAPP is kept as stored, in whichever case the row gave it.
        QCOMPARE(gvCustApp, custApp);
        QVERIFY(header.printed.isValid());
    }

    // Bare reports carry the customer name, the title and the page on every
    // page; blank ones only what was drawn.
    void headersByKind_data()
    {
        QTest::addColumn<ReportPage>("page");
        QTest::addColumn<QStringList>("added"); // on page 2 of 2
        QTest::newRow("bare") << ReportPage::Bare << QStringList {u"測試公司"_s, u"題目"_s, u"頁次:2/2"_s};
        QTest::newRow("blank") << ReportPage::Blank << QStringList();
    }
    void headersByKind()
    {
        QFETCH(ReportPage, page);
        QFETCH(QStringList, added);
        // Both kinds get the same header; the blank kind is expected to draw none of it.
        Report report = NewReport(page, BarePageHeader());
        report.title = u"題目"_s;
        report.document->startDoc();
        report.document->writeParagraph(u"一"_s);
        report.document->newPage();
        report.document->writeParagraph(u"二"_s);
        FinishReport(report);
        const QStringList texts = report.document->pageStrings(2);
        QCOMPARE(texts.first(), u"二"_s);
        // The body text comes first and the headers follow it. Bare: 1 body + 3 added + 1 print
        // time = 5 strings; blank: 1 + 0 + 0 = 1.
        QCOMPARE(texts.size(), 1 + added.size() + (added.isEmpty() ? 0 : 1)); // and the print time
        for (const QString& text : std::as_const(added))
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u" / ")));
    }

    // Each table line is in the document and among the CSV lines, cells
    // intact; a paragraph only where it is copied.
    void writerSendsEachLineToBoth()
    {
        // Four CSV columns for a three-column table, so every CSV line is padded with a trailing
        // empty field.
        Report report = NewReport(ReportPage::Blank, {}, 4);
        ReportWriter writer(report);
        report.document->startDoc();
        // Written straight to the document rather than through the writer, so it never becomes a
        // CSV line.
        report.document->writeParagraph(u"不複製的標題"_s);
        writer.paragraph(u"說明, 一"_s);
        // The second argument gives the CSV cells: the paragraph prints with its line break while
        // the CSV line is {標題, empty}.
        writer.paragraph(u"標題\r\n"_s, {u"標題"_s, QString()});
        writer.startTable(u"<1000|^1000|>1000;"_s, {u"甲"_s, u"乙"_s, u"丙"_s}, Qt::white);
        const QList<QStringList> rows
            = {{u"a|b"_s, u"c;d"_s, u"1,500"_s}, {u"x"_s, QString(), u"say \"hi\""_s}};
        writer.tableRows(rows, ReportWriter::Titles::OnEveryPage);
        // No rows with Titles::Once adds nothing, not even a second title line, as the expected
        // list shows.
        writer.tableRows({}, ReportWriter::Titles::Once);
        FinishReport(report);

        const QList<QStringList> expected
            = {{u"說明, 一"_s}, {u"標題"_s, QString()}, {u"甲"_s, u"乙"_s, u"丙"_s}, rows[0], rows[1]};
        QCOMPARE(report.lines, expected);
        const QStringList texts = testenv::documentStrings(*report.document);
        for (const QString& text :
            {u"不複製的標題"_s, u"說明, 一"_s, u"甲"_s, u"a|b"_s, u"c;d"_s, u"1,500"_s})
            QVERIFY2(texts.contains(text), qPrintable(text));
        QCOMPARE(CsvWidth(report), 4);
        // A cell holding a comma or a quote is quoted with its quotes doubled, while | and ; pass
        // unquoted. Each line is padded to 4 fields (three commas), ends in CRLF, and the whole
        // text is converted to the code page.
        QCOMPARE(ReportCsv(report),
            platform::toCodePage(u"\"說明, 一\",,,\r\n標題,,,\r\n甲,乙,丙,\r\na|b,c;d,\"1,500\",\r\n"
                                 u"x,,\"say \"\"hi\"\"\",\r\n"_s));
    }

    void writerRefusesATableThatIsNone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("no columns") << QString();
        QTest::newRow("not a format") << u"abc"_s;
    }
    void writerRefusesATableThatIsNone()
    {
        QFETCH(QString, format);
        Report report = NewReport(ReportPage::Blank);
        ReportWriter writer(report);
        report.document->startDoc();
        bool refused = false;
        try {
            writer.startTable(format, {u"甲"_s});
        } catch (const platform::AppError& error) {
            // Only an AppError carrying ErrInvalidCall counts as a refusal; any other exception
            // fails the test.
            refused = error.number == platform::ErrInvalidCall;
        }
        QVERIFY(refused);
        // A refused table must leave no title line behind.
        QVERIFY(report.lines.isEmpty());
    }

    void csvWidth_data()
    {
        QTest::addColumn<std::optional<int>>("columns");
        QTest::addColumn<int>("widest");
        QTest::addColumn<int>("width");
        // A given width is a floor that a wider line raises, no width gives 100, and zero gives 1.
        QTest::newRow("given, narrower lines") << std::optional<int>(6) << 2 << 6;
        QTest::newRow("given, a wider line") << std::optional<int>(6) << 9 << 9;
        QTest::newRow("none given") << std::optional<int>() << 3 << 100;
        QTest::newRow("zero given") << std::optional<int>(0) << 0 << 1;
    }
    void csvWidth()
    {
        QFETCH(std::optional<int>, columns);
        QFETCH(int, widest);
        Report report = NewReport(ReportPage::Blank, {}, columns);
        if (widest > 0)
            report.lines.append(QStringList(widest, u"x"_s));
        QTEST(CsvWidth(report), "width");
        if (widest > 0)
            QCOMPARE(ReportCsv(report).count(','), CsvWidth(report) - 1);
    }

    void saveWholeOrNothing()
    {
        QTemporaryDir dir;
        Report report = NewReport(ReportPage::Blank, {}, 2);
        // The line is split at | and its trailing ; is dropped, giving the two cells 甲 and 乙.
        AddReportLine(report, u"甲|乙;"_s);
        QString error;
        QVERIFY(SaveReportCsv(report, dir.filePath(u"r.csv"_s), &error));
        QFile file(dir.filePath(u"r.csv"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toCodePage(u"甲,乙\r\n"_s));
        // A missing directory makes the save fail and fills in the error text.
        QVERIFY(!SaveReportCsv(report, dir.filePath(u"no/such/r.csv"_s), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
