/*
 * Drives the consignment list window fmHCTList as a user would, against a real database set up by
 * SupplierFixture. Before each test, init reseeds HCTList with four known rows; withWindow then
 * opens the window through ShowForm and runs the test's steps inside a modal hook before clicking
 * cmdExit. The window edits only the list it opens with, today's rows, so editing tests first move
 * a row to today's date. Database failures are staged with a refusing trigger, a dropped table or,
 * on PostgreSQL only, DatabaseAway. Each test that changes parameters, triggers or layout settings
 * puts them back.
 */
#include "app/Global.h"
#include "common/gui/SupplierFixture.h"
#include "data/Connection.h"
#include "data/Params.h"
#include "hct/fdHCTList.h"
#include "hct/fmHCTList.h"
#include "pickers/frmFgDate.h"
#include "pickers/frmSure.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "util/DateFormats.h"
#include "util/SqlText.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <optional>

using namespace Qt::StringLiterals;

// The consignment list window driven as a user would, on a real database.
class TestHCTList : public QObject
{
    Q_OBJECT

private:
    // Database and login fixture; its suite is also what DatabaseAway takes down.
    SupplierFixture m_fx;
    // The started main window, kept until cleanupTestCase releases it before ReleaseKeptWindows.
    Started m_started;

    // Cell backgrounds the grid gives voided rows and rows whose flag carries P; defined after the
    // class.
    static const QColor Voided;
    static const QColor Marked;

    // Opens the window through ShowForm and runs the steps while it is open.
    static void withWindow(const std::function<void(fmHCTList&)>& steps)
    {
        // The hook fires when the dialog named fmHCTList opens modally, runs the steps inside it,
        // then clicks cmdExit so that ShowForm returns.
        const auto hook = testenv::whenModal(u"fmHCTList"_s, [steps](QDialog& d) {
            auto& w = static_cast<fmHCTList&>(d);
            // Makes the window active so key clicks and focus checks go to it.
            QApplication::setActiveWindow(&w);
            steps(w);
            QTest::mouseClick(w.button(u"cmdExit"_s), Qt::LeftButton);
        });
        fmHCTList::ShowForm();
    }

    // Three consignments on 2024/03/01 (one voided, one marked P), one on 2024/03/05.
    static void seed()
    {
        QVERIFY(CheckTable_HCTList());
        // Empties the table so every test starts from exactly the four rows below.
        gCnn().execute(u"DELETE FROM HCTList"_s);
        const QString head = u"INSERT INTO HCTList (HCTDate, HCTNo, SendName, SendAddr, SendTEL, SendCount, "
                             "PayAmt, SendTime, SendRemark, OptFlag, Remark) VALUES ("_s;
        // 1856200010 is voided ("D") with an amount of 1500; 1856200032 carries "xP" and is
        // marked; 1856200021 is plain. Three rows fall on 2024/03/01 and 1856200043 on 2024/03/05.
        for (const QString& values :
            {u"'2024/03/01', '1856200021', '乙', '台中', '04', 2, 0, '', '', '', ''"_s,
                u"'2024/03/01', '1856200010', '甲', '台北', '02', 1, 1500, '上午', '', 'D', ''"_s,
                u"'2024/03/01', '1856200032', '丙', '高雄', '07', 1, 0, '', '', 'xP', ''"_s,
                u"'2024/03/05', '1856200043', '丁', '花蓮', '03', 1, 0, '', '', '', ''"_s}) {
            QString v = values;
            // Swaps the literal dates for QuotDate's form, so each engine gets its own date
            // literal.
            v.replace(u"'2024/03/01'"_s, QuotDate(u"2024/03/01"_s))
                .replace(u"'2024/03/05'"_s, QuotDate(u"2024/03/05"_s));
            gCnn().execute(head + v + u')');
        }
    }

    // A trigger that refuses every update of the table's rows (those the
    // condition names), on either engine; allowUpdates drops it.
    static void refuseUpdates(const QString& table, const QString& when)
    {
        // PostgreSQL needs a trigger function and a parenthesised WHEN condition; the other branch
        // uses SQLite's inline body with RAISE(ABORT).
        if (SupplierFixture::pgRun()) {
            gCnn().execute(u"CREATE OR REPLACE FUNCTION refuse_update() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'refused by trigger'; END $$"_s);
            gCnn().execute(u"CREATE TRIGGER refuse_update BEFORE UPDATE ON "_s + table + u" FOR EACH ROW "_s
                + (when.isEmpty() ? QString() : u"WHEN ("_s + when + u") "_s)
                + u"EXECUTE FUNCTION refuse_update()"_s);
        } else {
            gCnn().execute(u"CREATE TRIGGER refuse_update BEFORE UPDATE ON "_s + table
                + (when.isEmpty() ? QString() : u" WHEN "_s + when)
                + u" BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"_s);
        }
    }
    static void allowUpdates(const QString& table)
    {
        // PostgreSQL names the table in DROP TRIGGER; SQLite does not.
        gCnn().execute(
            u"DROP TRIGGER refuse_update"_s + (SupplierFixture::pgRun() ? u" ON "_s + table : QString()));
    }

    static QString stored(const QString& column, const QString& hctNo)
    {
        // hctNo is pasted into the SQL, so this is meant only for the fixed numbers used here.
        return SupplierFixture::one(
            u"SELECT "_s + column + u" FROM HCTList WHERE HCTNo = '"_s + hctNo + u'\'');
    }

    static void query(fmHCTList& w, const QString& from, const QString& to)
    {
        // Sets both boxes directly, without the checks that run when a box is left, and then
        // queries.
        w.box(u"txtHCTDateB"_s)->setText(from);
        w.box(u"txtHCTDateE"_s)->setText(to);
        QTest::mouseClick(w.button(u"cmdQuery"_s), Qt::LeftButton);
    }

    // The grid row showing the number; 0 when none does.
    static int rowOf(fmHCTList& w, const QString& hctNo)
    {
        // qMax turns a negative FindRow result into 0, the header row, which the callers treat as
        // "not found".
        return qMax(0, w.fgList()->FindRow(hctNo, 1, 2, true));
    }

    // Types into the cell's in-place editor; true when the editor closed.
    static bool editCell(fmHCTList& w, int row, int col, const QString& typed)
    {
        platform::Grid* grid = w.fgList();
        grid->setRow(row);
        grid->setCol(col);
        // F2 opens the in-place editor; when the cell refuses, there is no editor and no editing
        // state, so this returns false.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        if (!grid->IsEditing() || !editor)
            return false;
        editor->setText(typed);
        // Return commits the edit. A refused value keeps the editor open, and Escape then abandons
        // it, so the next step always starts with the editor closed.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        const bool closed = !grid->IsEditing();
        if (!closed)
            QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        return closed;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // On a PostgreSQL run, a missing server is reported by MQ_REQUIRE_PG rather than failing
        // setUp.
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_hctlist"_s));
        m_started = m_fx.start(u"ZMSA"_s);
        QVERIFY(m_started.window);
    }

    void cleanupTestCase()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    void init()
    {
        // Each test starts in the Gregorian YYYY/MM/DD display; queryByDate and
        // calendarFillsDateBoxes switch it to CC/MM/DD.
        gGlobal.Calendar = u"YYYY/MM/DD"_s;
        seed();
    }

    void opensWithTodayAndSettings()
    {
        // Moves one row to today, so the window opens listing it alone: two rows including the
        // header.
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo = '1856200043'"_s);
        withWindow([](fmHCTList& w) {
            const QString today = DBDateDisp(QDate::currentDate());
            QCOMPARE(w.box(u"txtHCTDateB"_s)->text(), today);
            QCOMPARE(w.box(u"txtHCTDateE"_s)->text(), today);
            QCOMPARE(w.fgList()->Rows(), 2);
            QCOMPARE(w.fgList()->TextMatrix(1, 3), u"丁"_s);
            // The list as opened can be edited, unlike a queried list (see queryByDate).
            QVERIFY(w.fgList()->Editable());
            QVERIFY(w.fgList()->ColHidden(0) && w.fgList()->ColHidden(11));
            QCOMPARE(w.box(u"txtHCTCustNo"_s)->text(), u"0229855660"_s);
            QCOMPARE(w.box(u"txtSendBy1"_s)->text(), u"洛馬實業 02-2298-5566"_s);
            QCOMPARE(w.tabPage()->tabText(1), u"設定"_s);
            // The two print commands of the list answer to different keys.
            QCOMPARE(w.button(u"cmdPrintRpt"_s)->text(), u"&R 列印檢查表"_s);
            // The two buttons must not both use the &R mnemonic.
            QVERIFY(!w.button(u"cmdPrintRow"_s)->text().startsWith(u"&R"_s));
            QVERIFY(!w.button(u"cmdAddNew"_s)->isVisible());
        });
    }

    void queryByDate_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // A ROC year is the Gregorian year minus 1911, so "1130305" reformats to 113/03/05, which
        // is 2024/03/05.
        QTest::addColumn<QString>("shownFrom"); // the box after it was left
        QTest::addColumn<QStringList>("numbers");
        // Typed digits "20240301" come back as 2024/03/01 once the box is left; rows come in
        // number order.
        QTest::newRow("gregorian day")
            << u"YYYY/MM/DD"_s << u"20240301"_s << u"2024/03/01"_s << u"2024/03/01"_s
            << QStringList {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s};
        QTest::newRow("gregorian range")
            << u"YYYY/MM/DD"_s << u"2024/03/01"_s << u"20240305"_s << u"2024/03/01"_s
            << QStringList {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s, u"1856200043"_s};
        QTest::newRow("roc typed") << u"CC/MM/DD"_s << u"1130305"_s << u"113/03/05"_s << u"113/03/05"_s
                                   << QStringList {u"1856200043"_s};
        QTest::newRow("roc as shown") << u"CC/MM/DD"_s << u"113/03/01"_s << u"113/03/01"_s << u"113/03/01"_s
                                      << QStringList {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s};
        QTest::newRow("no rows") << u"YYYY/MM/DD"_s << u"2023/01/01"_s << u"2023/01/02"_s << u"2023/01/01"_s
                                 << QStringList();
    }

    void queryByDate()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, shownFrom);
        QFETCH(QStringList, numbers);
        gGlobal.Calendar = calendar;
        withWindow([&](fmHCTList& w) {
            QLineEdit* b = w.box(u"txtHCTDateB"_s);
            // Types key by key, so the box's own handling of typing and leaving applies, unlike
            // query's setText.
            typeInto(b, from);
            QTest::keyClick(b, Qt::Key_Tab);
            QCOMPARE(b->text(), shownFrom);
            QCOMPARE(w.elaMsg()->caption(), QString());
            w.box(u"txtHCTDateE"_s)->setText(to);
            QTest::mouseClick(w.button(u"cmdQuery"_s), Qt::LeftButton);
            QStringList shown;
            for (int row = 1; row < w.fgList()->Rows(); ++row)
                shown.append(w.fgList()->TextMatrix(row, 2));
            QCOMPARE(shown, numbers);
            // A queried list cannot be edited.
            QVERIFY(!w.fgList()->Editable());
            if (!numbers.isEmpty())
                QCOMPARE(DBDateSave(w.fgList()->TextMatrix(1, 1)), DBDateSave(shownFrom));
        });
    }

    void refusedDateAndEmptyBox()
    {
        withWindow([](fmHCTList& w) {
            QLineEdit* b = w.box(u"txtHCTDateB"_s);
            // February 30 does not exist; the focus returns to the box, which QTRY waits for, and
            // the strip shows the message.
            typeInto(b, u"2024/02/30"_s);
            QTest::keyClick(b, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), b);
            QCOMPARE(w.elaMsg()->caption(), u"查詢起日必需為日期"_s);
            // An empty start date stops the query with its own message.
            query(w, QString(), u"2024/03/01"_s);
            QCOMPARE(w.elaMsg()->caption(), u"請先輸入查詢起迄日期"_s);
        });
    }

    void calendarFillsDateBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << u"txtHCTDateB"_s << u"YYYY/MM/DD"_s << u"2024/03/05"_s;
        QTest::newRow("end, roc") << u"txtHCTDateE"_s << u"CC/MM/DD"_s << u"113/03/05"_s;
    }

    void calendarFillsDateBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, calendar);
        QFETCH(QString, shown);
        gGlobal.Calendar = calendar;
        withWindow([&](fmHCTList& w) {
            // Acts only on the calendar dialog: it shows March 2024 and clicks the cell reading "
            // 5", a day number padded to two characters.
            const platform::ModalHookScope pick([](QDialog& d) {
                if (d.objectName() != u"frmFgDate")
                    return;
                frmFgDate& cal = frmFgDate::instance();
                cal.DoCalendar(QDate(2024, 3, 1));
                platform::Grid* days = cal.fgCal();
                for (int r = 1; r < days->Rows(); ++r) {
                    for (int c = 0; c < days->Cols(); ++c) {
                        if (days->TextMatrix(r, c) == u" 5") {
                            const QRect cell
                                = days->visualRect(days->model()->index(r - days->FixedRows(), c));
                            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cell.center());
                            return;
                        }
                    }
                }
            });
            // A double click on the date box opens the calendar; the picked 2024/03/05 then shows
            // in the current calendar's format.
            QTest::mouseDClick(w.box(name), Qt::LeftButton);
            QCOMPARE(w.box(name)->text(), shown);
        });
    }

    void gridKeys()
    {
        // Puts one row in the list as opened, so row 1 exists.
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo = '1856200021'"_s);
        withWindow([](fmHCTList& w) {
            platform::Grid* g = w.fgList();
            g->setFocus();
            g->setRow(1);
            g->setCol(3);
            QTest::keyClick(g, Qt::Key_Return); // Enter moves on like Tab
            QCOMPARE(g->Col(), 4);
            QVERIFY(!g->IsEditing());
        });
    }

    void cellEdits_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        // stored is what the database must hold afterwards: for a refused value, that is the
        // seeded value of 1856200021 (乙, 台中, 04, 2, 0, empty).
        QTest::addColumn<QString>("message"); // "" when accepted
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        // Surrounding spaces are trimmed, and the quote is stored as typed.
        QTest::newRow("name") << 3 << u" 王'大 "_s << QString() << u"SendName"_s << u"王'大"_s;
        QTest::newRow("name empty") << 3 << u"  "_s << u"收件人不可以為空值"_s << u"SendName"_s << u"乙"_s;
        QTest::newRow("name too long")
            << 3 << QString(41, u'名') << u"收件人最多40個字"_s << u"SendName"_s << u"乙"_s;
        QTest::newRow("address empty")
            << 4 << QString() << u"地址不可以為空值"_s << u"SendAddr"_s << u"台中"_s;
        QTest::newRow("address 80") << 4 << QString(80, u'路') << QString() << u"SendAddr"_s
                                    << QString(80, u'路');
        QTest::newRow("address 81") << 4 << QString(81, u'路') << u"地址最多80個字"_s << u"SendAddr"_s
                                    << u"台中"_s;
        QTest::newRow("telephone") << 5 << u"04-2345"_s << QString() << u"SendTEL"_s << u"04-2345"_s;
        QTest::newRow("telephone too long")
            << 5 << QString(21, u'9') << u"電話最多20個字"_s << u"SendTEL"_s << u"04"_s;
        QTest::newRow("count") << 6 << u"3"_s << QString() << u"SendCount"_s << u"3"_s;
        QTest::newRow("count zero") << 6 << u"0"_s << u"送貨件數必需大於零"_s << u"SendCount"_s << u"2"_s;
        QTest::newRow("count text") << 6 << u"兩"_s << u"送貨件數必需為數字"_s << u"SendCount"_s << u"2"_s;
        QTest::newRow("count fraction")
            << 6 << u"1.5"_s << u"送貨件數必需為整數"_s << u"SendCount"_s << u"2"_s;
        QTest::newRow("count exponent")
            << 6 << u"1e3"_s << u"送貨件數必需為數字"_s << u"SendCount"_s << u"2"_s;
        // A grouped count is accepted and stored without the comma.
        QTest::newRow("count 9999") << 6 << u"9,999"_s << QString() << u"SendCount"_s << u"9999"_s;
        QTest::newRow("count 10000") << 6 << u"10000"_s << u"送貨件數不可大於9999"_s << u"SendCount"_s
                                     << u"2"_s;
        // The largest int is refused by the 9999 limit, like 10000.
        QTest::newRow("count 2147483647")
            << 6 << u"2147483647"_s << u"送貨件數不可大於9999"_s << u"SendCount"_s << u"2"_s;
        QTest::newRow("amount grouped") << 7 << u"1,500"_s << QString() << u"PayAmt"_s << u"1500"_s;
        QTest::newRow("amount zero") << 7 << u"0"_s << QString() << u"PayAmt"_s << u"0"_s;
        QTest::newRow("amount negative") << 7 << u"-5"_s << u"代收金額不可小於零"_s << u"PayAmt"_s << u"0"_s;
        QTest::newRow("amount text") << 7 << u"abc"_s << u"代收金額必需為數字"_s << u"PayAmt"_s << u"0"_s;
        QTest::newRow("time too long")
            << 8 << QString(21, u't') << u"送貨時間最多20個字"_s << u"SendTime"_s << QString();
        QTest::newRow("delivery remark") << 9 << u"易碎"_s << QString() << u"SendRemark"_s << u"易碎"_s;
        QTest::newRow("remark 100") << 10 << QString(100, u'備') << QString() << u"Remark"_s
                                    << QString(100, u'備');
        QTest::newRow("remark 101") << 10 << QString(101, u'備') << u"備註說明最多100個字"_s << u"Remark"_s
                                    << QString();
    }

    void cellEdits()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        withWindow([&](fmHCTList& w) {
            // The row is on 2024/03/01, so a query shows it; the first window proves it cannot be
            // edited there.
            query(w, u"2024/03/01"_s, u"2024/03/01"_s);
            // Editing belongs to the window as opened: after a query no cell opens.
            QVERIFY(!editCell(w, rowOf(w, u"1856200021"_s), col, typed));
        });
        // Moves the row to today, so the second window opens with it and it can be edited.
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo = '1856200021'"_s);
        withWindow([&](fmHCTList& w) {
            const int row = rowOf(w, u"1856200021"_s);
            QVERIFY(row > 0);
            // The editor closes exactly when the value is accepted, and the strip then stays
            // empty.
            QCOMPARE(editCell(w, row, col, typed), message.isEmpty());
            QCOMPARE(w.elaMsg()->caption(), message);
            if (message.isEmpty())
                QCOMPARE(w.fgList()->TextMatrix(row, col), stored);
        });
        QCOMPARE(TestHCTList::stored(column, u"1856200021"_s), stored);
    }

    void lockedCellsAndDate()
    {
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo = '1856200021'"_s);
        withWindow([](fmHCTList& w) {
            // Column 2 (送貨單號) refuses editing with a message.
            QVERIFY(!editCell(w, 1, 2, u"999"_s));
            QCOMPARE(w.elaMsg()->caption(), u"本欄位不能修改編輯.."_s);
            // The date cell takes the typed text, yet the stored date stays today's; both sides go
            // through DBDateDisp and DBDateSave, so format and time part do not matter.
            QVERIFY(editCell(w, 1, 1, u"2024/12/31"_s));
            QCOMPARE(w.fgList()->TextMatrix(1, 1), u"2024/12/31"_s);
        });
        QCOMPARE(DBDateSave(DBDateDisp(stored(u"HCTDate"_s, u"1856200021"_s))),
            DBDateSave(DBDateDisp(QDate::currentDate())));
    }

    // A cell update the database refuses, under a real box that takes the
    // focus from the cell's editor: one box and one error-file entry, the
    // cell back to what the table holds, and the window goes on.
    void failedUpdate_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("table gone") << u"drop"_s;
        QTest::newRow("trigger refuses") << u"trigger"_s;
        if (SupplierFixture::pgRun())
            QTest::newRow("server away") << u"server"_s;
    }

    void failedUpdate()
    {
        QFETCH(QString, cause);
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo = '1856200021'"_s);
        if (cause == u"trigger") {
            // The trigger is in place before the window opens; the drop and server causes strike
            // only after it is open.
            refuseUpdates(u"HCTList"_s, {});
        }
        // The error file's size before the test, so that only the entries added here are counted.
        const qint64 errorsBefore = QFileInfo(gGlobal.ErrFile).size();
        platform::ScriptedInteraction ui;
        // One Ok answer for the one expected box; onBox shows a real box, which takes the focus
        // from the cell's editor.
        ui.answers = {platform::MsgAnswer::Ok};
        ui.onBox = [](const platform::MessageBoxRequest& r) { testenv::realBox(r.text); };
        withWindow([&](fmHCTList& w) {
            std::optional<testenv::DatabaseAway> away;
            // The dropped table is recreated by the next test's seed through CheckTable_HCTList.
            if (cause == u"drop")
                gCnn().execute(u"DROP TABLE HCTList"_s);
            else if (cause == u"server")
                away.emplace(m_fx.suite);
            // The editor closes even though the database refused the update, and the cell shows
            // the table's value 乙 again.
            QVERIFY(editCell(w, 1, 3, u"新名"_s));
            QCOMPARE(w.fgList()->TextMatrix(1, 3), u"乙"_s);
            QVERIFY(!w.fgList()->IsEditing());
            // Ends the server outage, if any, before the checks below.
            away.reset();
            if (cause == u"trigger") {
                // The window goes on: once the database takes it, the edit is stored.
                allowUpdates(u"HCTList"_s);
                QVERIFY(editCell(w, 1, 3, u"新名"_s));
                QCOMPARE(stored(u"SendName"_s, u"1856200021"_s), u"新名"_s);
            }
        });
        QCOMPARE(ui.boxes.size(), 1);
        // The box names the handler fmHTCList_fgList_AfterEdit, spelled so in the code.
        QVERIFY(ui.boxes.front().text.contains(u"fmHTCList_fgList_AfterEdit"_s));
        QFile errors(gGlobal.ErrFile);
        QVERIFY(errors.open(QIODevice::ReadOnly));
        // Reads only what was appended after errorsBefore.
        errors.seek(errorsBefore);
        QCOMPARE(errors.readAll().count("fmHTCList_fgList_AfterEdit"), 1);
        if (cause == u"server")
            QCOMPARE(
                SupplierFixture::one(u"SELECT SendName FROM HCTList WHERE HCTNo = '1856200021'"_s), u"乙"_s);
    }

    void voidAndRestore()
    {
        withWindow([](fmHCTList& w) {
            query(w, u"2024/03/01"_s, u"2024/03/01"_s);
            platform::Grid* g = w.fgList();
            const int voided = rowOf(w, u"1856200010"_s);
            const int marked = rowOf(w, u"1856200032"_s);
            const int plain = rowOf(w, u"1856200021"_s);
            // A default QColor stands for a cell with no background of its own.
            const QColor base; // the grid's own colour
            QCOMPARE(g->CellBackColor(voided, 5), Voided);
            QCOMPARE(g->CellBackColor(marked, 3), Marked);
            QCOMPARE(g->CellBackColor(plain, 3), base);
            // The first click voids the plain row and the second restores it. Each click colours
            // or clears the whole row (column 10 as well), shows its message and leaves no row
            // current.
            for (const auto& [flag, color, message] : {std::tuple {u"D"_s, Voided, u"已作廢托運單"_s},
                     std::tuple {QString(), base, u"托運單取消作廢\""_s}}) {
                g->setRow(plain);
                QTest::mouseClick(w.button(u"cmdDelete"_s), Qt::LeftButton);
                QCOMPARE(g->TextMatrix(plain, 11), flag);
                QCOMPARE(g->CellBackColor(plain, 10), color);
                QCOMPARE(w.elaMsg()->caption(), message);
                QCOMPARE(g->Row(), 0);
                QCOMPARE(stored(u"OptFlag"_s, u"1856200021"_s), flag);
            }
            g->setRow(marked);
            QTest::mouseClick(w.button(u"cmdDelete"_s), Qt::LeftButton);
            // A flag "xP" becomes "DxP": the D is put in front, and the voided colour replaces the
            // marked one.
            QCOMPARE(g->CellBackColor(marked, 3), Voided);
            QCOMPARE(stored(u"OptFlag"_s, u"1856200032"_s), u"DxP"_s);
        });
    }

    void saturdayToggle()
    {
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u" WHERE HCTNo IN ('1856200010', '1856200021', '1856200032')"_s);
        // 1856200010 already has 上午 from the seed; 1856200032 gets it here; 1856200021 has no
        // time.
        gCnn().execute(u"UPDATE HCTList SET SendTime = '上午' WHERE HCTNo = '1856200032'"_s);
        withWindow([](fmHCTList& w) {
            platform::Grid* g = w.fgList();
            const QStringList numbers = {u"1856200010"_s, u"1856200021"_s, u"1856200032"_s};
            const QList<QStringList> rounds
                = {{u"上午"_s, u"週六配"_s, u"上午/週六配"_s}, {u"上午"_s, QString(), u"上午"_s}};
            for (const QStringList& expected : rounds) {
                g->setRow(1);
                g->setRowSel(g->Rows() - 1);
                QTest::mouseClick(w.button(u"cmdRemarkSat"_s), Qt::LeftButton);
                for (int i = 0; i < numbers.size(); ++i) {
                    QCOMPARE(g->TextMatrix(rowOf(w, numbers[i]), 8), expected[i]);
                    QCOMPARE(stored(u"SendTime"_s, numbers[i]), expected[i]);
                }
            }
            // After a query the command changes nothing.
            query(w, DBDateDisp(QDate::currentDate()), DBDateDisp(QDate::currentDate()));
            g->setRow(1);
            g->setRowSel(g->Rows() - 1);
            QTest::mouseClick(w.button(u"cmdRemarkSat"_s), Qt::LeftButton);
            QCOMPARE(stored(u"SendTime"_s, u"1856200021"_s), QString());
        });
    }

    void saveSettings_data()
    {
        QTest::addColumn<QStringList>("values"); // rangeB, rangeE, custNo, sendBy1, sendBy2
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // " 100 " is trimmed and saved as 100.
        QTest::newRow("saved") << QStringList {u" 100 "_s, u"999"_s, u"C1"_s, u"寄1"_s, QString()}
                               << u"設定存檔完成"_s << QString();
        QTest::newRow("no start") << QStringList {QString(), u"999"_s, u"C1"_s, u"寄1"_s, QString()}
                                  << u"請輸入送貨單起始號碼"_s << u"txtHCTNoRangeB"_s;
        QTest::newRow("no end") << QStringList {u"100"_s, QString(), u"C1"_s, u"寄1"_s, QString()}
                                << u"請輸入送貨單結束號碼"_s << u"txtHCTNoRangeE"_s;
        QTest::newRow("start no number") << QStringList {u"1A0"_s, u"999"_s, u"C1"_s, u"寄1"_s, QString()}
                                         << u"送貨單號必需為數字"_s << u"txtHCTNoRangeB"_s;
        // A grouped number is refused here, unlike the grouped count in a cell.
        QTest::newRow("end no number") << QStringList {u"100"_s, u"9,99"_s, u"C1"_s, u"寄1"_s, QString()}
                                       << u"送貨單號必需為數字"_s << u"txtHCTNoRangeE"_s;
        QTest::newRow("start above end") << QStringList {u"1000"_s, u"999"_s, u"C1"_s, u"寄1"_s, QString()}
                                         << u"送貨單起始號碼不可大於結束號碼"_s << u"txtHCTNoRangeB"_s;
        QTest::newRow("no customer") << QStringList {u"100"_s, u"999"_s, QString(), u"寄1"_s, QString()}
                                     << u"請輸入送貨單上的客戶號碼"_s << u"txtHCTCustNo"_s;
        // A blank second line does not count as a sender line.
        QTest::newRow("no sender") << QStringList {u"100"_s, u"999"_s, u"C1"_s, QString(), u" "_s}
                                   << u"寄件人至少要有一行"_s << u"txtSendBy1"_s;
    }

    void saveSettings()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        const QString before = ParamValue(u"HCTNoRangeB"_s);
        const QString next = ParamValue(u"HCTNextNo"_s);
        withWindow([&](fmHCTList& w) {
            w.tabPage()->setCurrentIndex(1);
            const QStringList names = {u"txtHCTNoRangeB"_s, u"txtHCTNoRangeE"_s, u"txtHCTCustNo"_s,
                u"txtSendBy1"_s, u"txtSendBy2"_s};
            for (int i = 0; i < names.size(); ++i)
                w.box(names[i])->setText(values[i]);
            // HCTCode1 is written only when every check passes; otherwise it stays 02.
            w.box(u"txtHCTCode1"_s)->setText(u"09"_s);
            QTest::mouseClick(w.button(u"cmdSave"_s), Qt::LeftButton);
            QCOMPARE(w.elaMsg()->caption(), message);
            if (!focused.isEmpty())
                QCOMPARE(QApplication::focusWidget(), w.box(focused));
        });
        // No save, successful or not, touches HCTNextNo.
        QCOMPARE(ParamValue(u"HCTNextNo"_s), next);
        if (focused.isEmpty()) {
            QCOMPARE(ParamValue(u"HCTNoRangeB"_s), u"100"_s);
            QCOMPARE(ParamValue(u"HCTCode1"_s), u"09"_s);
            QCOMPARE(ParamValue(u"HCTSendBy1"_s), u"寄1"_s);
            // The next consignment takes its sender from what was just saved.
            HCTListRecord rec;
            rec.HCTDate = QDate::currentDate();
            rec.SendName = u"新"_s;
            QVERIFY(ADD_HCTList(rec, gCnn()));
            QCOMPARE(rec.SendBy1.toString(), u"寄1"_s);
            // Restores the fixture's settings, which later tests open the window with.
            for (const auto& [id, value] :
                {std::pair {u"HCTNoRangeB"_s, u"1856200010"_s}, std::pair {u"HCTNoRangeE"_s, u"1856309999"_s},
                    std::pair {u"HCTNextNo"_s, next}, std::pair {u"HCTSendBy1"_s, u"洛馬實業 02-2298-5566"_s},
                    std::pair {u"HCTCustNo"_s, u"0229855660"_s}, std::pair {u"HCTCode1"_s, u"02"_s}})
                SetParamValue(id, value);
        } else {
            QCOMPARE(ParamValue(u"HCTNoRangeB"_s), before);
            QCOMPARE(ParamValue(u"HCTCode1"_s), u"02"_s);
        }
    }

    // Settings saved while the database refuses one of them part-way, or is
    // away: one box, no "完成", and every setting as it was.
    void saveSettingsFails_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("trigger refuses the customer number") << u"trigger"_s;
        if (SupplierFixture::pgRun())
            QTest::newRow("server away") << u"server"_s;
    }

    void saveSettingsFails()
    {
        QFETCH(QString, cause);
        // The seven parameters the window's save writes.
        const QStringList ids = {u"HCTNoRangeB"_s, u"HCTNoRangeE"_s, u"HCTSendBy1"_s, u"HCTSendBy2"_s,
            u"HCTCustNo"_s, u"HCTCode1"_s, u"HCTCode2"_s};
        QStringList before;
        for (const QString& id : ids)
            before << ParamValue(id);
        if (cause == u"trigger") {
            // Refuses only the HCTCustNo row, so the save fails part-way; the final comparison
            // then requires the parameters that were already written to be back as they were.
            refuseUpdates(u"xxPARAM"_s, u"NEW.ParamID = 'HCTCustNo'"_s);
        }
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        withWindow([&](fmHCTList& w) {
            w.tabPage()->setCurrentIndex(1);
            w.box(u"txtHCTNoRangeB"_s)->setText(u"200"_s);
            w.box(u"txtHCTNoRangeE"_s)->setText(u"999"_s);
            w.box(u"txtHCTCustNo"_s)->setText(u"C9"_s);
            w.box(u"txtSendBy1"_s)->setText(u"新寄件人"_s);
            std::optional<testenv::DatabaseAway> away;
            if (cause == u"server")
                away.emplace(m_fx.suite);
            QTest::mouseClick(w.button(u"cmdSave"_s), Qt::LeftButton);
            QVERIFY(w.elaMsg()->caption() != u"設定存檔完成"_s);
        });
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes.front().text.contains(u"SetParamValue"_s));
        // The trigger is dropped only after the window has closed, and before the values are read
        // back.
        if (cause == u"trigger")
            allowUpdates(u"xxPARAM"_s);
        QStringList after;
        for (const QString& id : ids)
            after << ParamValue(id);
        QCOMPARE(after, before);
    }

    // A message belongs to the command that gave it: the next command starts
    // with an empty strip, whether or not it has a message of its own.
    void commandsStartWithAnEmptyStrip_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("query") << u"cmdQuery"_s;
        QTest::newRow("void with no row current") << u"cmdDelete"_s;
        QTest::newRow("saturday with no row chosen") << u"cmdRemarkSat"_s;
    }

    void commandsStartWithAnEmptyStrip()
    {
        QFETCH(QString, command);
        withWindow([&](fmHCTList& w) {
            const QString today = w.box(u"txtHCTDateB"_s)->text();
            // An empty start date makes the query leave a message on the strip first.
            w.box(u"txtHCTDateB"_s)->clear();
            QTest::mouseClick(w.button(u"cmdQuery"_s), Qt::LeftButton);
            QCOMPARE(w.elaMsg()->caption(), u"請先輸入查詢起迄日期"_s);
            w.box(u"txtHCTDateB"_s)->setText(today);
            // No row is current, so the void and Saturday commands have nothing to act on.
            w.fgList()->setRow(0);
            QTest::mouseClick(w.button(command), Qt::LeftButton);
            QCOMPARE(w.elaMsg()->caption(), QString());
        });
    }

    // The window opens wide enough for every column of the list, maximised
    // where the screen is narrower than that; a size a user gives it is that
    // user's the next time. (tst_hctlist_wide runs this on a wide screen,
    // where the short rows fit.)
    void openingSize_data()
    {
        QTest::addColumn<int>("address"); // characters of the longest address
        QTest::newRow("short rows") << 2;
        QTest::newRow("an address wider than the screen") << 80;
    }

    void openingSize()
    {
        QFETCH(int, address);
        // Gives today's row an address of 2 or 80 characters, which widens the address column.
        gCnn().execute(u"UPDATE HCTList SET HCTDate = "_s + QuotDate(QDate::currentDate())
            + u", SendAddr = '"_s + QString(address, u'路') + u"' WHERE HCTNo = '1856200021'"_s);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        bool maximized = false;
        withWindow([&](fmHCTList& w) {
            QCoreApplication::processEvents();
            platform::Grid* grid = w.fgList();
            int columns = 0;
            // Sums the widths of the visible columns only.
            for (int col = 0; col < grid->Cols(); ++col)
                columns += grid->ColHidden(col) ? 0 : grid->columnWidth(col);
            maximized = w.isMaximized();
            QVERIFY(w.width() <= screen.width());
            // Every column shows, or they would not even on the whole screen.
            const int slack = grid->verticalScrollBar()->sizeHint().width();
            const QString widths = u"%1 in %2"_s.arg(columns).arg(grid->viewport()->width());
            if (maximized)
                QVERIFY2(columns > grid->viewport()->width() - slack, qPrintable(widths));
            else
                QVERIFY2(columns <= grid->viewport()->width(), qPrintable(widths));
            // Short rows fit only on a wide screen, so their result is checked only on screens at
            // least 1400 wide; the 80-character address must always maximise.
            if (address == 80 || screen.width() >= 1400)
                QCOMPARE(maximized, address == 80);
            // The user's own size, 620 by 420 and not maximised, must be what the next opening
            // uses.
            w.setWindowState(Qt::WindowNoState);
            w.resize(620, 420);
        });
        withWindow([](fmHCTList& w) {
            QVERIFY(!w.isMaximized());
            QCOMPARE(w.size(), QSize(620, 420));
        });
        const QString user = gUser.UserID;
        // Another user gets the default opening, not this user's saved size.
        gUser.UserID = u"CLERK01"_s;
        withWindow([&](fmHCTList& w) { QCOMPARE(w.isMaximized(), maximized); });
        gUser.UserID = user;
        // Removes the layout saved for the original user, so later tests open at the default size.
        platform::DeleteSetting(u"LAYOUT"_s, ExeName() + u'_' + user, u"fmHCTList.Size"_s);
    }

    // A list that cannot be created (its name taken by an index): the
    // store's message, then the window's, both in the confirmation dialog,
    // and the window stays closed.
    void tableCannotBeCreated()
    {
        gCnn().execute(u"DROP TABLE HCTList"_s);
        // An index takes the name HCTList, so the table cannot be created.
        gCnn().execute(u"CREATE INDEX HCTList ON SUPP (SuppNo)"_s);
        QStringList shown;
        {
            const platform::ModalHookScope hook([&](QDialog& d) {
                // Confirmation dialogs are recorded by their message and accepted with OK; any
                // other dialog is recorded by name and rejected, which makes the comparison below
                // fail.
                if (d.objectName() == u"frmSure") {
                    shown.append(frmSure::instance().elaMsg()->text());
                    QTest::mouseClick(frmSure::instance().cmdOK(), Qt::LeftButton);
                } else {
                    shown.append(d.objectName());
                    d.reject();
                }
            });
            fmHCTList::ShowForm();
        }
        // Frees the name, so the next test's seed can create the table again.
        gCnn().execute(u"DROP INDEX HCTList"_s);
        QCOMPARE(shown,
            QStringList({u"未能建立配送記錄檔(HCTList),無法進行配送標籤作業"_s,
                u"送貨記錄檔無法建立,本作業無法啟動"_s}));
    }
};

const QColor TestHCTList::Voided {255, 192, 255};
const QColor TestHCTList::Marked {192, 255, 192};

QTEST_MAIN(TestHCTList)
#include "tst_hctlist.moc"
