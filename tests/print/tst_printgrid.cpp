/*
 * Tests the code that turns a Grid's marked columns into a print table and lays that table out as
 * a report, all without a window. fill builds a grid with one fixed title row. SetPrintField and
 * ReturnPrintField mark and unmark columns, PrintTableOf reads the grid model into a PrintTable
 * (format text, widths, header and rows), and LayTableReport lays it into a Report whose document
 * and copied lines are checked. ScriptedInteraction records the message boxes raised during layout
 * and answers them from its list.
 */
#include "common/gui/DocumentText.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/print/PrintDocument.h"
#include "print/bmPrintGrid.h"

#include <QTest>

using namespace Qt::StringLiterals;
using platform::Grid;

// Table reports of a grid, laid out without a window.
class TestPrintGrid : public QObject
{
    Q_OBJECT

    // A title row and data rows of cells.
    static void fill(Grid& grid, const QStringList& titles, const QList<QStringList>& rows = {})
    {
        // Row 0 is the fixed title row. Each data row is added by growing Rows by one and then
        // filling its cells.
        grid.setFixedRows(1);
        grid.setRows(1);
        grid.setCols(int(titles.size()));
        for (int c = 0; c < titles.size(); ++c)
            grid.setTextMatrix(0, c, titles[c]);
        for (const QStringList& cells : rows) {
            grid.setRows(grid.Rows() + 1);
            for (int c = 0; c < cells.size(); ++c)
                grid.setTextMatrix(grid.Rows() - 1, c, cells[c]);
        }
    }

private Q_SLOTS:
    // Only columns that are both marked and shown enter the format. Vertical alignment bits are
    // ignored and justified becomes '<'. With no column marked, the format is empty and the width
    // is 0. In "unmarked left out", 1200 + 1000 = 2200.
    void columnFormat_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("alignments");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("header");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int centre = Qt::AlignHCenter | Qt::AlignTop;
        const int right = Qt::AlignRight | Qt::AlignBottom;
        QTest::newRow("three") << QList {1200, 800, 1000} << QList {left, centre, right} << QList {0, 1, 2}
                               << QList<int>() << u"<1200|^800|>1000;"_s << 3000
                               << QStringList {u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("unmarked left out")
            << QList {1200, 800, 1000} << QList {left, centre, right} << QList {0, 2} << QList<int>()
            << u"<1200|>1000;"_s << 2200 << QStringList {u"A"_s, u"C"_s};
        QTest::newRow("hidden left out")
            << QList {1200, 800, 1000} << QList {left, centre, right} << QList {0, 1, 2} << QList {1}
            << u"<1200|>1000;"_s << 2200 << QStringList {u"A"_s, u"C"_s};
        QTest::newRow("justified is left") << QList {500} << QList {int(Qt::AlignJustify)} << QList {0}
                                           << QList<int>() << u"<500;"_s << 500 << QStringList {u"A"_s};
        QTest::newRow("none") << QList {500, 600} << QList {left, left} << QList<int>() << QList<int>()
                              << QString() << 0 << QStringList();
    }

    void columnFormat()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, alignments);
        QFETCH(QList<int>, marked);
        QFETCH(QList<int>, hidden);
        Grid grid;
        // Titles are cut to the number of widths, so the single-width row gets a one-column grid.
        fill(grid, QStringList {u"A"_s, u"B"_s, u"C"_s}.mid(0, widths.size()), {{u"1"_s, u"2"_s, u"3"_s}});
        for (int c = 0; c < widths.size(); ++c) {
            grid.setColWidth(c, widths[c]);
            grid.setColAlignment(c, Qt::Alignment(alignments[c]));
        }
        for (const int c : marked)
            SetPrintField(grid, c);
        for (const int c : hidden)
            grid.setColHidden(c, true);
        const PrintTable table = PrintTableOf(grid.gridModel(), PrintColumns::Marked, true);
        QTEST(table.format, "format");
        QTEST(table.totalWidth, "width");
        QTEST(table.header, "header");
        if (!table.format.isEmpty()) {
            // The document reads the text back as the same columns.
            const auto parsed = platform::parseTableFormat(table.format);
            QVERIFY(parsed);
            QCOMPARE(parsed->size(), table.columns.size());
            for (qsizetype i = 0; i < parsed->size(); ++i) {
                QCOMPARE(parsed->at(i).width, table.columns[i].width);
                QCOMPARE(parsed->at(i).alignment & Qt::AlignHorizontal_Mask,
                    table.columns[i].alignment & Qt::AlignHorizontal_Mask);
            }
        }
    }

    // SetPrintField toggles one column: the first call stores "RPT" as the column data and paints
    // the title red, and a second call clears both. With true it marks every column without
    // colouring the titles. ReturnPrintField then clears every mark and colour.
    void marks()
    {
        Grid grid;
        fill(grid, {u"A"_s, u"B"_s, u"C"_s});
        SetPrintField(grid, 1);
        QCOMPARE(grid.ColData(1), u"RPT"_s);
        QCOMPARE(grid.CellForeColor(0, 1), QColor(255, 0, 0));
        SetPrintField(grid, 2);
        SetPrintField(grid, 2); // twice: unchosen again
        QCOMPARE(grid.ColData(2), QString());
        QVERIFY(!grid.CellForeColor(0, 2).isValid());
        SetPrintField(grid, 0, true);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(grid.ColData(c), u"RPT"_s);
        QVERIFY(!grid.CellForeColor(0, 0).isValid()); // all at once leaves colours
        ReturnPrintField(grid);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(grid.ColData(c), QString());
            QVERIFY(!grid.CellForeColor(0, c).isValid());
        }
    }

    // Cells holding the separators, characters outside Big5, and a 2000-character remark must all
    // pass unchanged into the print table and the report's copied lines.
    void cellsStayWhole_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("separators") << QStringList {u"甲|乙"_s, u"a;b"_s, u"|;"_s};
        QTest::newRow("outside Big5") << QStringList {u"𠀋𡃁"_s, u"碁堃"_s, u"x"_s};
        QTest::newRow("long remark") << QStringList {u"S1"_s, QString(2000, u'備'), QString()};
    }

    void cellsStayWhole()
    {
        QFETCH(QStringList, cells);
        Grid grid;
        fill(grid, {u"A"_s, u"B"_s, u"C"_s}, {cells, {u"x"_s, u"y"_s, u"z"_s}});
        // Grid row 1 is the first data row, the one that holds the test cells.
        grid.setRowHidden(1, true);
        SetPrintField(grid, 0, true);
        // The Marked table keeps the hidden row; the AllShown table below drops it.
        const PrintTable marked = PrintTableOf(grid.gridModel(), PrintColumns::Marked, true);
        QCOMPARE(marked.rows, (QList<QStringList> {cells, {u"x"_s, u"y"_s, u"z"_s}}));
        // PrintRowText joins the cells with '|' and closes the row with ';'.
        QCOMPARE(PrintRowText(marked.rows[1]), u"x|y|z;"_s);
        // Hidden rows only in the report of every shown row and column.
        const PrintTable all = PrintTableOf(grid.gridModel(), PrintColumns::AllShown, false);
        QCOMPARE(all.rows, (QList<QStringList> {{u"x"_s, u"y"_s, u"z"_s}}));

        // Records any message box raised during layout; none is expected here.
        platform::ScriptedInteraction ui;
        TableReportOptions options;
        options.title = u"T"_s;
        const Report report = LayTableReport(marked, options, NewReport(ReportPage::Table)).value();
        const platform::PrintDocument& document = *report.document;
        const QList<QStringList>& copied = report.lines;
        // The copied lines are the title padded to the three columns, the header, and then both
        // data rows.
        QCOMPARE(copied.size(), 4);
        QCOMPARE(copied[0], (QStringList {u"T"_s, QString(), QString()}));
        QCOMPARE(copied[1], (QStringList {u"A"_s, u"B"_s, u"C"_s}));
        QCOMPARE(copied[2], cells);
        QVERIFY(ui.boxes.isEmpty());
        const QStringList texts = testenv::documentStrings(document);
        for (const QString& cell : cells) {
            // Only cells under 100 characters are searched for in the laid-out text, and empty
            // cells are skipped.
            if (cell.size() < 100)
                QVERIFY2(cell.isEmpty() || texts.join(u'\n').contains(cell), qPrintable(cell));
        }
    }

    // The widths total 3000, 13000 and 27000. 3000 fits a portrait page. 13000 is wider than an
    // 11906 portrait page but narrower than a 16838 landscape one. 27000 exceeds even landscape
    // and raises one message box.
    void paper_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("tooWide");
        QTest::newRow("fits portrait") << QList {1200, 800, 1000} << false << false;
        QTest::newRow("landscape") << QList {5000, 4000, 4000} << true << false;
        QTest::newRow("too wide") << QList {9000, 9000, 9000} << true << true;
    }

    void paper()
    {
        QFETCH(QList<int>, widths);
        QFETCH(bool, landscape);
        QFETCH(bool, tooWide);
        Grid grid;
        fill(grid, {u"A"_s, u"B"_s, u"C"_s}, {{u"1"_s, u"2"_s, u"3"_s}, {u"4"_s, u"5"_s, u"6"_s}});
        for (int c = 0; c < 3; ++c)
            grid.setColWidth(c, widths[c]);
        SetPrintField(grid, 0, true);
        platform::ScriptedInteraction ui;
        // The too-wide case raises one box, and the scripted Ok lets layout go on.
        if (tooWide)
            ui.answers = {platform::MsgAnswer::Ok};
        Report start = NewReport(ReportPage::Table);
        start.document->setMargins(1440, 1200, 1440, 1000);
        // value() expects LayTableReport to succeed in every row here, including the too-wide one.
        const Report report
            = LayTableReport(PrintTableOf(grid.gridModel(), PrintColumns::Marked, true), {}, std::move(start))
                  .value();
        const platform::PrintDocument& document = *report.document;
        QCOMPARE(document.orientation() == platform::PageOrientation::Landscape, landscape);
        QCOMPARE(ui.boxes.size(), tooWide ? 1 : 0);
        if (tooWide)
            QCOMPARE(ui.boxes[0].text, u"超過紙張長度，請減少列印欄位或改變欄位寬度"_s);
        // Built all the same: the default title and every row; too wide, the
        // last column goes on over a further page-width.
        const QStringList texts = document.pageStrings(1);
        // The options are empty, so the title printed on page 1 is the default
        // platform::appTitle().
        QVERIFY(texts.contains(platform::appTitle()));
        QVERIFY(testenv::documentStrings(document).contains(u"6"_s));
    }
};

QTEST_MAIN(TestPrintGrid)
#include "tst_printgrid.moc"
