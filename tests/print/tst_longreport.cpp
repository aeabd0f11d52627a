#include "common/TestEnv.h"
#include "platform/Interaction.h"
#include "print/PageView.h"
#include "print/TableReport.h"
#include "print/frmPrint.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A long list report laid out as it is read: the same pages as one laid out
// at once, the first shown before the rest exist, the count growing in the
// preview, and printed pages that wait for the final count.
class TestLongReport : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    QTemporaryDir m_dir;

    static frmPrint& print() { return frmPrint::instance(); }

    // The cell a row and column hold: every seventh row a long text that
    // wraps in a narrow column.
    static QString cellText(qsizetype row, int column)
    {
        if (column == 1 && row % 7 == 3)
            return u"第%1列 一段很長的說明文字，在窄欄裡要折成好幾行才放得下"_s.arg(row);
        return u"r%1c%2"_s.arg(row).arg(column);
    }

    // A table of the widths given and rows rows: read through cellAt
    // (sourced) or held in rows.
    static PrintTable table(const QList<int>& widths, int rows, bool sourced)
    {
        PrintTable t;
        for (int c = 0; c < widths.size(); ++c) {
            platform::TableColumn column;
            column.width = widths[c];
            t.columns.append(column);
            t.totalWidth += widths[c];
            t.header.append(u"欄%1"_s.arg(c));
        }
        t.format = TableFormatText(t.columns);
        if (sourced) {
            t.sourceRows = rows;
            t.cellAt = [](qsizetype row, int column) { return cellText(row, column); };
            return t;
        }
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < widths.size(); ++c)
                cells.append(cellText(r, c));
            t.rows.append(cells);
        }
        return t;
    }

    static TableReportOptions titled()
    {
        TableReportOptions options;
        options.title = u"廠商資料表"_s;
        options.subtitle = u"全部廠商"_s;
        options.titlesOnAppend = true;
        return options;
    }

    static Report started(int rows)
    {
        platform::ScriptedInteraction ui;
        ui.strict = false;
        std::optional<Report> report = StartTableReport(table({1500, 2400, 1500}, rows, true), titled(),
            NewReport(ReportPage::Table, {u"測試公司"_s, QDateTime::currentDateTime()}, 26));
        if (!report)
            qFatal("the report was stopped");
        return std::move(*report);
    }

    static QString tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QString suffix() { return print().txtPage()->suffix(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        QVERIFY(m_dir.isValid());
    }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    // Laid out a step at a time from where the rows live, the report has
    // the pages, texts, frames and CSV lines of the one laid out at once
    // from copied rows.
    void sameAsLaidOutAtOnce_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("rows");
        QTest::newRow("one band, wrapped cells") << QList {1500, 2400, 1500} << 700;
        QTest::newRow("bands") << QList<int>(33, 1500) << 300;
        QTest::newRow("no rows") << QList {1500, 1500} << 0;
    }

    void sameAsLaidOutAtOnce()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, rows);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        const PageHeader header {u"測試公司"_s, QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
        const std::optional<Report> atOnce
            = LayTableReport(table(widths, rows, false), titled(), NewReport(ReportPage::Table, header, 26));
        const std::optional<Report> stepped
            = StartTableReport(table(widths, rows, true), titled(), NewReport(ReportPage::Table, header, 26));
        QVERIFY(atOnce && stepped);
        const platform::PrintDocument& a = *atOnce->document;
        const platform::PrintDocument& b = *stepped->document;
        QVERIFY(a.layoutDone());
        if (rows > 300)
            QVERIFY(!b.layoutDone()); // only the first page so far
        QVERIFY(b.pagesLaidOut() >= 1 || b.layoutDone());
        QCOMPARE(b.pageCount(), a.pageCount());
        QVERIFY(b.layoutDone());
        for (int page = 1; page <= a.pageCount(); ++page) {
            const QList<platform::PageText> textsA = a.pageTexts(page);
            const QList<platform::PageText> textsB = b.pageTexts(page);
            QCOMPARE(textsB.size(), textsA.size());
            for (qsizetype i = 0; i < textsA.size(); ++i) {
                QCOMPARE(textsB[i].text, textsA[i].text);
                QCOMPARE(textsB[i].rect, textsA[i].rect);
                QCOMPARE(textsB[i].clipped, textsA[i].clipped);
            }
            QCOMPARE(b.pageFrames(page).size(), a.pageFrames(page).size());
            QVERIFY(a.pageStrings(page).contains(u"頁次:%1/%2"_s.arg(page).arg(a.pageCount())));
        }
        QCOMPARE(stepped->lines.size(), atOnce->lines.size());
        QCOMPARE(QList<QStringList>(stepped->lines), QList<QStringList>(atOnce->lines));
        QCOMPARE(ReportCsv(*stepped), ReportCsv(*atOnce));
    }

    // The preview shows page 1 at once and lays out the rest while idle:
    // the count grows with a mark until it is final; paging ahead lays
    // out only as far as the page asked for.
    void countGrowsInThePreview()
    {
        print().setReport(started(4000));
        const platform::PrintDocument& doc = print().document();
        print().show();
        QVERIFY(!doc.layoutDone());
        QVERIFY(suffix().endsWith(u"…"_s));
        QCOMPARE(print().currentPage(), 1);

        print().setCurrentPage(6);
        QCOMPARE(print().currentPage(), 6);
        QVERIFY(!doc.layoutDone());
        QVERIFY2(doc.pagesLaidOut() >= 6 && doc.pagesLaidOut() < 12, qPrintable(suffix()));
        print().cmdNext_Click();
        QCOMPARE(print().currentPage(), 7);

        QTRY_VERIFY_WITH_TIMEOUT(doc.layoutDone(), 60000);
        const int pages = doc.pagesLaidOut();
        QVERIFY(pages > 40);
        QCOMPARE(suffix(), u" / %1"_s.arg(pages));
        QCOMPARE(print().currentPage(), 7);
        QCOMPARE(print().pageCount(), pages);
        print().cmdLast_Click();
        QCOMPARE(print().currentPage(), pages);
        print().hide();
    }

    // Closed, the preview lays out no more; what reads the report later
    // finishes it.
    void closedPreviewStopsLayingOut()
    {
        print().setReport(started(4000));
        const platform::PrintDocument& doc = print().document();
        print().show();
        print().hide();
        const int laid = doc.pagesLaidOut();
        QTest::qWait(200);
        QCOMPARE(doc.pagesLaidOut(), laid);
        QVERIFY(!doc.layoutDone());
        QVERIFY(doc.pageCount() > laid);
        QVERIFY(doc.layoutDone());
    }

    // Saved before the layout has ended, the file waits for it: every page
    // says its number of the final count, none the mark of a growing one.
    void savedPdfCountsTheFinalPages()
    {
        print().setReport(started(2500));
        print().show();
        QVERIFY(!print().document().layoutDone());
        const QString pdf = m_dir.filePath(u"long.pdf"_s);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        ui.files = {pdf};
        print().cmdSavePdf()->click();
        print().hide();
        QVERIFY(QFile::exists(pdf));
        const QRegularExpressionMatch info
            = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(tool(u"pdfinfo"_s, {pdf}));
        QVERIFY(info.hasMatch());
        const int pages = info.captured(1).toInt();
        QCOMPARE(pages, print().document().pageCount());
        const QString text
            = tool(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).remove(QRegularExpression(u"\\s"_s));
        QVERIFY(!text.contains(u"…"_s));
        for (const int page : {1, pages / 2, pages})
            QVERIFY2(text.contains(u"頁次:%1/%2"_s.arg(page).arg(pages)), qPrintable(QString::number(page)));
        QCOMPARE(ui.progress.size(), 2); // the layout's rest, then the pages written
        QCOMPARE(ui.progress[0].text, u"報表製作中..."_s);
    }

    // Stopped while the rest is laid out, a save writes no file and
    // reports nothing; the layout may go on later.
    void stoppedLayoutSavesNothing()
    {
        print().setReport(started(4000));
        print().show();
        const QString pdf = m_dir.filePath(u"stopped.pdf"_s);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        ui.files = {pdf};
        ui.cancelProgressAt = 600;
        print().cmdSavePdf()->click();
        print().hide();
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(ui.boxes.size(), 0);
        QCOMPARE(ui.progress.size(), 1);
        QVERIFY(!print().document().layoutDone());
        QVERIFY(print().document().pageCount() > 0);
    }
};

QTEST_MAIN(TestLongReport)
#include "tst_longreport.moc"
