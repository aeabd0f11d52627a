#include "common/gui/GridText.h"
#include "common/gui/HeaderDrag.h"
#include "platform/gui/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Grid;
using testenv::dragTitle;
using testenv::dragWidth;
using testenv::fill;

namespace {

const QStringList SixRows = {u"1|a|x"_s, u"2|b|y"_s, u"3|c|z"_s, u"4|d|x"_s, u"5|e|y"_s, u"6|f|z"_s};

// A window with a box, the grid and a button, in that tab order.
struct Window
{
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    Grid* grid = new Grid(&window);
    QPushButton* after = new QPushButton(u"OK"_s, &window);

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        fill(*grid, u"No|Name|Code"_s, SixRows);
        window.resize(480, 360);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

// The keys of the grid and the column layout a user drags, on real widgets.
class TestGridKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tab and Shift+Tab leave the grid for the next and previous control,
    // whatever cell is current and whether or not its cells can be edited.
    void tabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("col");
        QTest::newRow("browsing, first column") << false << 0;
        QTest::newRow("browsing, middle column") << false << 1;
        QTest::newRow("editable, last column") << true << 2;
    }

    void tabLeavesTheGrid()
    {
        QFETCH(bool, editable);
        QFETCH(int, col);
        Window w;
        w.grid->setEditable(editable);
        w.grid->setRow(2);
        w.grid->setCol(col);
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.after);
        QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.grid);
        QTest::keyClick(w.grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.before);
        // The current cell stays where it was.
        QCOMPARE(w.grid->Row(), 2);
        QCOMPARE(w.grid->Col(), col);
        QVERIFY(!w.grid->IsEditing());
    }

    // What a window's Enter asks for: the next cell, the next row after the
    // last column; hidden columns are passed by.
    void moveToNextCell()
    {
        Grid grid;
        fill(grid, u"No|Name|Code"_s, SixRows);
        grid.setColHidden(1, true);
        grid.setRow(1);
        grid.setCol(0);
        QSignalSpy changes(&grid, &Grid::rowColChanged);
        grid.moveToNextCell();
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 2);
        grid.moveToNextCell();
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 0);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(grid.SelectedRows(), QList<int> {2});
    }

    // Space marks the current row or takes its mark away, the other marks
    // staying; Ctrl with the arrows moves without touching them. A grid that
    // picks one row, or none, keeps Space for itself.
    void spaceTogglesTheCurrentRow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("extended") << int(QAbstractItemView::ExtendedSelection) << false
                                  << QList<int> {2, 4, 5};
        QTest::newRow("extended, cells editable")
            << int(QAbstractItemView::ExtendedSelection) << true << QList<int> {2, 4, 5};
        QTest::newRow("multi") << int(QAbstractItemView::MultiSelection) << false << QList<int> {2, 4, 5};
        QTest::newRow("single") << int(QAbstractItemView::SingleSelection) << false << QList<int> {1};
    }

    void spaceTogglesTheCurrentRow()
    {
        QFETCH(int, mode);
        QFETCH(bool, editable);
        QFETCH(QList<int>, expected);
        Window w;
        Grid* grid = w.grid;
        grid->setSelectionMode(QAbstractItemView::SelectionMode(mode));
        grid->setEditable(editable);
        grid->setRow(1);
        grid->setFocus();
        QCOMPARE(grid->SelectedRows(), QList<int> {1});
        auto key = [grid](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(grid, k, m); };
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Space); // 2 on
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Space); // 4 on
        key(Qt::Key_Down, Qt::ControlModifier);
        key(Qt::Key_Space); // 5 on
        key(Qt::Key_Space); // 5 off
        key(Qt::Key_Space); // 5 on again
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Up, Qt::ControlModifier);
        key(Qt::Key_Space); // 1 off
        if (mode != QAbstractItemView::SingleSelection)
            QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->SelectedRows(), expected);
        QVERIFY(!grid->IsEditing());
        for (int row = 1; row < grid->Rows(); ++row)
            QCOMPARE(grid->TextMatrix(row, 1).contains(u' '), false);
    }

    // Emptying the grid ends the order its title shows: the rows that come
    // next come in the order they are given.
    void emptiedGridShowsNoSortOrder()
    {
        Grid grid;
        fill(grid, u"No|Name|Code"_s, SixRows);
        grid.Sort(2, Qt::DescendingOrder);
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 2);
        grid.setRows(3); // fewer rows keep their order
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 2);
        grid.setRows(grid.FixedRows());
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), -1);
        for (const QString& row : SixRows)
            grid.AddItem(QString(row).replace(u'|', u'\t'));
        QCOMPARE(grid.TextMatrix(1, 0), u"1"_s);
        // A title click then sorts ascending first, as on a fresh grid.
        QHeaderView* header = grid.horizontalHeader();
        grid.resize(480, 320);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint at(
            header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(grid.TextMatrix(1, 2), u"x"_s);
    }

    // A width the user drags is the user's: it is told once the mouse is let
    // go, AutoSize passes it by, printing reads it; a width the program sets
    // is not the user's.
    void draggedWidthIsTheUsers_data()
    {
        QTest::addColumn<bool>("userLayout");
        QTest::newRow("layout kept") << true;
        QTest::newRow("layout not kept") << false;
    }

    void draggedWidthIsTheUsers()
    {
        QFETCH(bool, userLayout);
        Window w;
        Grid* grid = w.grid;
        grid->setUserLayout(userLayout);
        grid->AutoSize(0, 2);
        const int ownWidth = grid->columnWidth(1);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QSignalSpy changed(grid, &Grid::userLayoutChanged);
        grid->setColWidth(1, 1500);
        QVERIFY(!grid->ColUserSized(1));
        const int before = grid->columnWidth(1);
        dragWidth(*grid, 1, 60);
        QCOMPARE(grid->columnWidth(1), before + 60);
        QCOMPARE(grid->ColWidth(1), (before + 60) * 15);
        QCOMPARE(grid->gridModel().colWidth(1), (before + 60) * 15);
        QCOMPARE(changed.size(), userLayout ? 1 : 0);
        QCOMPARE(grid->ColUserSized(1), userLayout);
        QVERIFY(!grid->ColUserSized(0));
        grid->AutoSize(0, 2);
        QCOMPARE(grid->columnWidth(1) == before + 60, userLayout);

        // Hiding and showing a column is no drag.
        grid->setColHidden(2, true);
        grid->setColHidden(2, false);
        QVERIFY(!grid->ColUserSized(2));
        QCOMPARE(changed.size(), userLayout ? 1 : 0);

        if (userLayout) {
            grid->clearUserLayout();
            QVERIFY(!grid->ColUserSized(1));
            grid->AutoSize(0, 2);
            QCOMPARE(grid->columnWidth(1), ownWidth);
        }
    }

    // A title dragged onto another place moves the column there; the order
    // stays through a new list (model reset) and is told once.
    void draggedTitleMovesTheColumn()
    {
        Window w;
        Grid* grid = w.grid;
        grid->setUserLayout(true);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QSignalSpy changed(grid, &Grid::userLayoutChanged);
        dragTitle(*grid, 2, 0);
        QCOMPARE(grid->ColOrder(), (QList<int> {2, 0, 1}));
        QCOMPARE(changed.size(), 1);
        // The cells keep their column numbers.
        QCOMPARE(grid->TextMatrix(1, 2), u"x"_s);

        grid->setRedraw(false);
        grid->setRows(1);
        grid->setCols(3);
        grid->AddItem(u"7\tg\tq"_s);
        grid->setRedraw(true);
        QCOMPARE(grid->ColOrder(), (QList<int> {2, 0, 1}));

        // Another number of columns is another list: its own order.
        grid->setCols(4);
        QCOMPARE(grid->ColOrder(), (QList<int> {0, 1, 2, 3}));
        QCOMPARE(changed.size(), 1);
    }

    // Orders set by the window: each column once, or nothing changes.
    void setColOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("reversed") << QList<int> {2, 1, 0} << QList<int> {2, 1, 0};
        QTest::newRow("own order") << QList<int> {0, 1, 2} << QList<int> {0, 1, 2};
        QTest::newRow("a column twice") << QList<int> {0, 0, 1} << QList<int> {0, 1, 2};
        QTest::newRow("a column missing") << QList<int> {2, 1} << QList<int> {0, 1, 2};
        QTest::newRow("no such column") << QList<int> {0, 1, 3} << QList<int> {0, 1, 2};
        QTest::newRow("negative") << QList<int> {-1, 0, 1} << QList<int> {0, 1, 2};
    }

    void setColOrder()
    {
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, expected);
        Grid grid;
        fill(grid, u"No|Name|Code"_s, SixRows);
        grid.setUserLayout(true);
        grid.setColOrder(order);
        QCOMPARE(grid.ColOrder(), expected);
        grid.clearUserLayout();
        QCOMPARE(grid.ColOrder(), (QList<int> {0, 1, 2}));
    }
};

QTEST_MAIN(TestGridKeys)
#include "tst_gridkeys.moc"
