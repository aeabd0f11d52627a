#include "common/gui/DocumentText.h"
#include "platform/Interaction.h"
#include "print/TableReport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

// A table report on paper: fitted to the paper's width, shrunk and then
// split into page-wide bands that repeat the key column, its title on every
// page, and its layout stopped by the user.
class TestTableFit : public QObject
{
    Q_OBJECT

private:
    // A table of the widths given, one row per rows, cells "r<row>c<col>".
    static PrintTable table(const QList<int>& widths, int rows)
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
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < widths.size(); ++c)
                cells.append(u"r%1c%2"_s.arg(r).arg(c));
            t.rows.append(cells);
        }
        return t;
    }

    static QString tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private Q_SLOTS:
    void fit_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<qreal>("fontSize");
        QTest::addColumn<qreal>("fittedSize");
        QTest::addColumn<int>("bands");
        // On paper 10000 twips wide.
        QTest::newRow("fits as it is") << QList {3000, 3000, 4000} << 10.0 << 10.0 << 1;
        QTest::newRow("shrunk to fit") << QList {4000, 4000, 4500} << 10.0 << 8.0 << 1;
        QTest::newRow("just above the floor")
            << QList {5000, 5000, 4000} << 10.0 << 10.0 * 10000 / 14000 << 1;
        QTest::newRow("past the floor") << QList {7000, 7000, 6000} << 10.0 << 7.0 << 2;
        // 954 twips a column at 7 points: ten in the first band, the key and
        // nine more in each further one.
        QTest::newRow("33 columns") << QList<int>(33, 1500) << 11.0 << 7.0 << 4;
        QTest::newRow("a small font stays") << QList<int>(20, 1500) << 6.0 << 6.0 << 4;
        QTest::newRow("one column") << QList {30000} << 10.0 << 7.0 << 1;
    }

    // Every column is printed once (the key once per band), every band
    // fits the paper, and each further band starts with the key column.
    void fit()
    {
        QFETCH(QList<int>, widths);
        QFETCH(qreal, fontSize);
        const int usable = 10000;
        const TableFit fit = FitTable(widths, fontSize, usable);
        QTEST(fit.fontSize, "fittedSize");
        QTEST(int(fit.bands.size()), "bands");
        QList<int> seen;
        for (const QList<int>& band : fit.bands) {
            QCOMPARE(band.value(0), 0);
            int used = 0;
            for (const int c : band)
                used += fit.widths[c];
            QVERIFY2(used <= usable || band.size() == 1, qPrintable(QString::number(used)));
            seen += band.mid(seen.isEmpty() ? 0 : 1);
        }
        QList<int> all(widths.size());
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(seen, all);
    }

    // A column whose cells would wrap widens, the smallest shortfall first,
    // as far as its band has room; the key column only where every band has.
    void widening_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("needed");
        QTest::addColumn<QList<int>>("fitted");
        QTest::newRow("room for both")
            << QList {2000, 2000, 2000} << QList {0, 2500, 3000} << QList {2000, 2500, 3000};
        QTest::newRow("the smaller first")
            << QList {3000, 3000, 3000} << QList {0, 3400, 3900} << QList {3000, 3400, 3000};
        QTest::newRow("never narrower") << QList {3000, 3000} << QList {1000, 100} << QList {3000, 3000};
        // 33 columns of 1500 at 11 points: 7 points leaves 954 twips each,
        // ten to a band of 10000 with room for one widening of 400.
        QList<int> needed(33, 0);
        needed[5] = 954 + 400;
        needed[7] = 954 + 500;
        QList<int> fitted(33, 954);
        fitted[5] = 954 + 400;
        QTest::newRow("within its band") << QList<int>(33, 1500) << needed << fitted;
        QList<int> key(33, 0);
        key[0] = 954 + 500;
        QTest::newRow("the key in every band") << QList<int>(33, 1500) << key << QList<int>(33, 954);
    }

    void widening()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, needed);
        const qreal size = widths.size() == 33 ? 11 : 10;
        const TableFit fit = FitTable(widths, size, 10000, [&](int column, qreal) { return needed[column]; });
        QTEST(fit.widths, "fitted");
    }

    // 33 columns too wide for landscape paper: the box, then every column on
    // paper at 7 points, the key column heading each page-width, page
    // numbers counting every page, no text past the paper's edge; the CSV
    // file has each line once.
    void wideReportOnPaper()
    {
        PrintTable wide = table(QList<int>(33, 1500), 60);
        // A 12-digit phone number in a column too narrow for it at 7 points.
        wide.rows[3][9] = u"02-2345-6789"_s;
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        TableReportOptions options;
        options.title = u"廠商資料表"_s;
        options.fontSize = 11;
        const std::optional<Report> report = LayTableReport(wide, options, NewReport(ReportPage::Table));
        QVERIFY(report);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"超過紙張長度，請減少列印欄位或改變欄位寬度"_s);
        const platform::PrintDocument& doc = *report->document;
        QCOMPARE(doc.orientation(), platform::PageOrientation::Landscape);
        QCOMPARE(report->lines.size(), 1 + 1 + 60);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"wide.pdf"_s);
        QString error;
        QVERIFY2(doc.writePdf(pdf, &error), qPrintable(error));
        const int pages = doc.pageCount();
        QVERIFY(pages >= 3);
        QVERIFY(tool(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+%1\\b"_s.arg(pages))));
        const QString raw
            = tool(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).remove(QRegularExpression(u"\\s"_s));
        for (int c = 0; c < 33; ++c) {
            QVERIFY2(raw.contains(u"欄%1"_s.arg(c)), qPrintable(QString::number(c)));
            QVERIFY2(raw.contains(u"r59c%1"_s.arg(c)), qPrintable(QString::number(c)));
        }
        QVERIFY(raw.contains(u"02-2345-6789"_s));
        // Page numbers count the bands' pages; the title heads each page.
        for (int page = 1; page <= pages; ++page) {
            const QStringList texts = doc.pageStrings(page);
            QVERIFY(texts.contains(u"頁次:%1/%2"_s.arg(page).arg(pages)));
            QVERIFY2(texts.contains(u"廠商資料表"_s), qPrintable(QString::number(page)));
            QVERIFY(texts.contains(u"欄0"_s));
        }
        // Nothing runs off the paper: every word inside the page box.
        const QString bbox = tool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        const QRegularExpression pageBox(u"<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"_s);
        const QRegularExpression word(u"<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""_s);
        const auto box = pageBox.match(bbox);
        QVERIFY(box.hasMatch());
        const double width = box.captured(1).toDouble();
        int words = 0;
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const auto m = it.next();
            QVERIFY2(
                m.captured(1).toDouble() >= 0 && m.captured(2).toDouble() <= width, qPrintable(m.captured()));
            ++words;
        }
        QVERIFY(words > 33 * 60);
        // The phone number fits its widened column on one line.
        const QList<platform::PageText> all = [&] {
            QList<platform::PageText> texts;
            for (int page = 1; page <= pages; ++page)
                texts += doc.pageTexts(page);
            return texts;
        }();
        const auto phone = std::find_if(
            all.begin(), all.end(), [](const platform::PageText& t) { return t.text == u"02-2345-6789"_s; });
        QVERIFY(phone != all.end());
        const auto above = std::find_if(
            all.begin(), all.end(), [](const platform::PageText& t) { return t.text == u"r2c9"_s; });
        QVERIFY(above != all.end());
        QCOMPARE(phone->rect.height(), above->rect.height());
    }

    void titleOnEveryPage()
    {
        platform::ScriptedInteraction ui;
        TableReportOptions options;
        options.title = u"廠商資料表"_s;
        options.subtitle = u"副標題"_s;
        const std::optional<Report> report
            = LayTableReport(table({1200, 1200}, 300), options, NewReport(ReportPage::Table));
        QVERIFY(report);
        QCOMPARE(report->title, u"廠商資料表"_s);
        QVERIFY(report->document->pageCount() > 2);
        for (int page = 1; page <= report->document->pageCount(); ++page)
            QCOMPARE(report->document->pageStrings(page).count(u"廠商資料表"_s), 1);
        QCOMPARE(testenv::documentStrings(*report->document).count(u"副標題"_s), 1);
        QCOMPARE(report->lines.value(0), (QStringList {u"廠商資料表"_s, QString(), QString()}));
        QCOMPARE(report->lines.value(1), QStringList {u"副標題"_s});
    }

    // Shrunk anyway, a column a little too narrow for its cells gets what
    // they need at the printed size, the others share the rest; a long
    // text keeps wrapping rather than take the page.
    void shrunkKeepsNumbersWhole()
    {
        // What each column needs at 10 points; a text's width follows the size.
        const QList<int> at10 {0, 4600, 9000};
        const NeededWidth needed
            = [&](int column, qreal size) { return int(std::ceil(at10[column] * size / 10)); };
        const TableFit fit = FitTable({4000, 4000, 4000}, 10, 10000, needed);
        QVERIFY(fit.fontSize < 10 && fit.fontSize >= MinTableFontSize);
        QCOMPARE(fit.bands.size(), 1);
        QCOMPARE(fit.widths[1], needed(1, fit.fontSize));
        QVERIFY(fit.widths[2] < needed(2, fit.fontSize));
        QVERIFY(std::accumulate(fit.widths.begin(), fit.widths.end(), 0) <= 10000);
        QCOMPARE(fit.widths[0], fit.widths[2]);
    }

    // Stopped part-way, the layout hands nothing back; progress ran to the end
    // otherwise, once over all the bands.
    void layoutStops_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("one band") << QList {1200, 1200};
        QTest::newRow("bands") << QList<int>(33, 1500);
    }

    void layoutStops()
    {
        QFETCH(QList<int>, widths);
        const PrintTable t = table(widths, 2000);
        {
            platform::ScriptedInteraction ui;
            ui.strict = false;
            const std::optional<Report> report = LayTableReport(t, {}, NewReport(ReportPage::Table));
            QVERIFY(report);
            QCOMPARE(ui.progress.size(), 1);
            QCOMPARE(ui.progressEnds, 1);
            QCOMPARE(ui.progressSteps.last(), ui.progress[0].total);
            QCOMPARE(ui.progress[0].total % 2000, 0);
        }
        platform::ScriptedInteraction ui;
        ui.strict = false;
        ui.cancelProgressAt = 1000;
        QVERIFY(!LayTableReport(t, {}, NewReport(ReportPage::Table)));
        QCOMPARE(ui.progressEnds, 1);
        QVERIFY(ui.progressSteps.last() < ui.progress[0].total);
    }
};

QTEST_MAIN(TestTableFit)
#include "tst_tablefit.moc"
