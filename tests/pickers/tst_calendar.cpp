/*
 * Drives the date-picker dialog with real mouse, key and wheel events, checks its grid, labels and
 * picked text, and calls the weekend procedures directly. Most tests arm a modal hook with
 * whileOpen, call PickDate, and let the hook check and operate the dialog while it is up; the
 * return value and DATEPICKED are checked once PickDate is back. The dialog is reached through one
 * instance() reference, so what a pick leaves behind, such as the month last looked at or the date
 * last picked, carries into the next call. openingMonth and secondPickOpensOnTheLastMonth depend
 * on that. gGlobal is copied before each test and put back after it, so date-format changes stay
 * inside one test.
 */
#include "common/TestEnv.h"
#include "pickers/bmKESO.h"
#include "pickers/frmFgDate.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

using namespace Qt::StringLiterals;

// The month calendar on real widgets, and the weekend procedures.
class TestCalendar : public QObject
{
    Q_OBJECT

private:
    // Set up once for the whole run; the test case stops if setUp fails.
    testenv::Environment m_env;
    // Copy of gGlobal taken by init and written back by cleanup.
    GlobalSettings m_saved;

    // Ways of leaving the dialog without a pick. The data tables store them as int, and
    // leavingWithoutAPick switches on that int.
    enum Action { ExitButton, EscKey, CloseBox, HeaderClick, EmptyCellClick };
    // Ways of paging months. moveMonth takes the count's sign as the direction.
    enum Move { Button, PageKey, Wheel };

    static frmFgDate& cal() { return frmFgDate::instance(); }
    // Grid coordinates count the fixed title row as row 0, so the first week row is row 1.
    static platform::Grid& grid() { return *cal().fgCal(); }

    // Runs body while the calendar is open, until the scope ends; closes it
    // afterwards should the body have failed before it did.
    [[nodiscard]] static platform::ModalHookScope whileOpen(std::function<void()> body)
    {
        return platform::ModalHookScope([body](QDialog& d) {
            body();
            if (d.isVisible())
                d.hide();
        });
    }

    static QPoint cellCentre(int row, int col)
    {
        // The model has no row for the title, so grid row r is model row r - 1. For example, the
        // first week row (grid row 1) is model row 0.
        return grid().visualRect(grid().model()->index(row - 1, col)).center();
    }

    static void clickCell(int row, int col)
    {
        // Clicks the cell's centre on the viewport, the way a user would, not by setting Row and
        // Col.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(row, col));
    }

    // The grid cell showing the day, or (-1, -1).
    static QPoint cellOfDay(int day)
    {
        // Starts at row 1 to skip the title row, whose weekday names never match. The first
        // matching cell wins.
        for (int row = 1; row < grid().Rows(); ++row) {
            for (int col = 0; col < grid().Cols(); ++col) {
                // Day cells hold a leading space before the number, so day 5 is " 5". Blank cells
                // never match.
                if (grid().TextMatrix(row, col) == u' ' + QString::number(day))
                    return {col, row};
            }
        }
        // The point is (column, row), so callers read y as the row and x as the column.
        return {-1, -1};
    }

    static void turnWheel(int notches)
    {
        QWidget* viewport = grid().viewport();
        const QPointF pos = viewport->rect().center();
        // 120 is one standard wheel notch in Qt's angle delta. A positive count turns the wheel
        // away from the user.
        QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the viewport, so no cursor position or focus is needed.
        QApplication::sendEvent(viewport, &event);
    }

    static void moveMonth(Move how, int months)
    {
        // Repeats single steps, so -3 becomes three backward steps and 0 does nothing.
        for (int i = 0; i < std::abs(months); ++i) {
            switch (how) {
            case Button:
                QTest::mouseClick(months > 0 ? cal().imgNext() : cal().imgPrev(), Qt::LeftButton);
                break;
            case PageKey:
                QTest::keyClick(&grid(), months > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
                break;
            case Wheel:
                // A forward month is one notch toward the user (negative delta), and a backward
                // month is one notch away.
                turnWheel(months > 0 ? -1 : 1);
                break;
            }
        }
    }

private Q_SLOTS:
    // Every later test needs the environment, so a failure here stops the run.
    void initTestCase() { QVERIFY(m_env.setUp()); }

    void init() { m_saved = gGlobal; }

    void cleanup() { gGlobal = m_saved; }

    // Releases kept windows once at the end, not after each test, so the one calendar instance
    // survives between tests.
    void cleanupTestCase() { ReleaseKeptWindows(); }

    void firstUseShowsTodaysMonth()
    {
        // Drops any earlier instance, so instance() builds a new one whose first state can be
        // checked without calling PickDate.
        frmFgDate::release();
        const QDate today = QDate::currentDate();
        QCOMPARE(cal().windowTitle(), u"選取日期"_s);
        QCOMPARE(cal().fvMonth(), today.toString(u"yyyy/MM"_s));
        QCOMPARE(cal().lblDate()->text(), DBDateDisp(today));
        const QPoint cell = cellOfDay(today.day());
        // The current cell lands on today, found by its text and not worked out.
        QCOMPARE(grid().Row(), cell.y());
        QCOMPARE(grid().Col(), cell.x());
    }

    void monthLayout_data()
    {
        QTest::addColumn<QDate>("date");
        // Column 0 is Sunday, as the header row checked below shows.
        QTest::addColumn<int>("firstCol"); // column of day 1
        // Grid row that holds the last day of the month.
        QTest::addColumn<int>("weekRows");
        // Number of rows the viewport height is split into. February 2015 spans only four rows but
        // is still split into five.
        QTest::addColumn<int>("share");
        QTest::addColumn<QString>("title");
        QTest::newRow("2016/07, Friday first, six rows")
            << QDate(2016, 7, 5) << 5 << 6 << 6 << u"2016年 7月"_s;
        QTest::newRow("2016/10, 31 days from a Saturday")
            << QDate(2016, 10, 31) << 6 << 6 << 6 << u"2016年 10月"_s;
        QTest::newRow("2015/02, 28 days from a Sunday")
            << QDate(2015, 2, 1) << 0 << 4 << 5 << u"2015年 2月"_s;
        QTest::newRow("2016/02, leap year, five rows")
            << QDate(2016, 2, 29) << 1 << 5 << 5 << u"2016年 2月"_s;
        QTest::newRow("2016/05, 31 days from a Sunday")
            << QDate(2016, 5, 15) << 0 << 5 << 5 << u"2016年 5月"_s;
    }

    void monthLayout()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstCol);
        QFETCH(int, weekRows);
        QFETCH(int, share);
        QFETCH(QString, title);
        platform::ScriptedInteraction ui;
        // Set inside the hook to prove the hook really ran. Without it, a hook that never fired
        // would pass unseen.
        bool seen = false;
        const auto open = whileOpen([&] {
            seen = true;
            const platform::Grid& g = grid();
            QCOMPARE(g.Rows(), 7);
            QCOMPARE(g.Cols(), 7);
            QCOMPARE(g.FixedRows(), 1);
            const QStringList header {
                u"週日"_s, u"週一"_s, u"週二"_s, u"週三"_s, u"週四"_s, u"週五"_s, u"週六"_s};
            for (int col = 0; col < 7; ++col) {
                QCOMPARE(g.TextMatrix(0, col), header[col]);
                QCOMPARE(int(g.ColAlignment(col) & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
            }
            const int days = date.daysInMonth();
            for (int row = 1; row <= 6; ++row) {
                for (int col = 0; col < 7; ++col) {
                    // Day number expected in a cell. With firstCol 5, row 1 column 4 gives 0
                    // (blank) and row 1 column 5 gives 1. The 31st gives (6-1)*7 + 0 - 5 + 1 = 31
                    // at row 6, column 0.
                    const int day = (row - 1) * 7 + col - firstCol + 1;
                    const QString expected
                        = day >= 1 && day <= days ? u' ' + QString::number(day) : QString();
                    QCOMPARE(g.TextMatrix(row, col), expected);
                }
            }
            // The last day's row must equal weekRows, which catches a layout shifted by a week.
            QCOMPARE(cellOfDay(days).y(), weekRows);

            QCOMPARE(cal().Label1()->text(), title);
            QCOMPARE(cal().lblDate()->text(), DBDateDisp(date));
            QCOMPARE(cal().fvMonth(), date.toString(u"yyyy/MM"_s));
            const QPoint cell = cellOfDay(date.day());
            QCOMPARE(g.Row(), cell.y());
            QCOMPARE(g.Col(), cell.x());
            QVERIFY(g.selectionModel()->isSelected(g.model()->index(cell.y() - 1, cell.x())));
            // Exactly one cell is selected: the opening date. Multi-cell selections fail.
            QCOMPARE(g.selectionModel()->selectedIndexes().size(), 1);

            // The shares fill the visible area below the title row.
            const int area = g.viewport()->height();
            const int width = g.viewport()->width();
            for (int col = 0; col < 7; ++col) {
                // ColWidth is in units of fifteen per pixel, so each of the 7 columns gets width /
                // 7 whole pixels times 15.
                QCOMPARE(g.ColWidth(col), width / 7 * 15);
            }
            const int height = g.RowHeight(1);
            QVERIFY(height > 0);
            for (int row = 2; row <= 6; ++row)
                QCOMPARE(g.RowHeight(row), height);
            // The row height, in the same units, is the viewport height split into share parts,
            // short by less than one pixel (15 units). The two bounds together pin it down.
            QVERIFY(share * height <= area * 15);
            QVERIFY(share * (height + 15) > area * 15);
            // Every week row of the month is in sight.
            const int lastShown = g.rowViewportPosition(weekRows - 1) + g.rowHeight(weekRows - 1);
            QVERIFY(lastShown <= area);
            // Escape ends the dialog without a pick, so PickDate must return false.
            QTest::keyClick(&cal(), Qt::Key_Escape);
        });
        // The hook runs when the dialog opens, so every check above happens inside this call.
        QVERIFY(!cal().PickDate(date));
        QVERIFY(seen);
        // The calendar recorded no message box through the scripted interaction.
        QVERIFY(ui.boxes.isEmpty());
    }

    void pickDay_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QString>("shown");
        QTest::newRow("YYYY/MM/DD click") << u"YYYY/MM/DD"_s << u"/"_s << false << u"2016/07/05"_s;
        QTest::newRow("YYYY/MM/DD keys") << u"YYYY/MM/DD"_s << u"/"_s << true << u"2016/07/05"_s;
        // CC writes the ROC year, so 2016 shows as 105.
        QTest::newRow("CC/MM/DD click") << u"CC/MM/DD"_s << u"/"_s << false << u"105/07/05"_s;
        // DateSep replaces the slash between every part.
        QTest::newRow("CC/MM/DD with '-'") << u"CC/MM/DD"_s << u"-"_s << false << u"105-07-05"_s;
        QTest::newRow("YY/MM/DD keys") << u"YY/MM/DD"_s << u"/"_s << true << u"16/07/05"_s;
    }

    void pickDay()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, sep);
        QFETCH(bool, keyboard);
        QFETCH(QString, shown);
        // Both settings are restored by cleanup after the test.
        gGlobal.Calendar = calendar;
        gGlobal.DateSep = sep;
        platform::ScriptedInteraction ui;
        const auto open = whileOpen([&] {
            QCOMPARE(cal().fvMonth(), u"2016/07"_s);
            if (keyboard) {
                // From the 20th (a Wednesday) two weeks up and one day left.
                QCOMPARE(grid().TextMatrix(grid().Row(), grid().Col()), u" 20"_s);
                QTest::keyClick(&grid(), Qt::Key_Up);
                QTest::keyClick(&grid(), Qt::Key_Up);
                QTest::keyClick(&grid(), Qt::Key_Left);
                // Return picks the current cell, just as a click on a day does.
                QTest::keyClick(&grid(), Qt::Key_Return);
            } else {
                const QPoint cell = cellOfDay(5);
                clickCell(cell.y(), cell.x());
            }
            // A pick hides the dialog by itself, before the hook's fallback hide.
            QVERIFY(!cal().isVisible());
        });
        QVERIFY(cal().PickDate(QDate(2016, 7, 20)));
        QCOMPARE(cal().DATEPICKED(), shown);
        // After the pick, the date label shows the same formatted text as DATEPICKED.
        QCOMPARE(cal().lblDate()->text(), shown);
        QVERIFY(ui.boxes.isEmpty());
    }

    void leavingWithoutAPick_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("離開") << int(ExitButton);
        QTest::newRow("Esc") << int(EscKey);
        QTest::newRow("close box") << int(CloseBox);
        QTest::newRow("title row click, then 離開") << int(HeaderClick);
        QTest::newRow("empty cell click, then 離開") << int(EmptyCellClick);
    }

    void leavingWithoutAPick()
    {
        QFETCH(int, action);
        platform::ScriptedInteraction ui;
        // A first real pick (9 July 2016) gives DATEPICKED a value that the leaving actions below
        // must not touch.
        const auto pick = whileOpen([] { clickCell(cellOfDay(9).y(), cellOfDay(9).x()); });
        QVERIFY(cal().PickDate(QDate(2016, 7, 1)));
        QCOMPARE(cal().DATEPICKED(), u"2016/07/09"_s);

        const auto leave = whileOpen([action] {
            switch (action) {
            case ExitButton:
                // The & marks Z as the button's mnemonic key.
                QCOMPARE(cal().cmdExit()->text(), u"&Z離開"_s);
                QTest::mouseClick(cal().cmdExit(), Qt::LeftButton);
                break;
            case EscKey:
                QTest::keyClick(&grid(), Qt::Key_Escape);
                break;
            case CloseBox:
                // close() stands in for the title-bar close box.
                cal().close();
                break;
            case HeaderClick:
            case EmptyCellClick: {
                if (action == HeaderClick) {
                    QHeaderView* header = grid().horizontalHeader();
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
                } else {
                    QCOMPARE(grid().TextMatrix(1, 1), QString()); // 2016/03 begins on a Tuesday
                    clickCell(1, 1);
                }
                // A click on the header or on a blank cell neither picks nor closes. The label
                // keeps the opening date.
                QVERIFY(cal().isVisible());
                QCOMPARE(cal().lblDate()->text(), u"2016/03/31"_s);
                QCOMPARE(grid().TextMatrix(0, 3), u"週三"_s);
                // The dialog is still open, so the exit button has to end it.
                QTest::mouseClick(cal().cmdExit(), Qt::LeftButton);
                break;
            }
            }
            QVERIFY(!cal().isVisible());
        });
        // Every way of leaving returns false, and the earlier pick stays as it was.
        QVERIFY(!cal().PickDate(QDate(2016, 3, 31)));
        QCOMPARE(cal().DATEPICKED(), u"2016/07/09"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    void monthNavigation_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("how");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("next from 31 January, leap year")
            << u"YYYY/MM/DD"_s << QDate(2016, 1, 31) << 1 << int(Button) << QDate(2016, 2, 29);
        QTest::newRow("next from 31 January")
            << u"YYYY/MM/DD"_s << QDate(2015, 1, 31) << 1 << int(Button) << QDate(2015, 2, 28);
        QTest::newRow("previous from 31 March")
            << u"YYYY/MM/DD"_s << QDate(2016, 3, 31) << -1 << int(Button) << QDate(2016, 2, 29);
        QTest::newRow("previous from 31 March, ROC years")
            << u"CC/MM/DD"_s << QDate(2015, 3, 31) << -1 << int(Button) << QDate(2015, 2, 28);
        QTest::newRow("over the year end")
            << u"YY/MM/DD"_s << QDate(2016, 12, 15) << 1 << int(PageKey) << QDate(2017, 1, 15);
        QTest::newRow("back over the year start")
            << u"YYYY/MM/DD"_s << QDate(2016, 1, 15) << -1 << int(PageKey) << QDate(2015, 12, 15);
        QTest::newRow("31st kept where the month has it")
            << u"YYYY/MM/DD"_s << QDate(2016, 7, 31) << 1 << int(Wheel) << QDate(2016, 8, 31);
        QTest::newRow("three months back by wheel, display without separators")
            << u"CCMMDD"_s << QDate(2016, 7, 31) << -3 << int(Wheel) << QDate(2016, 4, 30);
    }

    void monthNavigation()
    {
        QFETCH(QString, calendar);
        QFETCH(QDate, start);
        QFETCH(int, months);
        QFETCH(int, how);
        QFETCH(QDate, shown);
        gGlobal.Calendar = calendar;
        platform::ScriptedInteraction ui;
        const auto open = whileOpen([&] {
            QCOMPARE(cal().lblDate()->text(), DBDateDisp(start));
            // Move(how) turns the stored int back into the enum.
            moveMonth(Move(how), months);
            QCOMPARE(cal().lblDate()->text(), DBDateDisp(shown));
            QCOMPARE(cal().fvMonth(), shown.toString(u"yyyy/MM"_s));
            QCOMPARE(cal().Label1()->text(),
                QString::number(shown.year()) + u"年 "_s + QString::number(shown.month()) + u"月"_s);
            // The current cell follows the clamped day, not the starting day.
            QCOMPARE(grid().TextMatrix(grid().Row(), grid().Col()), u' ' + QString::number(shown.day()));
            QTest::keyClick(&grid(), Qt::Key_Escape);
        });
        QVERIFY(!cal().PickDate(start));
        QVERIFY(ui.boxes.isEmpty());
    }

    void openingMonth_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QVariant>("pvDate");
        QTest::addColumn<QString>("month");
        const QString ad = u"YYYY/MM/DD"_s;
        const QString today = QDate::currentDate().toString(u"yyyy/MM"_s);
        // A null value opens on the month the user paged to last (September, set up below), even
        // though nothing was picked.
        QTest::newRow("no date: the month looked at last") << ad << QVariant() << u"2016/09"_s;
        QTest::newRow("a date") << ad << QVariant(QDate(2014, 11, 3)) << u"2014/11"_s;
        // Stored text that carries a time still gives its month.
        QTest::newRow("a stored date text") << ad << QVariant(u"2013/05/06 10:00:00"_s) << u"2013/05"_s;
        // Under CC format, year 101 is read as an ROC year, which is 2012.
        QTest::newRow("a date as shown in ROC years")
            << u"CC/MM/DD"_s << QVariant(u"101/08/09"_s) << u"2012/08"_s;
        // Text that is not a date, and empty text, fall back to today's month.
        QTest::newRow("not a date: today") << ad << QVariant(u"abc"_s) << today;
        QTest::newRow("empty text: today") << ad << QVariant(QString()) << today;
    }

    void openingMonth()
    {
        QFETCH(QString, calendar);
        QFETCH(QVariant, pvDate);
        QFETCH(QString, month);
        gGlobal.Calendar = calendar;
        // The user pages from July to September and leaves.
        const auto pageAway = whileOpen([] {
            // Two clicks on the next button go from July to September. Escape then leaves without
            // a pick, so only the month last looked at changes.
            moveMonth(Button, 2);
            QTest::keyClick(&grid(), Qt::Key_Escape);
        });
        QVERIFY(!cal().PickDate(QDate(2016, 7, 5)));

        QString opened;
        const auto reopen = whileOpen([&] {
            opened = cal().fvMonth();
            // Every month has a 12th, so this cell is found whatever month the dialog opens on.
            const QPoint cell = cellOfDay(12);
            clickCell(cell.y(), cell.x());
        });
        QVERIFY(cal().PickDate(pvDate));
        QCOMPARE(opened, month);
        // DBDateDisp formats the expected text in the active calendar format, so the ROC row
        // compares in ROC years.
        QCOMPARE(cal().DATEPICKED(), DBDateDisp(QString(month + u"/12"_s)));
    }

    void secondPickOpensOnTheLastMonth()
    {
        const auto pick = whileOpen([] {
            // The dialog opens on March 2016, and one step back shows February, where the 28th is
            // clicked.
            moveMonth(Button, -1);
            const QPoint cell = cellOfDay(28);
            clickCell(cell.y(), cell.x());
        });
        QVERIFY(cal().PickDate(QDate(2016, 3, 10)));
        QCOMPARE(cal().DATEPICKED(), u"2016/02/28"_s);

        QString opened;
        QString selected;
        const auto reopen = whileOpen([&] {
            opened = cal().lblDate()->text();
            selected = grid().TextMatrix(grid().Row(), grid().Col());
            QTest::keyClick(&grid(), Qt::Key_Escape);
        });
        // Called with no date, the dialog opens on the last picked date and selects its cell.
        QVERIFY(!cal().PickDate());
        QCOMPARE(opened, u"2016/02/28"_s);
        QCOMPARE(selected, u" 28"_s);
        // Escape leaves the earlier pick in DATEPICKED.
        QCOMPARE(cal().DATEPICKED(), u"2016/02/28"_s);
    }

    void calendarLook()
    {
        const QDate today = QDate::currentDate();
        // Fills the grid directly, without opening the dialog, so its colours can be read.
        cal().DoCalendar(today);
        const platform::Grid& g = grid();
        const QPoint mark = cellOfDay(today.day());
        // Today's cell must have its own background, unlike every other cell, weekend cells
        // included.
        const QColor todayBack = g.CellBackColor(mark.y(), mark.x());
        QVERIFY(todayBack.isValid());
        QColor weekendBack;
        for (int row = 1; row <= 6; ++row) {
            for (int col = 0; col < 7; ++col) {
                if (QPoint(col, row) == mark)
                    continue;
                const QColor back = g.CellBackColor(row, col);
                QVERIFY(back != todayBack);
                const bool weekend = col == 0 || col == 6;
                // Only the Sunday and Saturday columns carry a background and a foreground colour.
                // Weekday cells other than today have neither.
                QCOMPARE(back.isValid(), weekend);
                QCOMPARE(g.CellForeColor(row, col).isValid(), weekend);
                if (weekend && !weekendBack.isValid())
                    weekendBack = back;
                // All weekend backgrounds match the first one seen.
                if (weekend)
                    QCOMPARE(back, weekendBack);
            }
        }
        QVERIFY(g.CellForeColor(0, 0).isValid());
        // The Sunday and Saturday titles share one text colour. The Wednesday title has none.
        QCOMPARE(g.CellForeColor(0, 0), g.CellForeColor(0, 6));
        QVERIFY(!g.CellForeColor(0, 3).isValid());
        QVERIFY(g.FontSize() >= 12);

        // Another month has no day marked as today.
        cal().DoCalendar(today.addMonths(1));
        for (int row = 1; row <= 6; ++row) {
            for (int col = 1; col <= 5; ++col)
                QVERIFY(!g.CellBackColor(row, col).isValid());
        }
    }

    void isHoliday_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("weekend");
        QTest::newRow("Saturday text") << QVariant(u"2016/07/09"_s) << true;
        QTest::newRow("Sunday text") << QVariant(u"2016/07/10"_s) << true;
        QTest::newRow("Monday text") << QVariant(u"2016/07/11"_s) << false;
        QTest::newRow("Friday text") << QVariant(u"2016/07/15"_s) << false;
        QTest::newRow("Saturday date") << QVariant(QDate(2015, 2, 28)) << true;
        QTest::newRow("Sunday stamp") << QVariant(QDateTime(QDate(2016, 10, 2), QTime(23, 59))) << true;
        // Dash-separated text with a time is also read as a date. 13 July 2016 is a Wednesday.
        QTest::newRow("Wednesday stamp text") << QVariant(u"2016-07-13 08:00:00"_s) << false;
        QTest::newRow("not a date") << QVariant(u"abc"_s) << false;
        // 30 February does not exist, so it counts as no date and is not a weekend day.
        QTest::newRow("impossible date") << QVariant(u"2016/02/30"_s) << false;
        QTest::newRow("empty text") << QVariant(QString()) << false;
        QTest::newRow("null") << QVariant() << false;
        // A plain number is not read as a date.
        QTest::newRow("number") << QVariant(42) << false;
    }

    void isHoliday()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, weekend);
        QCOMPARE(bmKESO_IsHoliday(value), weekend);
    }

    void weekendRows_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QStringList>("dates");
        // Any other value is the one grid row to colour.
        QTest::addColumn<int>("row"); // -1: every data row
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QList<int>>("expected"); // per row: 1 weekend, 0 weekday, -1 left as it was
        // Rows 1 to 5 hold Saturday, Monday, text that is not a date, Sunday, and empty text.
        const QStringList ad {u"2016/07/09"_s, u"2016/07/11"_s, u"abc"_s, u"2016/07/10"_s, QString()};
        const QStringList roc {u"105/07/09"_s, u"105/07/11"_s, u"abc"_s, u"105/07/10"_s, QString()};
        QTest::newRow("every row, Gregorian")
            << u"YYYY/MM/DD"_s << ad << -1 << QColor(Qt::red) << QList<int> {1, 0, -1, 1, -1};
        QTest::newRow("every row, ROC years, own colour")
            << u"CC/MM/DD"_s << roc << -1 << QColor(Qt::magenta) << QList<int> {1, 0, -1, 1, -1};
        // Gregorian texts are still recognised when the calendar format is CC.
        QTest::newRow("stored texts under ROC years")
            << u"CC/MM/DD"_s << ad << -1 << QColor(Qt::red) << QList<int> {1, 0, -1, 1, -1};
        QTest::newRow("one weekend row")
            << u"YYYY/MM/DD"_s << ad << 4 << QColor(Qt::red) << QList<int> {-1, -1, -1, 1, -1};
        QTest::newRow("one weekday row")
            << u"CC/MM/DD"_s << roc << 2 << QColor(Qt::red) << QList<int> {-1, 0, -1, -1, -1};
    }

    void weekendRows()
    {
        QFETCH(QString, calendar);
        QFETCH(QStringList, dates);
        QFETCH(int, row);
        QFETCH(QColor, color);
        QFETCH(QList<int>, expected);
        gGlobal.Calendar = calendar;
        platform::Grid g;
        g.setCols(3);
        g.setFixedRows(1);
        g.setFixedCols(1);
        // Leaves only the title row, so the first AddItem lands on row 1.
        g.setRows(1);
        for (const QString& date : dates)
            g.AddItem(u"1\tx\t"_s + date);
        const QColor before(Qt::blue);
        // Paints every data cell blue first, so that rows left unchanged can be told apart from
        // cleared ones.
        g.setCellForeColor(1, 0, g.Rows() - 1, 2, before);

        // Column 2 holds the dates. A row of -1 means every data row.
        QVERIFY(bmKESO_HL_FG_Date(g, 2, row, color));
        for (int r = 1; r < g.Rows(); ++r) {
            const int kind = expected[r - 1];
            // 1 means weekend, in the given colour. 0 means weekday, colour cleared to an invalid
            // QColor. -1 means the cell is still blue.
            const QColor wanted = kind == 1 ? color : kind == 0 ? QColor() : before;
            QCOMPARE(g.CellForeColor(r, 0), before); // the fixed column stays
            QCOMPARE(g.CellForeColor(r, 1), wanted);
            QCOMPARE(g.CellForeColor(r, 2), wanted);
        }
    }
};

// Builds the QApplication and runs the slots in declaration order. The moc include after it is
// needed because Q_OBJECT sits in this .cpp.
QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
