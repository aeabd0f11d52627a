/*
 * Exercises the list picker frmCode and the compact drop-down picker frmCombo against rows the
 * test writes into xxCODE: twenty 'T20' codes 01 to 20 and two 'SEX' codes. Most tests install a
 * ModalHookScope whose callback is handed the dialog and clicks, presses keys, cancels or hides
 * it. Each test then checks the call's result and what landed in m_code and m_dscp. Both pickers
 * are reached through instance(), so grid state such as the top row can carry from one test to the
 * next. The last test watches the override pointer each time rows reach a grid.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "pickers/frmCode.h"
#include "pickers/frmCombo.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The two code pickers on a real code table.
class TestPickers : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // The target boxes the pickers write into; init resets both before every test.
    QLineEdit m_code;
    QLineEdit m_dscp;

    // The model index subtracts FixedRows because grid rows count the header row and model rows do
    // not: with one fixed row, grid row 3 is model row 2.
    static void clickRow(platform::Grid* grid, int row)
    {
        grid->setRow(row);
        const QRect cell = grid->visualRect(grid->model()->index(row - grid->FixedRows(), 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Ordering by Code fixes the row order the tests count on, e.g. 女 before 男 for SEX, and 01 to
    // 20 in numeric order.
    static QString sql(const QString& type)
    {
        return u"Select Code, Dscp From xxCode WHERE CodeType = '"_s + type + u"' Order By Code "_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        // All inserts run in one transaction, committed once at the end.
        gCnn().beginTrans();
        // arg(i, 2, 10, '0') pads to two digits, so i = 3 gives code '03' and description '說明03';
        // padded codes sort as strings in numeric order.
        for (int i = 1; i <= 20; ++i)
            gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('T20', '%1', '說明%1')"_s.arg(
                i, 2, 10, QChar(u'0')));
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SEX', '男', '男性')"_s);
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SEX', '女', '女性')"_s);
        gCnn().commitTrans();
    }

    void init()
    {
        // "old" marks a box the picker did not write.
        m_code.setText(u"old"_s);
        m_dscp.setText(u"old"_s);
    }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    void listPickerWritesCodeAndDescription()
    {
        // Row 3 is the third data row under the header, so the pick is code 03.
        const platform::ModalHookScope hook([](QDialog& d) {
            QCOMPARE(d.windowTitle(), u"代碼輸入輔助視窗"_s);
            clickRow(frmCode::instance().fgCode(), 3);
        });
        QVERIFY(frmCode::instance().ShowPick(sql(u"T20"_s), &m_code, &m_dscp));
        QCOMPARE(m_code.text(), u"03"_s);
        QCOMPARE(m_dscp.text(), u"說明03"_s);
        // After the pick, fvCode holds the picked code.
        QCOMPARE(frmCode::instance().fvCode(), u"03"_s);
        QCOMPARE(frmCode::instance().fgCode()->TextMatrix(0, 0), u"代碼"_s);
    }

    void listPickerKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("code");
        // The current row starts on the first data row, so Enter and Space both pick 01 while
        // Escape leaves the box as it was.
        QTest::newRow("enter picks") << int(Qt::Key_Return) << u"01"_s;
        QTest::newRow("space picks") << int(Qt::Key_Space) << u"01"_s;
        QTest::newRow("esc picks nothing") << int(Qt::Key_Escape) << u"old"_s;
    }

    void listPickerKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, code);
        const platform::ModalHookScope hook(
            [key](QDialog&) { QTest::keyClick(frmCode::instance().fgCode(), Qt::Key(key)); });
        QVERIFY(frmCode::instance().ShowPick(sql(u"T20"_s), &m_code)); // shown: true either way
        QCOMPARE(m_code.text(), code);
        QCOMPARE(m_dscp.text(), u"old"_s); // no description box given
    }

    void listPickerWithoutRowsShowsNothing()
    {
        bool shown = false;
        // Hiding the dialog keeps a wrongly shown picker from blocking the test.
        const platform::ModalHookScope hook([&](QDialog& d) {
            shown = true;
            d.hide();
        });
        // ui collects the message boxes raised while it is in scope, in ui.boxes.
        platform::ScriptedInteraction ui;
        // An empty result returns false without a box; the broken query also returns false and
        // raises the one box checked below, whose text starts with the load routine and the SQL.
        QVERIFY(!frmCode::instance().ShowPick(sql(u"NONE"_s), &m_code, &m_dscp));
        QVERIFY(!frmCode::instance().ShowPick(u"Select broken From nowhere"_s, &m_code, &m_dscp));
        QVERIFY(!shown);
        QCOMPARE(m_code.text(), u"old"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (FGLoad_NoRedraw\r\npvSQL:Select broken"_s));
    }

    void listPickerStartsAtAGivenCode()
    {
        const platform::ModalHookScope hook([](QDialog&) {
            // Start code "12" makes grid row 12 current, since codes 01 to 12 fill rows 1 to 12
            // under the header.
            QCOMPARE(frmCode::instance().fgCode()->Row(), 12);
            QTest::keyClick(frmCode::instance().fgCode(), Qt::Key_Return);
        });
        QString item;
        QVERIFY(frmCode::instance().PickItem(sql(u"T20"_s), &item, u"12"_s));
        QCOMPARE(item, u"12"_s);
    }

    void dropDownPicksOnlyOnAClick()
    {
        const platform::ModalHookScope pickSecond([](QDialog& d) {
            QCOMPARE(d.windowTitle(), u"選取項目輔助視窗"_s);
            clickRow(frmCombo::instance().fgCode(), 2);
        });
        QVERIFY(frmCombo::instance().ShowPick(sql(u"SEX"_s), &m_code));
        QCOMPARE(m_code.text(), u"男"_s); // ordered by code: 女 then 男
        // With no description box passed, m_dscp keeps its text.
        QCOMPARE(m_dscp.text(), u"old"_s);

        const platform::ModalHookScope cancel(
            [](QDialog&) { QTest::mouseClick(frmCombo::instance().cmdCancel(), Qt::LeftButton); });
        m_code.setText(u"old"_s);
        QVERIFY(!frmCombo::instance().ShowPick(sql(u"SEX"_s), &m_code, &m_dscp));
        QCOMPARE(m_code.text(), u"old"_s);

        bool shown = false;
        const platform::ModalHookScope emptyList([&](QDialog&) {
            shown = true;
            // One row means only the header row, yet the dialog still appears.
            QCOMPARE(frmCombo::instance().fgCode()->Rows(), 1);
            QTest::keyClick(&frmCombo::instance(), Qt::Key_Escape);
        });
        QVERIFY(!frmCombo::instance().ShowPick(sql(u"NONE"_s), &m_code, &m_dscp));
        QVERIFY(shown); // an empty list is still shown
    }

    // The keyboard's way: the arrows move to a row without picking it, Enter
    // picks it.
    void dropDownPicksWithEnter()
    {
        const platform::ModalHookScope pickSecond([](QDialog&) {
            platform::Grid* grid = frmCombo::instance().fgCode();
            grid->setFocus();
            // The current row starts at 1 (女); Down moves to 男 and the form stays open until
            // Return.
            QCOMPARE(grid->Row(), 1);
            QTest::keyClick(grid, Qt::Key_Down);
            QVERIFY(frmCombo::instance().isVisible());
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QVERIFY(frmCombo::instance().ShowPick(sql(u"SEX"_s), &m_code, &m_dscp));
        QCOMPARE(m_code.text(), u"男"_s);
        QCOMPARE(m_dscp.text(), u"男性"_s);
    }

    void dropDownWithTheDescriptionFirst()
    {
        const platform::ModalHookScope hook([](QDialog&) { clickRow(frmCombo::instance().fgCode(), 1); });
        // The first column goes to m_code whatever its name, so swapping the columns sends the
        // description to the code box.
        QVERIFY(frmCombo::instance().ShowPick(
            u"Select Dscp, Code FROM xxCODE WHERE CodeType = 'SEX' Order By Code "_s, &m_code, &m_dscp));
        QCOMPARE(m_code.text(), u"女性"_s);
        QCOMPARE(m_dscp.text(), u"女"_s);
    }

    void dropDownFurtherCalls()
    {
        const platform::ModalHookScope pickThird(
            [](QDialog&) { clickRow(frmCombo::instance().fgCode(), 3); });
        QString item;
        // For frmCombo the third argument becomes the header caption, as the check below shows.
        QVERIFY(frmCombo::instance().PickItem(sql(u"T20"_s), &item, u"編號"_s));
        QCOMPARE(item, u"03"_s);
        QCOMPARE(frmCombo::instance().fgCode()->TextMatrix(0, 0), u"編號"_s);

        // PickRST takes an already open record set; its first two columns go to item and second.
        platform::Recordset rs = gCnn().openRecordset(
            u"SELECT Code, Dscp, RNo FROM xxCODE WHERE CodeType = 'SEX' ORDER BY Code"_s);
        const platform::ModalHookScope pickSecond(
            [](QDialog&) { clickRow(frmCombo::instance().fgCode(), 2); });
        QString second;
        QVERIFY(frmCombo::instance().PickRST(rs, &item, &second));
        QCOMPARE(item, u"男"_s);
        QCOMPARE(second, u"男性"_s);
        QCOMPARE(frmCombo::instance().fgCode()->ColWidth(0), 2500);

        // The drop-down form does not wait; a click fills the boxes itself.
        frmCombo::instance().DropDown(sql(u"SEX"_s), &m_code, &m_dscp);
        // DropDown returns with the form still showing.
        QVERIFY(frmCombo::instance().isVisible());
        clickRow(frmCombo::instance().fgCode(), 1);
        QVERIFY(!frmCombo::instance().isVisible());
        QCOMPARE(m_code.text(), u"女"_s);
        QCOMPARE(m_dscp.text(), u"女性"_s);
    }

    void dropDownPages()
    {
        QList<int> tops;
        const platform::ModalHookScope hook([&](QDialog&) {
            frmCombo& p = frmCombo::instance();
            // 21 rows: the header plus the twenty T20 codes.
            QCOMPARE(p.fgCode()->Rows(), 21);
            for (int i = 0; i < 3; ++i) {
                // From top row 1 each press moves the top on by 7, giving 8 and 15, and the third
                // press goes back to 1.
                QTest::mouseClick(p.cmdBottom(), Qt::LeftButton);
                tops.append(p.fgCode()->TopRow());
            }
            p.hide();
        });
        // Start from top row 1 whatever an earlier test left there.
        frmCombo::instance().fgCode()->setTopRow(1);
        // The hook hides the dialog without a pick, so ShowPick returns false.
        QVERIFY(!frmCombo::instance().ShowPick(sql(u"T20"_s), &m_code));
        QCOMPARE(tops, (QList<int> {8, 15, 1}));
    }

    // Each load of a list shows the wait pointer while the rows arrive, and
    // gives the normal one back before the list is shown or an error told.
    void loadsShowTheWaitPointer_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<bool>("broken");
        const char* names[] = {"list ShowPick", "list PickItem", "compact ShowPick", "compact PickItem",
            "compact DropDown", "compact PickRST"};
        // Every call gets a good query; all but PickRST also get a broken one, since PickRST
        // receives a record set opened before the picker runs.
        for (int call = 0; call < 6; ++call) {
            QTest::newRow(names[call]) << call << false;
            if (call != 5) // PickRST gets an open record set
                QTest::addRow("%s, broken query", names[call]) << call << true;
        }
    }

    void loadsShowTheWaitPointer()
    {
        QFETCH(int, call);
        QFETCH(bool, broken);
        // Calls 0 and 1 use the list picker's grid, the rest the compact one's.
        platform::Grid* grid = call < 2 ? frmCode::instance().fgCode() : frmCombo::instance().fgCode();
        QList<int> pointers; // the override pointer each time rows reach the grid; -1: none
        // Runs on each model reset or row insert and notes the override pointer shape at that
        // moment.
        const auto record = [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            pointers.append(cursor ? int(cursor->shape()) : -1);
        };
        const QMetaObject::Connection reset
            = connect(grid->model(), &QAbstractItemModel::modelReset, this, record);
        const QMetaObject::Connection inserted
            = connect(grid->model(), &QAbstractItemModel::rowsInserted, this, record);
        int shown = 0;
        bool freeWhenShown = true;
        const platform::ModalHookScope hook([&](QDialog& d) {
            ++shown;
            // Stays true only if no override pointer is set at any showing.
            freeWhenShown = freeWhenShown && !QGuiApplication::overrideCursor();
            d.hide();
        });
        platform::WidgetInteraction widgets;
        const platform::InteractionScope realPointer(widgets);
        // Error boxes from broken queries land in ui.boxes.
        platform::ScriptedInteraction ui;
        // Every row its own text: the drop-down reloads only for another query.
        const QString query = (broken ? u"Select broken From nowhere"_s : sql(u"T20"_s)) + u" -- "_s
            + QString::fromLatin1(QTest::currentDataTag());
        QString item;
        switch (call) {
        case 0:
            frmCode::instance().ShowPick(query, &m_code, &m_dscp);
            break;
        case 1:
            frmCode::instance().PickItem(query, &item);
            break;
        case 2:
            frmCombo::instance().ShowPick(query, &m_code, &m_dscp);
            break;
        case 3:
            frmCombo::instance().PickItem(query, &item);
            break;
        case 4:
            frmCombo::instance().DropDown(query, &m_code, &m_dscp);
            // DropDown does not wait, so the pointer is checked right after it returns and the
            // form is then hidden.
            freeWhenShown = !QGuiApplication::overrideCursor();
            frmCombo::instance().hide();
            break;
        default: {
            platform::Recordset rs = gCnn().openRecordset(query);
            frmCombo::instance().PickRST(rs, &item);
        }
        }
        // record captures locals by reference, so both connections must go before they go out of
        // scope.
        disconnect(reset);
        disconnect(inserted);

        // Whatever the path, no override pointer may remain.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(freeWhenShown);
        if (broken) {
            // A broken query raises exactly one box; nothing else is checked for it.
            QCOMPARE(ui.boxes.size(), 1);
            return;
        }
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(grid->Rows(), 21);
        // DropDown never goes through the modal hook, so it counts zero showings; each other call
        // counts one.
        QCOMPARE(shown, call == 4 ? 0 : 1);
        QVERIFY(!pointers.isEmpty());
        // Every time rows reached the grid, the wait pointer was up.
        for (int pointer : std::as_const(pointers))
            QCOMPARE(pointer, int(Qt::WaitCursor));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
