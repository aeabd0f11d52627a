/*
 * Exercises platform::Grid, a table widget addressed by grid row and column numbers in which row 0
 * is the title row. While FixedRows() is above zero that row is shown as the horizontal header, so
 * model row r is grid row r + 1. Most tests build a grid with testenv::fill from a title line and
 * data lines whose cells are separated by "|". They change it through the Grid API or simulated
 * mouse and key input, then compare cells(), marks() and the model's data. Sorting, redraw
 * batching, sizes in twips, accessibility, saving and loading, and editing each get their own
 * groups of cases.
 */
#include "common/gui/GridText.h"
#include "common/gui/Modal.h"
#include "platform/Database.h"
#include "platform/gui/Grid.h"

#include <QAccessible>
#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>

using namespace Qt::StringLiterals;
using platform::Grid;
using testenv::cells;
using testenv::fill;
using testenv::marks;

namespace {

// Waits until the window is exposed, since visualRect() and header section positions give usable
// click points only once it is laid out.
void showGrid(Grid& grid, QSize size = {480, 320})
{
    grid.resize(size);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

QPoint cellCentre(const Grid& grid, int row, int col)
{
    // Maps a grid row to a view row: with the title row in the header, grid row 1 is view row 0.
    const int viewRow = row - (grid.FixedRows() > 0 ? 1 : 0);
    return grid.visualRect(grid.model()->index(viewRow, col)).center();
}

void clickTitle(Grid& grid, int col)
{
    QHeaderView* header = grid.horizontalHeader();
    // Centre of the column's header section, in the header viewport's coordinates as mouseClick
    // needs.
    const QPoint at(
        header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        Grid grid;
        // A new grid has two rows and two columns with one fixed row, and its current cell is row
        // 1, column 0.
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 0);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 0);
        QVERIFY(grid.Redraw());
        QVERIFY(!grid.Editable());
        QVERIFY(grid.horizontalHeader()->isVisible() || !grid.isVisible());
        QCOMPARE(grid.model()->rowCount(), 1); // the title row is the header
    }

    void addItem_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("items"); // "text" or "index:text"
        QTest::addColumn<QStringList>("expected");

        // Each item splits on tabs into cells from column 0; the titles A, B, C come from fill.
        QTest::newRow("tabs fill cells from column 0")
            << 3 << QStringList {u"a\tb\tc"_s} << QStringList {u"A|B|C"_s, u"a|b|c"_s};
        QTest::newRow("pieces beyond the last column are dropped")
            << 2 << QStringList {u"a\tb\tc\td"_s} << QStringList {u"A|B"_s, u"a|b"_s};
        QTest::newRow("fewer pieces leave the rest empty")
            << 3 << QStringList {u"a"_s} << QStringList {u"A|B|C"_s, u"a||"_s};
        // The tab after the last cell adds no extra empty piece.
        QTest::newRow("loader line with a tab after every cell")
            << 3 << QStringList {u"1\t2\t3\t"_s} << QStringList {u"A|B|C"_s, u"1|2|3"_s};
        QTest::newRow("empty pieces keep their place")
            << 3 << QStringList {u"\t\tz"_s, u"0\t\t"_s} << QStringList {u"A|B|C"_s, u"||z"_s, u"0||"_s};
        // An empty text still adds a row, with every cell empty.
        QTest::newRow("empty text adds an empty row")
            << 2 << QStringList {QString(), u"x"_s} << QStringList {u"A|B"_s, u"|"_s, u"x|"_s};
        QTest::newRow("index inserts and moves the rows down")
            << 2 << QStringList {u"a"_s, u"b"_s, u"1:new\tN"_s}
            << QStringList {u"A|B"_s, u"new|N"_s, u"a|"_s, u"b|"_s};
        // Index 0 lies in the fixed title row, so the row goes in at row 1.
        QTest::newRow("index among the fixed rows goes below them")
            << 2 << QStringList {u"a"_s, u"0:top"_s} << QStringList {u"A|B"_s, u"top|"_s, u"a|"_s};
        QTest::newRow("index past the end appends")
            << 2 << QStringList {u"a"_s, u"9:end"_s} << QStringList {u"A|B"_s, u"a|"_s, u"end|"_s};
        // 70000 characters is past 65535, showing that no 16-bit length cuts a cell.
        QTest::newRow("chinese text and a cell over 65535 characters")
            << 2 << QStringList {u"廠商\t"_s + QString(70000, u'長'), u"後\t續"_s}
            << QStringList {u"A|B"_s, u"廠商|"_s + QString(70000, u'長'), u"後|續"_s};
    }

    void addItem()
    {
        QFETCH(int, cols);
        QFETCH(QStringList, items);
        QFETCH(QStringList, expected);
        Grid grid;
        fill(grid, QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s}.mid(0, cols).join(u'|'), {});
        for (const QString& item : items) {
            const qsizetype colon = item.indexOf(u':');
            bool numbered = false;
            // Only an item whose part before the first colon parses as a number is placed by
            // index; with a leading colon or a non-number the whole item is the text.
            const int index = colon > 0 ? item.left(colon).toInt(&numbered) : -1;
            if (numbered)
                grid.AddItem(item.mid(colon + 1), index);
            else
                grid.AddItem(item);
        }
        QCOMPARE(cells(grid), expected);
    }

    void removeItem_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("remove");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("expectedRow");

        const QStringList all {u"T"_s, u"a"_s, u"b"_s, u"c"_s};
        // Removing the current row keeps its number current on the row that moves up; removing the
        // last row makes the new last row current; removing a row above moves the current number
        // up with its row; row 0 and row 7 are not removed.
        QTest::newRow("middle row, current keeps its number")
            << 2 << 2 << QStringList {u"T"_s, u"a"_s, u"c"_s} << 2;
        QTest::newRow("last row current: the new last row")
            << 3 << 3 << QStringList {u"T"_s, u"a"_s, u"b"_s} << 2;
        QTest::newRow("row above the current one") << 3 << 1 << QStringList {u"T"_s, u"b"_s, u"c"_s} << 2;
        QTest::newRow("title row stays") << 1 << 0 << all << 1;
        QTest::newRow("row out of range") << 1 << 7 << all << 1;
    }

    void removeItem()
    {
        QFETCH(int, current);
        QFETCH(int, remove);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedRow);
        // Each case runs with redraw on and off, and both must give the same result.
        for (bool redraw : {true, false}) {
            Grid grid;
            fill(grid, u"T"_s, {u"a"_s, u"b"_s, u"c"_s});
            grid.setRow(current);
            grid.setRedraw(redraw);
            grid.RemoveItem(remove);
            grid.setRedraw(true);
            QCOMPARE(cells(grid), expected);
            QCOMPARE(grid.Row(), expectedRow);
            // The view's current index is the grid row minus the title row.
            QCOMPARE(grid.currentIndex().row(), expectedRow - 1);
        }
    }

    void removingTheLastDataRowLeavesNoCurrentRow()
    {
        Grid grid;
        fill(grid, u"T"_s, {u"a"_s});
        grid.setRow(1);
        // Removing the only data row sets the current row to -1 with exactly one rowColChanged.
        QSignalSpy changed(&grid, &Grid::rowColChanged);
        grid.RemoveItem(1);
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.Row(), -1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!grid.currentIndex().isValid());
    }

    void shape_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("fixedRows");

        QTest::newRow("fewer rows drop rows from the end")
            << u"rows"_s << 3 << QStringList {u"A|B"_s, u"1|2"_s, u"3|4"_s} << 1;
        // Setting the rows to the fixed-row count keeps only the title; setting them to 0 removes
        // the title too and FixedRows falls to 0.
        QTest::newRow("rows = fixed rows removes every data row")
            << u"rows"_s << 1 << QStringList {u"A|B"_s} << 1;
        QTest::newRow("more rows add empty rows")
            << u"rows"_s << 6 << QStringList {u"A|B"_s, u"1|2"_s, u"3|4"_s, u"5|6"_s, u"|"_s, u"|"_s} << 1;
        QTest::newRow("no rows at all") << u"rows"_s << 0 << QStringList {} << 0;
        QTest::newRow("fewer columns drop their cells")
            << u"cols"_s << 1 << QStringList {u"A"_s, u"1"_s, u"3"_s, u"5"_s} << 1;
        // Cells of dropped columns do not come back when the columns return.
        QTest::newRow("columns dropped and added again are empty")
            << u"cols1then2"_s << 2 << QStringList {u"A|"_s, u"1|"_s, u"3|"_s, u"5|"_s} << 1;
        QTest::newRow("more fixed rows")
            << u"fixedRows"_s << 2 << QStringList {u"A|B"_s, u"1|2"_s, u"3|4"_s, u"5|6"_s} << 2;
        // Fixed rows beyond the row count grow the grid to that count with empty rows.
        QTest::newRow("fixed rows beyond the rows add rows")
            << u"fixedRows"_s << 6 << QStringList {u"A|B"_s, u"1|2"_s, u"3|4"_s, u"5|6"_s, u"|"_s, u"|"_s}
            << 6;
    }

    void shape()
    {
        QFETCH(QString, operation);
        QFETCH(int, value);
        QFETCH(QStringList, expected);
        QFETCH(int, fixedRows);
        Grid grid;
        fill(grid, u"A|B"_s, {u"1|2"_s, u"3|4"_s, u"5|6"_s});
        if (operation == u"rows")
            grid.setRows(value);
        else if (operation == u"cols")
            grid.setCols(value);
        else if (operation == u"cols1then2") {
            grid.setCols(1);
            grid.setCols(value);
        } else
            grid.setFixedRows(value);
        QCOMPARE(cells(grid), expected);
        QCOMPARE(grid.FixedRows(), fixedRows);
        // The model shows every grid row except a title row.
        QCOMPARE(grid.model()->rowCount(), grid.Rows() - (grid.FixedRows() > 0 ? 1 : 0));
    }

    void currentCell()
    {
        Grid grid;
        fill(grid, u"A|B|C"_s, {u"1|2|3"_s, u"4|5|6"_s, u"7|8|9"_s});
        showGrid(grid);
        QSignalSpy changed(&grid, &Grid::rowColChanged);

        // setRow and setCol each emit rowColChanged once; setting the same row again emits
        // nothing.
        grid.setRow(3);
        grid.setCol(2);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(grid.currentIndex(), grid.model()->index(2, 2));
        // SelectedRows follows the current row.
        QCOMPARE(grid.SelectedRows(), QList<int> {3});
        grid.setRow(3); // no change, no event
        QCOMPARE(changed.count(), 2);

        // The user moves: Row and Col follow, with the event.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
        // The click on grid row 1, column 1 moves the current cell there and emits once.
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(changed.count(), 3);
        // Down moves to row 2 and emits again.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(changed.count(), 4);

        // The title row as current row: nothing is shown current.
        grid.setRow(0);
        // Row 0 is accepted as current although the view shows no current index or selection.
        QCOMPARE(grid.Row(), 0);
        QVERIFY(!grid.currentIndex().isValid());
        QVERIFY(grid.SelectedRows().isEmpty());
        grid.setRow(-1);
        QCOMPARE(grid.Row(), -1);
        // A row past the end gives -1 rather than leaving the old row current.
        grid.setRow(4); // no such row
        QCOMPARE(grid.Row(), -1);

        // The view shows the new current row before the windows hear of it.
        int seen = -2;
        // Captures the view's current row at the moment the signal arrives.
        connect(&grid, &Grid::rowColChanged, &grid, [&] { seen = grid.currentIndex().row(); });
        grid.setRow(2);
        // Grid row 2 is view row 1, so the view was updated before the signal.
        QCOMPARE(seen, 1);
    }

    void rowMarksFollowTheirRows()
    {
        Grid grid;
        fill(grid, u"K"_s, {u"a"_s, u"b"_s, u"c"_s});
        // Marks 9, 2 and -1 on rows 1 to 3; the title row's mark reads 0.
        grid.setRowData(1, 9);
        grid.setRowData(2, 2);
        grid.setRowData(3, -1);
        grid.AddItem(u"new"_s, 2);
        // The new row at 2 has mark 0, and the rows below took their marks down with them.
        QCOMPARE(marks(grid), (QList<int> {0, 9, 0, 2, -1}));
        grid.RemoveItem(1);
        // Removing row 1 drops its mark 9 along with the row.
        QCOMPARE(marks(grid), (QList<int> {0, 0, 2, -1}));
        QCOMPARE(cells(grid), (QStringList {u"K"_s, u"new"_s, u"b"_s, u"c"_s}));
        // A row that does not exist reads mark 0.
        QCOMPARE(grid.RowData(99), 0);
    }

    void findRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("cs");
        QTest::addColumn<int>("expected");

        // After fill the rows are 0 title, 1 B1, 2 A01, 3 A1, 4 A02.
        QTest::newRow("whole text") << u"A01"_s << 1 << 0 << true << int(Qt::CaseSensitive) << 2;
        QTest::newRow("whole text needs the whole cell")
            << u"A0"_s << 1 << 0 << true << int(Qt::CaseSensitive) << -1;
        // With whole false a leading part matches, so "A0" from row 1 first hits A01 at row 2, and
        // from row 3 hits A02 at row 4.
        QTest::newRow("leading part") << u"A0"_s << 1 << 0 << false << int(Qt::CaseSensitive) << 2;
        QTest::newRow("from a later row") << u"A0"_s << 3 << 0 << false << int(Qt::CaseSensitive) << 4;
        // The search text leads the row 3 cell in column 1, so a partial match finds it.
        QTest::newRow("other column") << u"台北"_s << 1 << 1 << false << int(Qt::CaseSensitive) << 3;
        QTest::newRow("letter case counts") << u"a01"_s << 1 << 0 << true << int(Qt::CaseSensitive) << -1;
        QTest::newRow("letter case ignored") << u"a01"_s << 1 << 0 << true << int(Qt::CaseInsensitive) << 2;
        // firstRow 0 takes the title row into the search.
        QTest::newRow("title row when asked from row 0")
            << u"代碼"_s << 0 << 0 << true << int(Qt::CaseSensitive) << 0;
        // A column past the last gives -1.
        QTest::newRow("no such column") << u"A01"_s << 1 << 5 << true << int(Qt::CaseSensitive) << -1;
        QTest::newRow("nothing matches") << u"Z"_s << 1 << 0 << false << int(Qt::CaseSensitive) << -1;
    }

    void findRow()
    {
        QFETCH(QString, text);
        QFETCH(int, firstRow);
        QFETCH(int, col);
        QFETCH(bool, whole);
        QFETCH(int, cs);
        QFETCH(int, expected);
        Grid grid;
        fill(grid, u"代碼|說明"_s, {u"B1|高雄"_s, u"A01|台中"_s, u"A1|台北市"_s, u"A02|台南"_s});
        QCOMPARE(grid.FindRow(text, firstRow, col, whole, Qt::CaseSensitivity(cs)), expected);
    }

    void sort_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");

        // Numbers sort by value, reading "1,000" with its grouping comma as 1000, above 100.
        QTest::newRow("numbers by value")
            << QStringList {u"10"_s, u"9"_s, u"-2.5"_s, u"1,000"_s, u"100"_s} << int(Qt::AscendingOrder)
            << QStringList {u"-2.5"_s, u"9"_s, u"10"_s, u"100"_s, u"1,000"_s};
        // Ascending puts empty cells first, then numbers, then texts.
        QTest::newRow("empty cells, then numbers, then texts")
            << QStringList {u"b"_s, u"2"_s, QString(), u"10"_s, u"A"_s} << int(Qt::AscendingOrder)
            << QStringList {QString(), u"2"_s, u"10"_s, u"A"_s, u"b"_s};
        QTest::newRow("letter case ignored")
            << QStringList {u"b"_s, u"C"_s, u"a"_s} << int(Qt::AscendingOrder)
            << QStringList {u"a"_s, u"b"_s, u"C"_s};
        QTest::newRow("chinese by strokes")
            << QStringList {u"四"_s, u"三"_s, u"一"_s, u"二"_s} << int(Qt::AscendingOrder)
            << QStringList {u"一"_s, u"二"_s, u"三"_s, u"四"_s};
        QTest::newRow("dates as stored")
            << QStringList {u"2023/10/01"_s, u"2023/09/30"_s, u"2022/12/31"_s} << int(Qt::AscendingOrder)
            << QStringList {u"2022/12/31"_s, u"2023/09/30"_s, u"2023/10/01"_s};
        // Descending reverses the whole order: texts first, the empty cell last.
        QTest::newRow("descending") << QStringList {u"9"_s, u"x"_s, u"10"_s, QString()}
                                    << int(Qt::DescendingOrder)
                                    << QStringList {u"x"_s, u"10"_s, u"9"_s, QString()};
    }

    void sort()
    {
        QFETCH(QStringList, values);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        Grid grid;
        // Column 1 records each value's original index and the mark 100 + i goes on the same row,
        // so after the sort both can be traced back.
        fill(grid, u"Key|Row"_s, {});
        for (int i = 0; i < values.size(); ++i) {
            grid.AddItem(values[i] + u'\t' + QString::number(i));
            grid.setRowData(i + 1, 100 + i);
        }
        grid.Sort(0, Qt::SortOrder(order));
        // The title row stays in place.
        QCOMPARE(grid.TextMatrix(0, 0), u"Key"_s);
        QStringList sorted;
        for (int r = 1; r < grid.Rows(); ++r) {
            sorted << grid.TextMatrix(r, 0);
            // The second cell and the mark still belong to the same row.
            const int original = grid.TextMatrix(r, 1).toInt();
            QCOMPARE(grid.TextMatrix(r, 0), values[original]);
            QCOMPARE(grid.RowData(r), 100 + original);
        }
        QCOMPARE(sorted, expected);
    }

    void textsComeBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese") << u"順發五金企業有限公司"_s;
        QTest::newRow("controls and NUL") << QString(u"a\tb\r\nc"_s + QChar(0) + u"d"_s);
        QTest::newRow("beyond the BMP") << QString::fromUcs4(U"𠀋𪚥 x");
        QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + u"a"_s + QChar(0xdc00);
        QTest::newRow("byte order mark") << u"\ufeffBOM"_s;
        QTest::newRow("latin and symbols") << u"Café ½ €"_s;
        // Cell lengths: one byte short of long, exactly long, long, beyond
        // 16 bits.
        QTest::newRow("254 bytes") << QString(QString(84, u'長') + u"xy"_s);
        // 長 takes three bytes in UTF-8, so 84 of them plus "xy" make 254 bytes, 85 make 255, 300
        // plus "x" make 901, and 30000 make 90000, beyond 65535.
        QTest::newRow("255 bytes") << QString(85, u'長');
        QTest::newRow("long") << QString(QString(300, u'長') + u"x"_s);
        QTest::newRow("beyond 64 KiB") << QString(30000, u'長');
    }

    // Every way in keeps a text unit for unit.
    void textsComeBackWhole()
    {
        QFETCH(QString, text);
        Grid grid;
        fill(grid, u"A|B|C"_s, {});
        // AddRow takes the cells as given, AddItem splits on tabs and setTextMatrix sets one cell;
        // each path must store the text unchanged.
        grid.AddRow(QStringList {text, u"x"_s, text});
        grid.AddItem(u"y\t"_s + text);
        grid.AddRow(QStringList {u"z"_s});
        grid.setTextMatrix(3, 2, text);
        QCOMPARE(grid.TextMatrix(1, 0), text);
        QCOMPARE(grid.TextMatrix(1, 1), u"x"_s);
        QCOMPARE(grid.TextMatrix(1, 2), text);
        // AddItem splits a text that holds a tab, so that check is skipped.
        if (!text.contains(u'\t'))
            QCOMPARE(grid.TextMatrix(2, 1), text);
        QCOMPARE(grid.TextMatrix(3, 2), text);
        QCOMPARE(grid.TextMatrix(3, 0), u"z"_s);
        const QByteArray utf8 = text.toUtf8();
        // Lone surrogates have no UTF-8 form, so the UTF-8 path is tried only for valid UTF-16.
        if (text.isValidUtf16()) {
            const QByteArrayView cells[] = {utf8, "u"};
            grid.AddRowUtf8(cells);
            QCOMPARE(grid.TextMatrix(4, 0), text);
            QCOMPARE(grid.TextMatrix(4, 1), u"u"_s);
        }
    }

    void malformedUtf8ReadsAsQString_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each byte string here is ill-formed UTF-8 in the way its row name says.
        QTest::newRow("cut short") << QByteArray("ab\xe9\xa0");
        QTest::newRow("stray continuation") << QByteArray("\x80x");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf");
        QTest::newRow("overlong in three bytes") << QByteArray("\xe0\x80\xaf");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80z");
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
        // The same within runs of Chinese text, read several characters at a time.
        const QByteArray chinese = u"順發五金企業"_s.toUtf8();
        QTest::newRow("surrogate after Chinese") << QByteArray(chinese + "\xed\xa0\x80" + chinese);
        QTest::newRow("overlong within Chinese") << QByteArray(chinese + "\xe0\x80\xaf" + chinese);
        QTest::newRow("Chinese cut short") << QByteArray(chinese + "\xe4\xb8" + chinese);
        QTest::newRow("stray continuation in Chinese") << QByteArray(chinese + "\x80" + chinese);
    }

    void malformedUtf8ReadsAsQString()
    {
        QFETCH(QByteArray, bytes);
        Grid grid;
        fill(grid, u"A|B"_s, {});
        // The second cell is a valid UTF-8 character, showing that a bad first cell does not
        // disturb the next.
        const QByteArrayView cells[] = {bytes, "\xe4\xb8\x80"};
        grid.AddRowUtf8(cells);
        // The grid must decode bad bytes exactly as QString::fromUtf8 does.
        QCOMPARE(grid.TextMatrix(1, 0), QString::fromUtf8(bytes));
        QCOMPARE(grid.TextMatrix(1, 1), u"一"_s);
    }

    void textOrderAsTheCollator_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("count");
        QTest::newRow("letters, case, punctuation")
            << u"aAbBzZ09 -_.,;:!?'\"()[]{}@*/\\&#%`^+<=>|~$"_s << 400;
        QTest::newRow("chinese by strokes") << u"一二三四乙丁順發五金益新樹脂企業有限公司臺台灣銀行"_s << 400;
        QTest::newRow("mixed scripts and widths") << u"aB1 順發ＡＢ１éÉüßｶカかー・、。"_s << 400;
        // A three-letter alphabet over 2000 rows gives many equal texts, testing that ties keep
        // their order.
        QTest::newRow("many equal texts") << u"aAb"_s << 2000;
        QTest::newRow("a long column, keys on two cores") << u"aB1 順發五金ＡéÉ-_"_s << 60000;
    }

    // Text cells sort as QCollator (Traditional Chinese, case ignored)
    // orders them, equal ones keeping their order.
    void textOrderAsTheCollator()
    {
        QFETCH(QString, alphabet);
        QFETCH(int, count);
        // Fixed seed, so every run sorts the same texts.
        QRandomGenerator random(11);
        QStringList texts;
        for (int i = 0; i < count; ++i) {
            QString text = u"x"_s; // never a number
            // Each text gets 0 to 5 characters inserted at random places.
            const int length = int(random.bounded(0, 6));
            for (int c = 0; c < length; ++c)
                text.insert(int(random.bounded(0, int(text.size()) + 1)),
                    alphabet[random.bounded(0, int(alphabet.size()))]);
            texts << text;
        }
        QCollator collator(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList expected = texts;
        // The reference order: QCollator with case ignored, stable so equal texts stay in
        // insertion order.
        std::stable_sort(expected.begin(), expected.end(),
            [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        Grid grid;
        fill(grid, u"K|N"_s, {});
        // Column 1 holds each row's insertion number, used below to check ties.
        for (int i = 0; i < texts.size(); ++i)
            grid.AddRow(QStringList {texts[i], QString::number(i)});
        grid.Sort(0, Qt::AscendingOrder);
        QStringList sorted;
        for (int r = 1; r < grid.Rows(); ++r)
            sorted << grid.TextMatrix(r, 0);
        QCOMPARE(sorted, expected);
        // Equal texts keep their order: the row numbers of each run rise.
        for (int r = 2; r < grid.Rows(); ++r) {
            if (collator.compare(grid.TextMatrix(r - 1, 0), grid.TextMatrix(r, 0)) == 0)
                QVERIFY(grid.TextMatrix(r - 1, 1).toInt() < grid.TextMatrix(r, 1).toInt());
        }
    }

    // Empty cells, numbers and texts mixed in a column long enough to be
    // read on two cores: empties first, numbers by value, texts as the
    // collator orders them, equal cells keeping their order.
    void mixedLongColumn()
    {
        // Fixed seed; about a quarter of the 30000 cells are empty, a quarter are numbers in
        // quarter steps from -125 to 124.75, and the rest are words with a number appended, none
        // of which parse as numbers.
        QRandomGenerator random(7);
        const QString words[] = {u"順發"_s, u"益新"_s, u"abc"_s, u"ABC"_s, u"02-2345-6789"_s, u"x1"_s};
        QStringList cells;
        for (int i = 0; i < 30000; ++i) {
            switch (random.bounded(0, 4)) {
            case 0:
                cells << QString();
                break;
            case 1:
                cells << QString::number(random.bounded(-500, 500) / 4.0);
                break;
            default:
                cells << words[random.bounded(0, 6)] + QString::number(random.bounded(0, 50));
            }
        }
        QCollator collator(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Rank of a cell: 0 empty, 1 number, 2 text, the order the grid puts them in.
        auto kind = [](const QString& cell) {
            bool number = false;
            cell.toDouble(&number);
            return cell.isEmpty() ? 0 : number ? 1 : 2;
        };
        std::vector<int> expected(size_t(cells.size()));
        std::iota(expected.begin(), expected.end(), 0);
        // Reference permutation: by rank, then by value for numbers or by collator for texts;
        // empties compare equal, and stable_sort keeps ties in their original order.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const QString& x = cells[a];
            const QString& y = cells[b];
            if (kind(x) != kind(y))
                return kind(x) < kind(y);
            if (kind(x) == 1)
                return x.toDouble() < y.toDouble();
            return kind(x) == 2 && collator.compare(x, y) < 0;
        });
        Grid grid;
        fill(grid, u"K|N"_s, {});
        for (int i = 0; i < cells.size(); ++i)
            grid.AddRow(QStringList {cells[i], QString::number(i)});
        grid.Sort(0, Qt::AscendingOrder);
        // Column 1 holds the original index, so each grid row must come from the position the
        // reference gives.
        for (int r = 1; r < grid.Rows(); ++r)
            QCOMPARE(grid.TextMatrix(r, 1).toInt(), expected[size_t(r - 1)]);
    }

    void sortAfterChanges_data()
    {
        QTest::addColumn<QString>("change");
        for (const char* change : {"cell", "row texts", "added row", "inserted row", "removed row",
                 "fewer rows", "fewer columns", "other column sorted", "cleared", "fixed rows"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    // What a sort learnt of a column stays right whatever changed since:
    // the grid sorts as a new grid with the same cells does.
    void sortAfterChanges()
    {
        QFETCH(QString, change);
        Grid grid;
        // Column 0 mixes Chinese, Latin, numbers and an empty cell.
        fill(grid, u"K|N|M"_s,
            {u"乙|1|z"_s, u"a|2|y"_s, u"10|3|x"_s, u"甲|4|w"_s, u"|5|v"_s, u"B|6|u"_s, u"9|7|t"_s});
        // This first sort lets the grid learn about column 0 before the change.
        grid.Sort(0, Qt::AscendingOrder);
        if (change == u"cell")
            grid.setTextMatrix(3, 0, u"0"_s);
        else if (change == u"row texts")
            grid.AddRow(QStringList {u"丙"_s, u"8"_s, u"s"_s}, 2);
        else if (change == u"added row")
            grid.AddItem(u"A\t9\tr"_s);
        else if (change == u"inserted row")
            grid.AddItem(u"1\t9\tr"_s, 1);
        else if (change == u"removed row")
            grid.RemoveItem(2);
        else if (change == u"fewer rows")
            grid.setRows(4);
        else if (change == u"fewer columns")
            grid.setCols(1);
        else if (change == u"other column sorted")
            grid.Sort(2, Qt::AscendingOrder);
        else if (change == u"cleared")
            grid.Clear();
        else if (change == u"fixed rows")
            grid.setFixedRows(2);
        // Both directions are checked after the change.
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            grid.Sort(0, order);
            // fresh copies the shape first and then every cell, the title row included.
            Grid fresh;
            fresh.setCols(grid.Cols());
            fresh.setRows(grid.Rows());
            fresh.setFixedRows(grid.FixedRows());
            for (int r = 0; r < grid.Rows(); ++r) {
                for (int c = 0; c < grid.Cols(); ++c)
                    fresh.setTextMatrix(r, c, grid.TextMatrix(r, c));
            }
            // fresh, holding the grid's present order, is sorted the other way and back, so its
            // result comes from its own sorting.
            fresh.Sort(0, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
            fresh.Sort(0, order);
            QCOMPARE(testenv::cells(grid), testenv::cells(fresh));
        }
    }

    void waitCursorOnLongSorts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("busy");
        // Exactly BusySortRows rows already get the wait cursor; three rows do not.
        QTest::newRow("long list") << Grid::BusySortRows << true;
        QTest::newRow("short list") << 3 << false;
    }

    void waitCursorOnLongSorts()
    {
        QFETCH(int, rows);
        QFETCH(bool, busy);
        platform::WidgetInteraction widgets;
        // For the test's duration interaction goes through WidgetInteraction, so the sort's cursor
        // change shows up as QGuiApplication's override cursor.
        const platform::InteractionScope realPointer(widgets);
        Grid grid;
        fill(grid, u"K|N"_s, {});
        // Redraw is off while loading, so turning it back on resets the model once, before the
        // lambda below is connected.
        grid.setRedraw(false);
        // Fills column 0 with numbers below rows, in a scattered order.
        for (int i = 0; i < rows; ++i)
            grid.AddItem(QString::number((i * 7919) % rows) + u"\tx"_s);
        grid.setRedraw(true);
        QList<int> shapes;
        // The sort resets the model; the lambda reads the override cursor at that moment, -1 for
        // none.
        connect(grid.model(), &QAbstractItemModel::modelAboutToBeReset, &grid, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes << (cursor ? int(cursor->shape()) : -1);
        });
        grid.Sort(0, Qt::AscendingOrder);
        grid.Sort(0, Qt::DescendingOrder);
        const int expected = busy ? int(Qt::WaitCursor) : -1;
        // One reset per sort, each under the expected cursor.
        QCOMPARE(shapes, (QList<int> {expected, expected}));
        // The cursor is restored after each sort.
        QVERIFY(!QGuiApplication::overrideCursor());
        // After the descending sort, row 1 holds the largest number, rows - 1.
        QCOMPARE(grid.TextMatrix(1, 0), QString::number(rows - 1));
    }

    void equalCellsKeepTheirOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::newRow("ascending") << int(Qt::AscendingOrder);
        QTest::newRow("descending") << int(Qt::DescendingOrder);
    }

    void equalCellsKeepTheirOrder()
    {
        QFETCH(int, order);
        Grid grid;
        // b and B compare equal with case ignored.
        fill(grid, u"K|N"_s, {u"b|1"_s, u"a|2"_s, u"b|3"_s, u"a|4"_s, u"B|5"_s});
        grid.Sort(0, Qt::SortOrder(order));
        QStringList second;
        for (int r = 1; r < grid.Rows(); ++r)
            second << grid.TextMatrix(r, 1);
        // Ties keep their original order in both directions: descending reverses the groups, not
        // the rows within them, so rows 1, 3, 5 stay in that order.
        const QStringList expected = order == Qt::AscendingOrder
            ? QStringList {u"2"_s, u"4"_s, u"1"_s, u"3"_s, u"5"_s}
            : QStringList {u"1"_s, u"3"_s, u"5"_s, u"2"_s, u"4"_s};
        QCOMPARE(second, expected);
    }

    void titleClickSorts_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("afterFirst");
        QTest::addColumn<QStringList>("afterSecond");
        // The first click sorts ascending, the second descending.
        QTest::newRow("sorts, second click reverses")
            << false << QStringList {u"N|2"_s, u"a|2"_s, u"b|1"_s, u"c|3"_s}
            << QStringList {u"N|2"_s, u"c|3"_s, u"b|1"_s, u"a|2"_s};
        QTest::newRow("cancelled by the window")
            << true << QStringList {u"N|2"_s, u"b|1"_s, u"a|2"_s, u"c|3"_s}
            << QStringList {u"N|2"_s, u"b|1"_s, u"a|2"_s, u"c|3"_s};
    }

    void titleClickSorts()
    {
        QFETCH(bool, cancel);
        QFETCH(QStringList, afterFirst);
        QFETCH(QStringList, afterSecond);
        Grid grid;
        fill(grid, u"N|2"_s, {u"b|1"_s, u"a|2"_s, u"c|3"_s});
        // Mark 7 on row 1, "b", to follow its row through the sort.
        grid.setRowData(1, 7);
        showGrid(grid);
        QList<int> before;
        QList<int> after;
        // beforeSort fires on every click with the column; setting stop cancels the sort, and then
        // afterSort does not fire and no sort indicator shows.
        connect(&grid, &Grid::beforeSort, &grid, [&](int col, bool* stop) {
            before << col;
            *stop = cancel;
        });
        connect(&grid, &Grid::afterSort, &grid, [&](int col) { after << col; });

        clickTitle(grid, 0);
        QCOMPARE(cells(grid), afterFirst);
        // After an ascending sort "b" is row 2; if cancelled, it stays at row 1.
        QCOMPARE(grid.RowData(cancel ? 1 : 2), 7); // "b" keeps its mark
        clickTitle(grid, 0);
        QCOMPARE(cells(grid), afterSecond);
        QCOMPARE(before, (QList<int> {0, 0}));
        QCOMPARE(after, (cancel ? QList<int>() : QList<int> {0, 0}));
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), cancel ? -1 : 0);

        // Switched off by the window: a click does not even ask.
        grid.setSortingEnabled(false);
        // With sorting off, a click emits no beforeSort.
        clickTitle(grid, 1);
        QCOMPARE(before.size(), 2);
    }

    void redrawOffBatchesChanges_data()
    {
        QTest::addColumn<bool>("redraw");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("resets");
        // With redraw on, each of the 200 AddItem calls emits rowsInserted and setTextMatrix emits
        // one dataChanged; with redraw off nothing is emitted until setRedraw(true), which resets
        // the model once.
        QTest::newRow("redraw on: one signal per row") << true << 200 << 0;
        QTest::newRow("redraw off: one reset at the end") << false << 0 << 1;
    }

    void redrawOffBatchesChanges()
    {
        QFETCH(bool, redraw);
        QFETCH(int, inserted);
        QFETCH(int, resets);
        Grid grid;
        fill(grid, u"A|B"_s, {u"x|y"_s});
        grid.setRowHeight(1, 1); // hidden, and must stay with its row
        QSignalSpy insertedSpy(grid.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changedSpy(grid.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy resetSpy(grid.model(), &QAbstractItemModel::modelReset);
        // Turning redraw off also turns off the widget's updates until it is turned back on.
        grid.setRedraw(redraw);
        // Each row goes in at row 1, so the last, r199, ends at row 1 and x moves down to row 201:
        // 202 rows with the title.
        for (int i = 0; i < 200; ++i)
            grid.AddItem(u"r"_s + QString::number(i) + u"\tv"_s, 1);
        grid.setTextMatrix(1, 1, u"changed"_s);
        QCOMPARE(resetSpy.count(), 0);
        QCOMPARE(grid.updatesEnabled(), redraw);
        grid.setRedraw(true);
        QVERIFY(grid.updatesEnabled());
        QCOMPARE(insertedSpy.count(), inserted);
        QCOMPARE(changedSpy.count(), redraw ? 1 : 0);
        QCOMPARE(resetSpy.count(), resets);
        QCOMPARE(grid.Rows(), 202);
        QCOMPARE(grid.TextMatrix(1, 0), u"r199"_s);
        QCOMPARE(grid.TextMatrix(1, 1), u"changed"_s);
        QCOMPARE(grid.TextMatrix(201, 0), u"x"_s);
        // The hidden height stayed with x, at grid row 201.
        QVERIFY(grid.RowHidden(201));
        QVERIFY(grid.isRowHidden(200)); // the view counts rows below the title
        QVERIFY(!grid.isRowHidden(0));
    }

    void hiddenRowsAndColumns_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("pixels");
        // 15 twips make one pixel: 14 twips round to 0 pixels and hide the row, and 600 twips give
        // 40 pixels.
        QTest::newRow("1 twip hides the row") << 1 << true << 0;
        QTest::newRow("14 twips are below one pixel") << 14 << true << 0;
        QTest::newRow("15 twips are one pixel") << 15 << false << 1;
        QTest::newRow("600 twips") << 600 << false << 40;
    }

    void hiddenRowsAndColumns()
    {
        QFETCH(int, twips);
        QFETCH(bool, hidden);
        QFETCH(int, pixels);
        Grid grid;
        fill(grid, u"A|B|C"_s, {u"1|2|3"_s, u"4|5|6"_s, u"7|8|9"_s});
        grid.setRowHeight(1, twips);
        QCOMPARE(grid.RowHidden(1), hidden);
        QCOMPARE(grid.isRowHidden(0), hidden);
        // RowHeight returns the twips as set, not a value recomputed from pixels.
        QCOMPARE(grid.RowHeight(1), twips);
        if (!hidden)
            QCOMPARE(grid.rowHeight(0), pixels);
        // Sorting moves the row and its height together.
        grid.Sort(0, Qt::DescendingOrder);
        // Descending puts 7, 4, 1 in rows 1 to 3, so row 3 holds "1", with its height.
        QCOMPARE(grid.TextMatrix(3, 0), u"1"_s);
        QCOMPARE(grid.RowHidden(3), hidden);
        QCOMPARE(grid.isRowHidden(2), hidden);
        QVERIFY(!grid.isRowHidden(0) && !grid.isRowHidden(1));
        if (!hidden)
            QCOMPARE(grid.rowHeight(2), pixels);
        // The rows that moved up keep the default height.
        QCOMPARE(grid.rowHeight(0), grid.verticalHeader()->defaultSectionSize());
        // Unhiding grid row 3 shows view row 2 again.
        grid.setRowHidden(3, false);
        QVERIFY(!grid.RowHidden(3) && !grid.isRowHidden(2));

        grid.setColHidden(1, true);
        QVERIFY(grid.ColHidden(1));
        QVERIFY(grid.isColumnHidden(1));
        QCOMPARE(grid.TextMatrix(1, 1), u"8"_s); // hidden, not gone
        // Adding a column keeps column 1 hidden.
        grid.setCols(4);
        QVERIFY(grid.ColHidden(1));
        QVERIFY(grid.isColumnHidden(1));
        grid.setColHidden(1, false);
        QVERIFY(!grid.isColumnHidden(1));
    }

    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // Pixels are twips over 15, rounded down: 1200 gives 80, 800 gives 53, 2500 gives 166.
        QTest::newRow("1200") << 1200 << 80;
        QTest::newRow("800 is not a whole number of pixels") << 800 << 53;
        QTest::newRow("2500") << 2500 << 166;
        QTest::newRow("0") << 0 << 0;
    }

    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        Grid grid;
        fill(grid, u"A|B"_s, {u"1|2"_s});
        grid.setColWidth(1, twips);
        QCOMPARE(grid.columnWidth(1), pixels);
        // ColWidth returns the twips set, not pixels times 15, so 800 stays 800 rather than 795.
        QCOMPARE(grid.ColWidth(1), twips);
        grid.setColHidden(1, true);
        QCOMPARE(grid.ColWidth(1), twips); // kept while hidden
        grid.setColHidden(1, false);
        QCOMPARE(grid.ColWidth(1), twips);
        // A width set through the header reads back as pixels times 15: 100 pixels give 1500
        // twips.
        grid.horizontalHeader()->resizeSection(1, 100); // the user drags it
        QCOMPARE(grid.ColWidth(1), 1500);
    }

    void selectedRows_data()
    {
        QTest::addColumn<QStringList>("clicks"); // row, with "c" ctrl or "s" shift before it
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("row");
        // Each entry is a row number with c for Ctrl or s for Shift before it; row is the current
        // row afterwards.
        QTest::newRow("one click") << QStringList {u"3"_s} << QList<int> {3} << 3;
        QTest::newRow("ctrl adds rows")
            << QStringList {u"2"_s, u"c5"_s, u"c1"_s} << QList<int> {1, 2, 5} << 1;
        // Ctrl-clicking a selected row deselects it yet makes it the current row.
        QTest::newRow("ctrl again removes") << QStringList {u"2"_s, u"c5"_s, u"c2"_s} << QList<int> {5} << 2;
        // Shift selects from the previous click through the clicked row.
        QTest::newRow("shift takes a range") << QStringList {u"2"_s, u"s5"_s} << QList<int> {2, 3, 4, 5} << 5;
        QTest::newRow("a plain click starts again")
            << QStringList {u"2"_s, u"s5"_s, u"4"_s} << QList<int> {4} << 4;
    }

    void selectedRows()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, expected);
        QFETCH(int, row);
        Grid grid;
        fill(grid, u"A|B"_s, {u"1|a"_s, u"2|b"_s, u"3|c"_s, u"4|d"_s, u"5|e"_s, u"6|f"_s});
        showGrid(grid);
        for (const QString& click : clicks) {
            Qt::KeyboardModifiers modifiers;
            QString number = click;
            if (click.startsWith(u'c'))
                modifiers = Qt::ControlModifier;
            else if (click.startsWith(u's'))
                modifiers = Qt::ShiftModifier;
            // The first character is dropped only when it was c or s.
            if (modifiers)
                number.remove(0, 1);
            // Every click lands in column 1 of the given grid row.
            QTest::mouseClick(
                grid.viewport(), Qt::LeftButton, modifiers, cellCentre(grid, number.toInt(), 1));
        }
        QCOMPARE(grid.SelectedRows(), expected);
        QCOMPARE(grid.Row(), row);
        // IsSelected agrees with SelectedRows on every row, the title row included.
        for (int r = 0; r < grid.Rows(); ++r)
            QCOMPARE(grid.IsSelected(r), expected.contains(r));
        // Down to the current row alone.
        grid.setRowSel(grid.Row());
        QCOMPARE(grid.SelectedRows(), QList<int> {row});
    }

    void rowSelRange()
    {
        Grid grid;
        fill(grid, u"A"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s});
        // With row 3 current, RowSel 1 selects rows 1 to 3 and leaves row 3 current.
        grid.setRow(3);
        grid.setRowSel(1);
        QCOMPARE(grid.SelectedRows(), (QList<int> {1, 2, 3}));
        QCOMPARE(grid.RowSel(), 1);
        QCOMPARE(grid.Row(), 3);
        grid.setRow(2); // a new current row selects itself alone
        QCOMPARE(grid.SelectedRows(), QList<int> {2});
        QCOMPARE(grid.RowSel(), 2);
    }

    void fixedColumns()
    {
        Grid grid;
        fill(grid, u"Field|Rec1|Rec2"_s, {u"Name|a|b"_s, u"Tel|1|2"_s});
        // One fixed column: its model cells get no item flags and the palette's Button colour;
        // other columns get neither.
        grid.setFixedCols(1);
        QAbstractItemModel* model = grid.model();
        QCOMPARE(model->flags(model->index(0, 0)), Qt::NoItemFlags);
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsSelectable);
        QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
            grid.palette().color(QPalette::Button));
        QVERIFY(!model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
        // Model row 1 is grid row 2, the Tel row.
        QCOMPARE(model->data(model->index(1, 0), Qt::DisplayRole).toString(), u"Tel"_s);
        grid.setFixedCols(0);
        QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable);

        // No fixed row: every row is a data row and no title shows.
        grid.setFixedRows(0);
        // The former title row becomes model row 0 and the header hides.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(model->index(0, 0)).toString(), u"Field"_s);
        QVERIFY(grid.horizontalHeader()->isHidden());
    }

    // What a screen reader asks of a grid through its table interface: the
    // rows and columns, each cell as shown, the column titles and the rows'
    // numbers; title and fixed rows are never read as numbered data rows.
    void readerSeesRowsAndCells_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<QStringList>("gridRows"); // from grid row 0, "a|b|c"
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("readRows");
        QTest::addColumn<QStringList>("rowNumbers");
        const QString titles = u"No|Name|Amount"_s;
        const QStringList read = {u"No"_s, u"Name"_s, u"Amount"_s};
        // The test formats Amount with #,##0, so 1500 is read as 1,500.
        QTest::newRow("titles and data")
            << 1 << QStringList {titles, u"A1|甲|1500"_s, u"A2|乙|20"_s} << read
            << QStringList {u"A1|甲|1,500"_s, u"A2|乙|20"_s} << QStringList {u"1"_s, u"2"_s};
        QTest::newRow("titles only, no data row")
            << 1 << QStringList {titles} << read << QStringList {} << QStringList {};
        // With two fixed rows, grid row 1 is read as a row with an empty row number; numbering
        // starts at the first data row.
        QTest::newRow("fixed rows only") << 2 << QStringList {titles, u"-|-|-"_s} << read
                                         << QStringList {u"-|-|-"_s} << QStringList {u""_s};
        QTest::newRow("fixed rows and data")
            << 2 << QStringList {titles, u"-|-|-"_s, u"A1|甲|1500"_s} << read
            << QStringList {u"-|-|-"_s, u"A1|甲|1,500"_s} << QStringList {u""_s, u"1"_s};
        // With no title row the column titles read empty.
        QTest::newRow("no title row")
            << 0 << QStringList {u"A1|甲|1500"_s, u"A2|乙|20"_s} << QStringList {u""_s, u""_s, u""_s}
            << QStringList {u"A1|甲|1,500"_s, u"A2|乙|20"_s} << QStringList {u"1"_s, u"2"_s};
        QTest::newRow("no row at all")
            << 0 << QStringList {} << QStringList {u""_s, u""_s, u""_s} << QStringList {} << QStringList {};
    }

    void readerSeesRowsAndCells()
    {
        QFETCH(int, fixedRows);
        QFETCH(QStringList, gridRows);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, readRows);
        QFETCH(QStringList, rowNumbers);
        Grid grid;
        // Columns and fixed rows are set before the rows, so setRows leaves the exact count of
        // each case.
        grid.setCols(3);
        grid.setFixedRows(fixedRows);
        grid.setRows(int(gridRows.size()));
        for (int row = 0; row < gridRows.size(); ++row) {
            const QStringList cells = gridRows[row].split(u'|');
            for (int col = 0; col < 3; ++col)
                grid.setTextMatrix(row, col, cells[col]);
        }
        grid.setColFormat(2, u"#,##0"_s);
        showGrid(grid);

        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(table && table->tableInterface());
        QAccessibleTableInterface* t = table->tableInterface();
        QCOMPARE(t->columnCount(), 3);
        // The reader's row count leaves out the title row shown in the header.
        QCOMPARE(t->rowCount(), readRows.size());
        QStringList readTitles;
        for (int col = 0; col < 3; ++col)
            readTitles << t->columnDescription(col);
        QCOMPARE(readTitles, titles);
        QStringList cells;
        QStringList numbers;
        for (int row = 0; row < t->rowCount(); ++row) {
            QStringList line;
            for (int col = 0; col < 3; ++col) {
                QAccessibleInterface* cell = t->cellAt(row, col);
                QVERIFY(cell);
                line << cell->text(QAccessible::Name);
            }
            cells << line.join(u'|');
            // rowDescription gives the row's number, or empty for a fixed row.
            numbers << t->rowDescription(row);
        }
        QCOMPARE(cells, readRows);
        QCOMPARE(numbers, rowNumbers);

        // A cell asked for below the last row (any cell of an empty grid) is
        // one of no row, in its column: the reader gets an answer, and the
        // column's title, rather than nothing.
        QAccessibleInterface* none = t->cellAt(t->rowCount(), 1);
        QVERIFY(none && none->tableCellInterface());
        // rowIndex -1 marks a cell of no row.
        QCOMPARE(none->tableCellInterface()->rowIndex(), -1);
        QVERIFY(!none->tableCellInterface()->isSelected());
        QVERIFY(none->tableCellInterface()->rowHeaderCells().isEmpty());
        const QList<QAccessibleInterface*> header = none->tableCellInterface()->columnHeaderCells();
        // The only column header cell is column 1's title.
        QCOMPARE(header.isEmpty() ? QString() : header.first()->text(QAccessible::Name), titles[1]);

        // Walking the children reads every one, the title cells among them,
        // however few rows there are.
        QStringList children;
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* child = table->child(i);
            QVERIFY(child);
            children << child->text(QAccessible::Name);
        }
        // Empty titles are skipped, since an empty name proves nothing.
        for (const QString& title : std::as_const(titles)) {
            if (!title.isEmpty())
                QVERIFY2(children.contains(title), qPrintable(title));
        }
    }

    void formatString_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("alignments");
        // Titles come from a "|"-separated format; a leading ^, < or > sets centre, left or right
        // alignment and is dropped from the title; a trailing "|" adds an empty last column.
        QTest::newRow("plain") << u"RNO|廠商代號|開始日期"_s << 3
                               << QStringList {u"RNO"_s, u"廠商代號"_s, u"開始日期"_s}
                               << QList<int> {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
        QTest::newRow("alignment marks")
            << u"^週日|<週一|>週二|"_s << 4 << QStringList {u"週日"_s, u"週一"_s, u"週二"_s, QString()}
            << QList<int> {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft};
        // One title still leaves two columns, the second with an empty title.
        QTest::newRow("fewer titles than columns")
            << u"A"_s << 2 << QStringList {u"A"_s, QString()} << QList<int> {Qt::AlignLeft, Qt::AlignLeft};
    }

    void formatString()
    {
        QFETCH(QString, format);
        QFETCH(int, cols);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, alignments);
        Grid grid;
        grid.setFormatString(format);
        QCOMPARE(grid.Cols(), cols);
        for (int c = 0; c < cols; ++c) {
            QCOMPARE(grid.TextMatrix(0, c), titles[c]);
            QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
            // The same alignment applies to the column's cells and to its fixed cells.
            QCOMPARE(int(grid.ColAlignment(c) & Qt::AlignHorizontal_Mask), alignments[c]);
            QCOMPARE(int(grid.FixedAlignment(c) & Qt::AlignHorizontal_Mask), alignments[c]);
        }
        // The header reports the alignment with AlignVCenter added.
        grid.setFixedAlignment(0, Qt::AlignRight);
        QCOMPARE(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
    }

    void colFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouping") << u"#,##0"_s << u"1234567"_s << u"1,234,567"_s;
        // The format changes only the shown text: 1234.6 is displayed as 1,235 while TextMatrix
        // keeps what was stored.
        QTest::newRow("rounds to whole") << u"#,##0"_s << u"1234.6"_s << u"1,235"_s;
        QTest::newRow("negative") << u"#,##0"_s << u"-1234"_s << u"-1,234"_s;
        QTest::newRow("decimals") << u"#,##0.00"_s << u"1234.5"_s << u"1,234.50"_s;
        QTest::newRow("no grouping") << u"0.0"_s << u"1234"_s << u"1234.0"_s;
        // Text that is not a number, and empty text, show as stored.
        QTest::newRow("not a number stays") << u"#,##0"_s << u"n/a"_s << u"n/a"_s;
        QTest::newRow("empty stays") << u"#,##0"_s << QString() << QString();
    }

    void colFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Grid grid;
        fill(grid, u"A|Amount"_s, {u"x|"_s + text});
        grid.setColFormat(1, format);
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), shown);
        QCOMPARE(grid.TextMatrix(1, 1), text);
        // The title in the header is not formatted.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), u"Amount"_s);
    }

    void cellColours()
    {
        Grid grid;
        fill(grid, u"A|B|C"_s, {u"1|2|3"_s, u"4|5|6"_s, u"7|8|9"_s});
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        const QColor pink(255, 192, 255);
        // The arguments are row1, col1, row2, col2 in any order, so (3, 2, 2, 0) colours rows 2
        // and 3 in columns 0 to 2; the whole block gives one dataChanged.
        grid.setCellBackColor(3, 2, 2, 0, pink); // bounds in any order
        QCOMPARE(changed.count(), 1);
        QAbstractItemModel* model = grid.model();
        for (int r = 1; r <= 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const bool inside = r >= 2;
                QCOMPARE(grid.CellBackColor(r, c), inside ? pink : QColor());
                QCOMPARE(model->data(model->index(r - 1, c), Qt::BackgroundRole).value<QColor>(),
                    inside ? pink : QColor());
            }
        }
        // An invalid QColor clears the colour, so the model gives no background.
        grid.setCellBackColor(2, 0, 3, 2, QColor()); // back to the grid's colours
        QVERIFY(!model->data(model->index(1, 0), Qt::BackgroundRole).isValid());

        // A red title, as a print mark shows it.
        QSignalSpy header(model, &QAbstractItemModel::headerDataChanged);
        // Row 0 is the title, so its colour shows through headerData and headerDataChanged, for
        // column 1 only.
        grid.setCellForeColor(0, 1, 0, 1, Qt::red);
        QCOMPARE(header.count(), 1);
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());

        grid.setFontSize(14);
        QCOMPARE(grid.FontSize(), 14.0);
        // The default row height follows the font: its line height plus 6 pixels.
        QCOMPARE(grid.verticalHeader()->defaultSectionSize(), grid.fontMetrics().height() + 6);

        // Clear empties every cell, titles included, and clears the colours, but keeps the four
        // rows and three columns.
        grid.Clear();
        QCOMPARE(cells(grid), (QStringList {u"||"_s, u"||"_s, u"||"_s, u"||"_s}));
        QVERIFY(!grid.CellForeColor(0, 1).isValid());
    }

    void autoSize_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("widest");
        // The column must fit the widest text given, and the title counts too.
        QTest::newRow("latin") << QStringList {u"ab"_s, u"a much longer text"_s, u"mid"_s}
                               << u"a much longer text"_s;
        QTest::newRow("chinese counts wide")
            << QStringList {u"abcdefghij"_s, u"台北市中山區民生東路"_s} << u"台北市中山區民生東路"_s;
        QTest::newRow("title wider than the cells") << QStringList {u"1"_s, u"2"_s} << u"TITLE"_s;
        // More bytes is not wider: two-byte letters count single.
        QTest::newRow("accented letters count single") << QStringList {u"abcdefghijklmnopqrstuvwxyzabcd"_s,
            QString(18, u'é')} << u"abcdefghijklmnopqrstuvwxyzabcd"_s;
    }

    void autoSize()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, widest);
        Grid grid;
        fill(grid, u"TITLE|X"_s, {});
        // 3000 rows cycling through the texts, with x in column 1.
        for (int i = 0; i < 3000; ++i)
            grid.AddItem(texts[i % texts.size()] + u"\tx"_s);
        grid.AutoSize(0, 0);
        const int needed = grid.fontMetrics().horizontalAdvance(widest);
        QVERIFY2(grid.columnWidth(0) >= needed, qPrintable(QString::number(grid.columnWidth(0))));
        // At most 40 pixels of margin over the widest text.
        QVERIFY(grid.columnWidth(0) <= needed + 40);
        // AutoSize stores its width in twips, 15 per pixel.
        QCOMPARE(grid.ColWidth(0), grid.columnWidth(0) * 15);
    }

    void widestRowsWhileLoading_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("latin and chinese") << QStringList {u"abc"_s, u"順發五金"_s, u"abcdefgh"_s, u"順發"_s};
        // U+2027 and U+2E00 count single, U+2E80 and U+3007 double.
        QTest::newRow("around U+2E80") << QStringList {u"‧‧‧‧"_s, u"⺀⺀⺀"_s, u"⸀⸀⸀⸀⸀"_s, u"〇〇〇"_s};
        QTest::newRow("beyond the BMP")
            << QStringList {u"\U0002000B\U0002000B"_s, u"abcdefg"_s, u"\U0002A6A5"_s};
        QTest::newRow("accented letters") << QStringList {u"éééééé"_s, u"abcd"_s, u"Café"_s};
    }

    // The widest texts a list keeps while it is loaded row by row are the
    // ones a pass over all its rows finds.
    void widestRowsWhileLoading()
    {
        QFETCH(QStringList, texts);
        Grid grid;
        fill(grid, u"A|B"_s, {});
        for (int i = 0; i < 60; ++i) {
            // Each row repeats its text 1 to 7 times, so widths vary across the 60 rows.
            const QByteArray text = texts[i % texts.size()].repeated(1 + i % 7).toUtf8();
            const QByteArrayView cells[] = {text, "x"};
            grid.AddRowUtf8(cells);
        }
        // widestRows gives the rows with the widest cells for the asked column range; front() is
        // column 0.
        const std::vector<int> kept = grid.gridModel().widestRows(0, 0).front();
        int widest = 0;
        for (int row = 1; row < grid.Rows(); ++row)
            widest = std::max(widest, grid.gridModel().cellWidthUnits(row, 0));
        // The list keeps GridModel::WidestRows rows, the first holding the widest cell a full pass
        // finds.
        QCOMPARE(int(kept.size()), int(platform::GridModel::WidestRows));
        QCOMPARE(grid.gridModel().cellWidthUnits(kept.front(), 0), widest);
        // A cell changed and changed back: the rows are read again.
        grid.setTextMatrix(1, 1, u"y"_s);
        grid.setTextMatrix(1, 1, u"x"_s);
        // Column 0's list is unchanged after the edit in column 1 and its undo.
        QCOMPARE(grid.gridModel().widestRows(0, 0).front(), kept);
    }

    void autoSizeFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("widest");
        const QString wide = u"a much longer text"_s;
        const QString wider = u"an even longer text than that one"_s;
        // Only append and set bring in the wider text; sort, insert and remove move the row that
        // holds the wide one.
        QTest::newRow("appended") << u"append"_s << wider;
        QTest::newRow("cell set") << u"set"_s << wider;
        QTest::newRow("sorted") << u"sort"_s << wide;
        QTest::newRow("row inserted above") << u"insert"_s << wide;
        QTest::newRow("row removed above") << u"remove"_s << wide;
    }

    // A list loaded row by row, then changed: the widest text after the
    // change sets the width, wherever it moved.
    void autoSizeFollowsChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, widest);
        const QString wider = u"an even longer text than that one"_s;
        Grid grid;
        fill(grid, u"A|X"_s, {});
        for (int i = 1; i <= 3000; ++i)
            grid.AddItem((i == 1500 ? u"a much longer text"_s : u"n%1"_s.arg(i % 10)) + u"\tx"_s);
        // The first AutoSize reads the whole column; the second must account for the change.
        grid.AutoSize(0, 0);
        if (change == u"append")
            grid.AddItem(wider);
        else if (change == u"set")
            grid.setTextMatrix(10, 0, wider);
        else if (change == u"sort")
            grid.Sort(0, Qt::DescendingOrder);
        else if (change == u"insert")
            grid.AddItem(u"n0"_s, 1);
        else if (change == u"remove")
            grid.RemoveItem(1);
        grid.AutoSize(0, 0);
        const int needed = grid.fontMetrics().horizontalAdvance(widest);
        QVERIFY2(grid.columnWidth(0) >= needed, qPrintable(QString::number(grid.columnWidth(0))));
        QVERIFY(grid.columnWidth(0) <= needed + 40);
    }

    void topRowAndShowCell()
    {
        Grid grid;
        fill(grid, u"A"_s, {});
        // Row i holds the text i, so TextMatrix(TopRow(), 0) shows which row is on top.
        for (int i = 1; i <= 100; ++i)
            grid.AddItem(QString::number(i));
        showGrid(grid, {300, 200});
        // A freshly shown grid has row 1 at the top.
        QCOMPARE(grid.TopRow(), 1);
        grid.setTopRow(20);
        QCOMPARE(grid.TopRow(), 20);
        QCOMPARE(grid.TextMatrix(grid.TopRow(), 0), u"20"_s);
        // ShowCell scrolls until the cell, view row 89, lies fully inside the viewport.
        grid.ShowCell(90, 0);
        const QRect cell = grid.visualRect(grid.model()->index(89, 0));
        QVERIFY(grid.viewport()->rect().contains(cell));
        grid.setTopRow(1);
        QCOMPARE(grid.TopRow(), 1);
        // A row of the last page goes to the top too (blank space below).
        grid.setTopRow(99);
        QCOMPARE(grid.TopRow(), 99);
        grid.setTopRow(100);
        QCOMPARE(grid.TopRow(), 100);
        // Hidden rows are skipped when counting the rows above.
        grid.setRowHeight(10, 1);
        // Rows 10 and 11 become hidden; setTopRow must still put row 30 itself on top.
        grid.setRowHeight(11, 1);
        grid.setTopRow(30);
        QCOMPARE(grid.TopRow(), 30);
        grid.setTopRow(1);
        QCOMPARE(grid.TopRow(), 1);
    }

    void saveLoadRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"FgMQ724.Ptmp"_s);
        Grid grid;
        // The fill text holds a backslash followed by t and a doubled backslash as literal
        // characters, while the setTextMatrix below puts a real CR, LF and tab in a cell; the file
        // must keep the two apart.
        fill(grid, u"RNo|名稱|備註"_s, {u"1|順發五金|tab\\t and \\\\ back"_s, u"2|益新樹脂|"_s, u"3|x|y"_s});
        grid.setTextMatrix(2, 2, u"line\r\nbreak\tand tab"_s);
        grid.setColWidth(1, 1234);
        grid.setColHidden(0, true);
        grid.setColAlignment(2, Qt::AlignRight);
        grid.setFixedAlignment(2, Qt::AlignHCenter);
        grid.setColData(1, u"RPT"_s);
        grid.setColFormat(2, u"#,##0"_s);
        grid.setColDataType(1, platform::DataType::VarWChar);
        grid.setColDataType(0, platform::DataType::Integer);
        grid.setRowData(1, 9);
        grid.setRowData(2, -1);
        grid.setRowHeight(2, 1);
        grid.setCellForeColor(0, 1, 0, 1, Qt::red);
        grid.setCellBackColor(3, 0, 3, 2, QColor(192, 255, 192));
        // Saves the cells, shape, column widths, hidden flags, alignments, column data, formats,
        // data types, row marks, row heights and cell colours, each checked on the copy below.
        QVERIFY(grid.saveGrid(path));

        Grid copy;
        // The copy starts with a different shape and cells, which the load replaces.
        fill(copy, u"other"_s, {u"old"_s});
        copy.setRow(1);
        QVERIFY(copy.loadGrid(path));
        QCOMPARE(cells(copy), cells(grid));
        QCOMPARE(copy.TextMatrix(2, 2), u"line\r\nbreak\tand tab"_s);
        QCOMPARE(copy.Rows(), 4);
        QCOMPARE(copy.Cols(), 3);
        QCOMPARE(copy.FixedRows(), 1);
        QCOMPARE(copy.ColWidth(1), 1234);
        QVERIFY(copy.ColHidden(0) && copy.isColumnHidden(0));
        QCOMPARE(copy.ColAlignment(2), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(copy.FixedAlignment(2), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(copy.ColData(1), u"RPT"_s);
        QCOMPARE(copy.ColFormat(2), u"#,##0"_s);
        QCOMPARE(copy.ColDataType(1), platform::DataType::VarWChar);
        QCOMPARE(copy.ColDataType(0), platform::DataType::Integer);
        QCOMPARE(marks(copy), marks(grid));
        QVERIFY(copy.RowHidden(2) && copy.isRowHidden(1));
        QCOMPARE(copy.CellForeColor(0, 1), QColor(Qt::red));
        QCOMPARE(copy.CellBackColor(3, 2), QColor(192, 255, 192));
        QVERIFY(!copy.CellBackColor(1, 2).isValid());
        // The copy had row 1 current before the load and keeps it.
        QCOMPARE(copy.Row(), 1); // the old current row still exists
    }

    void loadGridRefusesDamagedFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason"); // a pattern
        // Lines: head, shape, 2 columns, rows 0-3 (line 7 holds "3", "4"), end.
        QTest::newRow("missing file") << u"missing"_s << u"cannot be opened"_s;
        // An empty file and a changed first line both fail as not a grid file.
        QTest::newRow("empty file") << u"empty"_s << u"Not a grid file"_s;
        // Halving the file may cut inside or after a line, so either message is accepted.
        QTest::newRow("cut in the middle") << u"half"_s << u"damaged at line|cut short"_s;
        QTest::newRow("end line missing") << u"noEnd"_s << u"cut short after line 8"_s;
        QTest::newRow("a row missing") << u"dropRow"_s << u"damaged at line 7"_s;
        QTest::newRow("not a grid file") << u"magic"_s << u"Not a grid file"_s;
        QTest::newRow("bad escape") << u"escape"_s << u"damaged at line 7"_s;
        QTest::newRow("more cells than columns") << u"cells"_s << u"damaged at line 7"_s;
    }

    void loadGridRefusesDamagedFiles()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"grid.txt"_s);
        {
            Grid source;
            fill(source, u"A|B"_s, {u"1|2"_s, u"3|4"_s, u"5|6"_s});
            QVERIFY(source.saveGrid(path));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        QList<QByteArray> lines = bytes.split('\n');
        // Each case damages the bytes, or the line list, of a freshly saved file.
        if (damage == u"missing")
            QVERIFY(QFile::remove(path));
        else if (damage == u"empty")
            bytes.clear();
        else if (damage == u"half")
            bytes.truncate(bytes.size() / 2);
        else if (damage == u"noEnd")
            bytes = bytes.left(bytes.lastIndexOf("end\t"));
        else if (damage == u"dropRow") {
            // Removes the line of grid row 2, holding 3 and 4, so the rows no longer match the
            // shape.
            lines.removeAt(lines.indexOf(QByteArray("row\t2\t0\t-1\t3\t4")));
            bytes = lines.join('\n');
        } else if (damage == u"magic")
            bytes.replace("MQ724-GRID", "SOMETHING");
        else if (damage == u"escape")
            bytes.replace("\t3\t4", "\t3\\q\t4");
        else if (damage == u"cells")
            bytes.replace("\t3\t4", "\t3\t4\t5");
        if (damage != u"missing") {
            // Confirms that the saved file had more than three lines, unless the case emptied it.
            QVERIFY(bytes.isEmpty() || lines.size() > 3);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
        }

        // A grid with its own cells, mark and width, which a failed load must leave untouched.
        Grid grid;
        fill(grid, u"X|Y|Z"_s, {u"keep|me|here"_s});
        grid.setRowData(1, 9);
        grid.setColWidth(2, 900);
        QVERIFY(!grid.loadGrid(path));
        QCOMPARE(cells(grid), (QStringList {u"X|Y|Z"_s, u"keep|me|here"_s}));
        QCOMPARE(grid.RowData(1), 9);
        QCOMPARE(grid.ColWidth(2), 900);

        QFETCH(QString, reason);
        QString given;
        // This form also returns the reason, which must match the pattern and end with the file
        // path.
        QVERIFY(!grid.loadGrid(path, &given));
        QVERIFY2(given.contains(QRegularExpression(reason)) && given.endsWith(path), qPrintable(given));
    }

    void keys()
    {
        Grid grid;
        fill(grid, u"A"_s, {u"1"_s, u"2"_s, u"3"_s});
        showGrid(grid);
        grid.setRow(1);
        int enters = 0;
        // Return and Enter both emit enterPressed.
        connect(&grid, &Grid::enterPressed, &grid, [&] { ++enters; });
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Enter);
        QCOMPARE(enters, 2);

        QList<int> seen;
        // Every key press, modifier keys included, goes to keyPressed first; setting handled stops
        // the grid's own handling, here for Down only.
        connect(&grid, &Grid::keyPressed, &grid, [&](int key, Qt::KeyboardModifiers, bool* handled) {
            seen << key;
            *handled = key == Qt::Key_Down;
        });
        QTest::keyClick(&grid, Qt::Key_Down); // swallowed by the window
        QCOMPARE(grid.Row(), 1);
        // Ctrl+End, not swallowed, moves to the last row; the handler saw the Control press, then
        // End.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(seen, (QList<int> {Qt::Key_Down, Qt::Key_Control, Qt::Key_End}));
    }

    void editing_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failing"); // the handler after the edit fails with a box
        QTest::newRow("accepted") << 1 << u"新收件人"_s << true << false << u"新收件人"_s << false;
        // validateEdit trims the typed text, so padded input is stored as "padded".
        QTest::newRow("changed by the check")
            << 1 << u"  padded  "_s << true << false << u"padded"_s << false;
        // Empty input is refused, so the editor stays open and the cell keeps b.
        QTest::newRow("refused: stays in editing") << 1 << QString() << true << true << u"b"_s << false;
        // beforeEdit cancels column 0, so F2 opens no editor there.
        QTest::newRow("column that refuses editing") << 0 << u"x"_s << false << false << u"a"_s << false;
        // The box takes the focus from the editor while the handler runs: the
        // handler still runs once, and the editor closes after it.
        QTest::newRow("box after the edit") << 1 << u"新收件人"_s << true << false << u"b"_s << true;
    }

    void editing()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        QFETCH(bool, staysOpen);
        QFETCH(QString, stored);
        QFETCH(bool, failing);
        Grid grid;
        fill(grid, u"No|Name"_s, {u"a|b"_s});
        showGrid(grid);
        QList<QPair<int, int>> edited;
        // beforeEdit is connected twice: this handler cancels column 0, the later one records the
        // old text for the failing case.
        connect(&grid, &Grid::beforeEdit, &grid, [](int, int c, bool* cancel) { *cancel = c == 0; });
        // Trims the typed text and refuses an empty result.
        connect(&grid, &Grid::validateEdit, &grid, [](int, int, QString* text, bool* cancel) {
            *text = text->trimmed();
            *cancel = text->isEmpty();
        });
        QString before;
        connect(&grid, &Grid::beforeEdit, &grid, [&](int row, int c) { before = grid.TextMatrix(row, c); });
        // Records each finished edit; in the failing case it puts back the old text and shows a
        // real box.
        connect(&grid, &Grid::afterEdit, &grid, [&](int row, int c) {
            edited.append({row, c});
            if (failing) {
                grid.setTextMatrix(row, c, before);
                testenv::realBox(u"更新失敗"_s);
            }
        });

        // Not editable: F2 does nothing.
        grid.setRow(1);
        grid.setCol(col);
        // While the grid is not editable, F2 opens no editor.
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(!grid.IsEditing());

        grid.setEditable(true);
        QTest::keyClick(&grid, Qt::Key_F2);
        QCOMPARE(grid.IsEditing(), opens);
        if (!opens) {
            QCOMPARE(grid.TextMatrix(1, col), stored);
            return;
        }
        // The editor is a QLineEdit inside the viewport.
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits from the event queue
        QCOMPARE(grid.IsEditing(), staysOpen);
        QCOMPARE(grid.TextMatrix(1, col), stored);
        // afterEdit runs once for a committed edit and not at all while the editor stays open.
        QCOMPARE(edited.size(), staysOpen ? 0 : 1);
        if (!staysOpen)
            QCOMPARE(edited.first(), qMakePair(1, col));
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
