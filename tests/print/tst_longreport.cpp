#include "common/TestEnv.h"
#include "platform/Interaction.h"
#include "print/PageView.h"
#include "print/TableReport.h"
#include "print/frmPrint.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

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

    // Rows read from their source are placed, read back and drawn as the
    // same rows handed over whole: texts, frames and the painted pages.
    void sourcedRowsAsRowsGiven_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");
        QTest::newRow("one line each") << u"<1500|>1200|^1500;"_s << 200;
        QTest::newRow("wrapped cells") << u"<1500|<2400|>1200;"_s << 120;
        QTest::newRow("clipped column") << u"<1500|<900~|>1200;"_s << 150;
    }

    void sourcedRowsAsRowsGiven()
    {
        QFETCH(QString, format);
        QFETCH(int, rows);
        const QList<platform::TableColumn> columns = *platform::parseTableFormat(format);
        QList<QStringList> body;
        for (int r = 0; r < rows; ++r)
            body.append({cellText(r, 0), cellText(r, 1), cellText(r, 2)});
        const QList<QStringList> header {{u"代號"_s, u"名稱"_s, u"金額"_s}};
        const auto start = [&](platform::PrintDocument& doc) {
            doc.setMargins(720, 1200, 720, 1000);
            doc.startDoc();
            doc.writeParagraph(u"清單"_s);
            QVERIFY(doc.addTable(columns, {}, header, QColor(), QColor(255, 255, 0)));
        };
        platform::PrintDocument given;
        start(given);
        QVERIFY(given.addTable(columns, header, body, QColor(200, 200, 200), QColor(), true));
        given.endDoc();
        platform::PrintDocument sourced;
        start(sourced);
        const auto source = std::make_shared<const platform::TableRowSource>(
            [&](qint64 row, QStringList& cells) { cells = body[row]; });
        // In pieces, as a report lays it out a step at a time.
        for (int from = 0; from < rows; from += 37)
            QVERIFY(
                sourced.addTableRows(header, QColor(200, 200, 200), source, from, std::min(rows, from + 37)));
        sourced.endDoc();

        QVERIFY(given.pageCount() > 2);
        QCOMPARE(sourced.pageCount(), given.pageCount());
        for (int page = 1; page <= given.pageCount(); ++page) {
            const QList<platform::PageText> a = given.pageTexts(page);
            const QList<platform::PageText> b = sourced.pageTexts(page);
            QCOMPARE(b.size(), a.size());
            for (qsizetype i = 0; i < a.size(); ++i) {
                QCOMPARE(b[i].text, a[i].text);
                QCOMPARE(b[i].rect, a[i].rect);
                QCOMPARE(b[i].clipped, a[i].clipped);
            }
            const QList<platform::PageFrame> fa = given.pageFrames(page);
            const QList<platform::PageFrame> fb = sourced.pageFrames(page);
            QCOMPARE(fb.size(), fa.size());
            for (qsizetype i = 0; i < fa.size(); ++i) {
                QCOMPARE(fb[i].rect, fa[i].rect);
                QCOMPARE(fb[i].fill, fa[i].fill);
            }
            QImage imageA(400, 566, QImage::Format_RGB32);
            QImage imageB(imageA.size(), imageA.format());
            for (auto [image, doc] : {std::pair {&imageA, &given}, std::pair {&imageB, &sourced}}) {
                image->fill(Qt::white);
                QPainter painter(image);
                doc->paintPage(painter, page, QRectF(image->rect()));
            }
            QCOMPARE(imageB, imageA);
        }
    }

    // Drawn on the screen while the layout goes on, a page header hears no
    // page count yet; read or drawn once the layout has ended, the final
    // one, written in place of the first and not beside it.
    void pageHeaderWaitsForTheCount()
    {
        platform::PrintDocument doc;
        doc.startDoc();
        const QList<platform::TableColumn> columns = *platform::parseTableFormat(u"<1500|<1500;"_s);
        QVERIFY(doc.addTable(columns, {}, {{u"代號"_s, u"名稱"_s}}, QColor(), QColor()));
        const auto source
            = std::make_shared<const platform::TableRowSource>([](qint64 row, QStringList& cells) {
                  cells = {cellText(row, 0), cellText(row, 2)};
              });
        qint64 next = 0;
        doc.setLayoutStep([&] {
            doc.addTableRows({}, QColor(), source, next, next + 50);
            next += 50;
            if (next < 1000)
                return true;
            doc.endDoc();
            return false;
        });
        QList<std::pair<int, int>> told;
        doc.setPageDecoration([&](platform::PrintDocument& document, int page, int pages) {
            told.append({page, pages});
            document.setCurrentY(document.pageHeight() - 600);
            document.writeText(u"頁次:%1/%2"_s.arg(page).arg(pages > 0 ? QString::number(pages) : u"…"_s));
        });
        QImage image(200, 283, QImage::Format_RGB32);
        QPainter painter(&image);
        doc.paintPage(painter, 2, QRectF(image.rect()));
        QVERIFY(!doc.layoutDone());
        QVERIFY(doc.pagesLaidOut() >= 2 && next < 1000);
        QCOMPARE(told, (QList<std::pair<int, int>> {{2, 0}}));
        doc.paintPage(painter, 2, QRectF(image.rect()));
        QCOMPARE(told.size(), 1); // written once for as long as the count is unknown

        const int pages = doc.pageCount();
        QVERIFY(doc.layoutDone());
        QVERIFY(pages > 3);
        const QStringList strings = doc.pageStrings(2);
        QCOMPARE(told.last(), std::make_pair(2, pages));
        QCOMPARE(strings.filter(u"頁次"_s), QStringList {u"頁次:2/%1"_s.arg(pages)});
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
