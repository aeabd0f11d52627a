/*
 * Drives the supplier maintenance window through clicks and key presses and checks the results. It
 * checks the form mode, record page, list grid, message panel, the message boxes raised, and the
 * rows stored in the database. Message boxes are answered by a ScriptedInteraction that records
 * each box's text, default answer and icon. Pickers and the query dialog are handled through
 * testenv::whenModal hooks. Some tests change the database underneath the window, through gCnn or
 * a second Connection. They rename tables to force a failing statement or act as another
 * workstation, and then undo the change. init gives each test a newly started window; tests that
 * need another user or a fresh start call cleanup and init themselves.
 */
#include "app/ErrorReport.h"
#include "common/gui/SupplierFixture.h"
#include "data/Messages.h"
#include "pickers/frmCode.h"
#include "pickers/frmCombo.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/SuppColumns.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"
#include "util/SqlText.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

// The supplier window driven as a user would, on the demo data.
class TestSupplierWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the test database; m_fx.suite is the database the window opens, and it is swapped for
    // a while in serverDownOneBoxPerMove.
    SupplierFixture m_fx;
    // Owns the current window; replacing it with an empty Started in cleanup releases it.
    Started m_started;
    // Borrowed from m_started, so it must be re-read after every restart.
    fmMQ724* w = nullptr;

    // A line edit of the window found by its name.
    QLineEdit* box(const QString& name) { return w->box(name); }
    void click(const QString& name) { QTest::mouseClick(w->button(name), Qt::LeftButton); }
    QString panel() { return w->elaMsg()->caption(); }

private Q_SLOTS:
    // On the PostgreSQL run the server check comes before setting up the mq724_window database.
    void initTestCase()
    {
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_window"_s));
    }

    void init()
    {
        // Each test starts from the window's initial mode, with nothing listed.
        m_started = m_fx.start();
        w = m_started.window.get();
        QVERIFY(w);
        // Focus and key checks need the window active first.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void cleanup()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    void queryListsAndShowsTheFirstRow()
    {
        platform::ScriptedInteraction ui;
        // Lists S0010 to S0019 through the query dialog.
        querySuppliers(*w, u"S0010"_s, u"S0019"_s);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        // 11 rows = the title row + 10 suppliers.
        QCOMPARE(w->fgList()->Rows(), 11);
        // Page 1 of the tabs is the list; page 0 is the record page.
        QCOMPARE(w->tabPage()->currentIndex(), 1);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), u"S0010"_s);
        QCOMPARE(w->fgList()->TextMatrix(10, 1), u"S0019"_s);
        // The panel counts the current record out of all listed: first of 10.
        QCOMPARE(panel(), u"第1/10筆資料"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    void queryWithoutResultKeepsTheDialog()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        // "to" before "from" finds nothing, which brings up a single box.
        querySuppliers(*w, u"S0200"_s, u"S0100"_s); // "to" before "from"
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"找不到資料"_s);
        // Nothing was listed, so the window stays in INITMODE with query still available.
        QCOMPARE(w->formMode(), u"INITMODE"_s);
        QVERIFY(w->button(u"cmdQuery"_s)->isEnabled());
    }

    void queryOfferedAgainWithLastCriteria()
    {
        querySuppliers(*w, u"S0010"_s, u"S0012"_s);
        QString offered;
        // The hook reads the "to" number the dialog offers, then cancels it.
        const auto hook = testenv::whenModal(u"fmQuery"_s, [&](QDialog& d) {
            offered = fmQuery::instance().box(u"txtSuppNoE"_s)->text();
            QTest::mouseClick(fmQuery::instance().cmdCancel(), Qt::LeftButton);
            Q_UNUSED(d);
        });
        click(u"cmdQuery"_s);
        QCOMPARE(offered, u"S0012"_s);
        // 4 rows = the title + S0010 to S0012, kept as before the cancelled query.
        QCOMPARE(w->fgList()->Rows(), 4); // cancel leaves the list as it was
    }

    void moving_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<QString>("message");
        // Five suppliers are listed, so records are grid rows 1 to 5.
        QTest::newRow("next") << u"cmdNext"_s << 1 << 2 << QString();
        // At an end the row stays, and the panel shows the RecEOF or RecBOF message instead of the
        // counter.
        QTest::newRow("next at the end") << u"cmdNext"_s << 5 << 5 << u"RecEOF"_s;
        QTest::newRow("previous at the start") << u"cmdPrevious"_s << 1 << 1 << u"RecBOF"_s;
        QTest::newRow("previous") << u"cmdPrevious"_s << 3 << 2 << QString();
        QTest::newRow("first") << u"cmdFirst"_s << 4 << 1 << QString();
        QTest::newRow("first at the start") << u"cmdFirst"_s << 1 << 1 << u"RecBOF"_s;
        QTest::newRow("last") << u"cmdLast"_s << 2 << 5 << QString();
        QTest::newRow("last at the end") << u"cmdLast"_s << 5 << 5 << u"RecEOF"_s;
    }

    void moving()
    {
        QFETCH(QString, command);
        QFETCH(int, startRow);
        QFETCH(int, endRow);
        QFETCH(QString, message);
        querySuppliers(*w, u"S0001"_s, u"S0005"_s);
        // Sets the starting record before the move.
        w->fgList()->setRow(startRow);
        click(command);
        QCOMPARE(w->fgList()->Row(), endRow);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), w->fgList()->TextMatrix(endRow, 1));
        // A move that succeeds shows "n/5" in the panel; a refused move shows the named message.
        QCOMPARE(panel(), message.isEmpty() ? u"第%1/5筆資料"_s.arg(endRow) : LocalMsg(message));
    }

    // With the server stopped each move still shows its record and tells the
    // user once that the connection is gone, not once per code look-up.
    void serverDownOneBoxPerMove()
    {
        // A server of its own is needed, since it is stopped partway through.
        if (!SupplierFixture::pgRun())
            QSKIP("needs a server to stop: the PostgreSQL run");
        testenv::PgServer server;
        QVERIFY(server.ok());
        QVERIFY(server.start());
        const QString shared = m_fx.suite;
        // The window is restarted on a database made on this server, and the shared name is put
        // back right after the start so later tests use their own database.
        m_fx.suite
            = testenv::createPgDatabase(u"mq724_down"_s, SupplierFixture::suiteScripts(), server.text());
        cleanup();
        init();
        m_fx.suite = shared;
        // A failed start is already reported by init; going on would only add failures.
        if (QTest::currentTestFailed())
            return;
        querySuppliers(*w, u"S0001"_s, u"S0005"_s);
        QCOMPARE(w->fgList()->Rows(), 6);
        // Stopped after the list is loaded, so the moves read from the grid only.
        QVERIFY(server.stop());

        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        const QString lost = EngineFaultSentence({platform::ErrDbConnect, u"server closed the connection"_s});
        // Each of the two moves adds exactly one box, starting with the connection-lost sentence,
        // while the record still moves to rows 2 and 3.
        for (int move = 1; move <= 2; ++move) {
            click(u"cmdNext"_s);
            QCOMPARE(ui.boxes.size(), move);
            QVERIFY2(ui.boxes.last().text.startsWith(lost), qPrintable(ui.boxes.last().text));
            QCOMPARE(w->fgList()->Row(), 1 + move);
            QCOMPARE(box(u"txtSuppNo"_s)->text(), w->fgList()->TextMatrix(1 + move, 1));
        }
    }

    void keysMoveOnTheRecordPage()
    {
        querySuppliers(*w, u"S0001"_s, u"S0005"_s);
        // cmdBrowse switches from the list page to the record page, where the keys below act.
        click(u"cmdBrowse"_s); // the list page shows: to the record page
        QCOMPARE(w->tabPage()->currentIndex(), 0);
        // PageDown is the next record, End the last (row 5) and Home the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QCOMPARE(w->fgList()->Row(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(w->fgList()->Row(), 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(w->fgList()->Row(), 1);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), u"S0001"_s);
    }

    void addingASupplier()
    {
        platform::ScriptedInteraction ui;
        click(u"cmdAddNew"_s);
        // Adding shows the record page with the number box focused.
        QCOMPARE(w->formMode(), u"ADDNEWMODE"_s);
        QCOMPARE(w->tabPage()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), box(u"txtSuppNo"_s));
        // The user id is filled in with the user the window was started as.
        QCOMPARE(box(u"txtUserID"_s)->text(), u"ZMSA"_s);

        // An existing number is refused and the focus stays.
        typeInto(box(u"txtSuppNo"_s), u"S0001"_s);
        QTest::keyClick(box(u"txtSuppNo"_s), Qt::Key_Tab);
        // QTRY_COMPARE polls until focus comes back to the number box or the time runs out.
        QTRY_COMPARE(QApplication::focusWidget(), box(u"txtSuppNo"_s));
        QCOMPARE(panel(), u"廠商編號重覆,請檢查錯誤"_s);

        typeInto(box(u"txtSuppNo"_s), u"N0001"_s);
        // Enter leaves the box like Tab, and the panel then shows the accepted number.
        QTest::keyClick(box(u"txtSuppNo"_s), Qt::Key_Return); // Enter moves on like Tab
        QCOMPARE(QApplication::focusWidget(), box(u"txtSuppName"_s));
        QCOMPARE(panel(), u"廠商編號 :N0001"_s);
        typeInto(box(u"txtSuppName"_s), u"新竹精密工業股份有限公司"_s);
        // A quote, percent, underscore, double dash and backslash, read back unchanged below.
        typeInto(box(u"txtSuppSName"_s), u"O'Neil 100% _x_ -- \\"_s);
        typeInto(box(u"txtBNo"_s), u"123456789012"_s);
        // Twelve digits typed, ten kept.
        QCOMPARE(box(u"txtBNo"_s)->text(), u"1234567890"_s); // the column holds ten

        // The category picker fills the code and its description.
        {
            // The hook picks a row of the category grid with a click, which fills both boxes.
            const auto hook = testenv::whenModal(u"frmCombo"_s, [](QDialog&) {
                frmCombo& p = frmCombo::instance();
                p.fgCode()->setRow(2);
                QTest::mouseClick(p.fgCode()->viewport(), Qt::LeftButton, {},
                    p.fgCode()->visualRect(p.fgCode()->model()->index(1, 0)).center());
            });
            box(u"txtSuppType"_s)->setFocus();
            // F8 opens the picker for the focused box.
            QTest::keyClick(box(u"txtSuppType"_s), Qt::Key_F8);
        }
        QVERIFY(!box(u"txtSuppType"_s)->text().isEmpty());
        QVERIFY(!box(u"txtSuppTypeDscp"_s)->text().isEmpty());

        // A payment-method number becomes its description.
        typeInto(box(u"txtPayType"_s), u"3"_s);
        QTest::keyClick(box(u"txtPayType"_s), Qt::Key_Tab);
        QCOMPARE(box(u"txtPayType"_s)->text(), u"匯款"_s);
        // Non-digits are refused, and the focus stays on the box.
        typeInto(box(u"txtPayCount"_s), u"三十"_s);
        QTest::keyClick(box(u"txtPayCount"_s), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), box(u"txtPayCount"_s));
        QCOMPARE(panel(), u"只能輸入數字.."_s);
        typeInto(box(u"txtPayCount"_s), u"45"_s);
        box(u"txtContactSex"_s)->setFocus();
        // Space switches the contact's sex between two values while adding.
        QTest::keyClick(box(u"txtContactSex"_s), Qt::Key_Space);
        QCOMPARE(box(u"txtContactSex"_s)->text(), u"男"_s);
        QTest::keyClick(box(u"txtContactSex"_s), Qt::Key_Space);
        QCOMPARE(box(u"txtContactSex"_s)->text(), u"女"_s);
        // 2000 characters, stored whole.
        typeInto(box(u"txtRemark"_s), QString(2000, u'備'));

        // F2 saves whatever box has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(panel(), LocalMsg(u"ADDED"_s));
        // The new supplier becomes the only listed row; column 0 holds its RNo.
        QCOMPARE(w->fgList()->Rows(), 2);
        QCOMPARE(w->fgList()->TextMatrix(1, 1), u"N0001"_s);
        const QString rno = box(u"txtRNo"_s)->text();
        QCOMPARE(w->fgList()->TextMatrix(1, 0), rno);
        QCOMPARE(SupplierFixture::one(u"SELECT SuppSName FROM SUPP WHERE RNo = "_s + rno),
            u"O'Neil 100% _x_ -- \\"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT PayType FROM SUPP WHERE RNo = "_s + rno), u"匯款"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT PayCount FROM SUPP WHERE RNo = "_s + rno), u"45"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT Remark FROM SUPP WHERE RNo = "_s + rno), QString(2000, u'備'));
        QCOMPARE(SupplierFixture::one(u"SELECT UserID FROM SUPP WHERE RNo = "_s + rno), u"ZMSA"_s);
        QVERIFY(ui.boxes.isEmpty());
        // Removes the added row so that other tests and later runs do not find N0001.
        gCnn().execute(u"DELETE FROM SUPP WHERE RNo = "_s + rno);
    }

    // A save asks, default No, about a failing check digit of an eight-digit
    // business number and about a supplier that may be the same (S0001
    // 順發五金企業有限公司, 34970912); No keeps the typed record unsaved.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("bno");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QList<platform::MsgAnswer>>("answers");
        QTest::addColumn<QString>("stored"); // the BNo saved; "-": nothing saved
        const auto yes = platform::MsgAnswer::Yes;
        const auto no = platform::MsgAnswer::No;
        const QString digit = u"統一編號檢查碼不符,是否仍要存檔?"_s;
        // Compared with S0001, whose name and business number the fixture holds.
        const QString s0001 = u"可能與廠商 S0001 (順發五金企業有限公司) 重複,是否仍要存檔?"_s;
        // A number whose check digit holds is saved with no question.
        QTest::newRow("valid number") << u"00501503"_s << u"北辰電機"_s << QStringList()
                                      << QList<platform::MsgAnswer>() << u"00501503"_s;
        // Full-width digits are turned into plain digits before checking and storing.
        QTest::newRow("full-width digits stored half-width")
            << u"００５０１５０３"_s << u"北辰電機"_s << QStringList() << QList<platform::MsgAnswer>()
            << u"00501503"_s;
        // Anything but eight digits is stored as typed, without a digit check.
        QTest::newRow("not eight digits: not checked")
            << u"A123456"_s << u"北辰電機"_s << QStringList() << QList<platform::MsgAnswer>() << u"A123456"_s;
        QTest::newRow("check digit fails, No")
            << u"00501502"_s << u"北辰電機"_s << QStringList {digit} << QList {no} << u"-"_s;
        QTest::newRow("check digit fails, Yes")
            << u"00501502"_s << u"北辰電機"_s << QStringList {digit} << QList {yes} << u"00501502"_s;
        QTest::newRow("number of S0001, No")
            << u"34970912"_s << u"北辰電機"_s << QStringList {s0001} << QList {no} << u"-"_s;
        // The name matches S0001 once its company form and the space are ignored.
        QTest::newRow("name of S0001 without its company form, Yes")
            << QString() << u"順發 五金企業"_s << QStringList {s0001} << QList {yes} << QString();
        // Both questions come, digit check first; both must be answered Yes to save.
        QTest::newRow("both asked") << u"00501502"_s << u"順發五金企業股份有限公司"_s
                                    << QStringList {digit, s0001} << QList {yes, yes} << u"00501502"_s;
    }
    void saveChecks()
    {
        QFETCH(QString, bno);
        QFETCH(QString, name);
        QFETCH(QStringList, questions);
        QFETCH(QList<platform::MsgAnswer>, answers);
        QFETCH(QString, stored);
        // Frees the number N0900 before each data row.
        gCnn().execute(u"DELETE FROM SUPP WHERE SuppNo = 'N0900'"_s);
        platform::ScriptedInteraction ui;
        ui.answers = answers;
        click(u"cmdAddNew"_s);
        typeInto(box(u"txtSuppNo"_s), u"N0900"_s);
        typeInto(box(u"txtSuppName"_s), name);
        typeInto(box(u"txtBNo"_s), bno);
        click(u"cmdExec"_s);
        QStringList asked;
        // Every question defaults to No.
        for (const platform::MessageBoxRequest& b : std::as_const(ui.boxes)) {
            asked.append(b.text);
            QCOMPARE(b.defaultAnswer, platform::MsgAnswer::No);
        }
        QCOMPARE(asked, questions);
        const QString saved = SupplierFixture::one(u"SELECT BNo FROM SUPP WHERE SuppNo = 'N0900'"_s);
        if (stored == u"-") {
            QCOMPARE(saved, u"<none>"_s);
            // A No keeps the window adding with the typed values; Cancel ends the add so the next
            // row starts clean.
            QCOMPARE(w->formMode(), u"ADDNEWMODE"_s); // what was typed stays
            QCOMPARE(box(u"txtSuppName"_s)->text(), name);
            QCOMPARE(panel(), u"未存檔"_s);
            click(u"cmdCancel"_s);
        } else {
            QCOMPARE(saved, stored);
            QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        }
    }

    void cancellingAddReturnsToWhatWasListed()
    {
        querySuppliers(*w, u"S0007"_s, u"S0008"_s);
        click(u"cmdAddNew"_s);
        typeInto(box(u"txtSuppName"_s), u"暫時"_s);
        // F4 cancels the add and goes back to the record shown before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), u"S0007"_s);

        // A fresh window has nothing listed, so cancelling an add returns to INITMODE.
        cleanup();
        init();
        click(u"cmdAddNew"_s);
        click(u"cmdCancel"_s);
        QCOMPARE(w->formMode(), u"INITMODE"_s); // nothing listed
    }

    void changingASupplier()
    {
        querySuppliers(*w, u"S0020"_s, u"S0022"_s);
        // Row 2 of S0020–S0022 is S0021, the supplier checked in the database at the end.
        w->fgList()->setRow(2);
        const QString created = w->fgList()->TextMatrix(2, 31);
        click(u"cmdUpdate"_s);
        QCOMPARE(w->formMode(), u"UPDATEMODE"_s);
        QVERIFY(!box(u"txtSuppNo"_s)->isReadOnly()); // ZMSA may change the number here
        typeInto(box(u"txtTel"_s), u"02-1234-5678"_s);
        typeInto(box(u"txtPayCount"_s), u"60"_s);
        click(u"cmdExec"_s);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(panel(), LocalMsg(u"UPDATED"_s));
        QCOMPARE(w->fgList()->TextMatrix(2, 5), u"02-1234-5678"_s);
        // Column 30 gets the user who saved the change.
        QCOMPARE(w->fgList()->TextMatrix(2, 30), u"ZMSA"_s);
        QCOMPARE(w->fgList()->TextMatrix(2, 31), created); // FileDate kept
        QVERIFY(!w->fgList()->TextMatrix(2, 32).isEmpty()); // UpdDate set
        QCOMPARE(SupplierFixture::one(u"SELECT Tel FROM SUPP WHERE SuppNo = 'S0021'"_s), u"02-1234-5678"_s);
    }

    void cancellingAChangeRestoresTheListedValues()
    {
        querySuppliers(*w, u"S0030"_s, u"S0030"_s);
        const QString name = box(u"txtSuppName"_s)->text();
        click(u"cmdUpdate"_s);
        typeInto(box(u"txtSuppName"_s), u"改過的名稱"_s);
        typeInto(box(u"txtFax"_s), u"000"_s);
        // Cancel puts the listed values back in the boxes and writes nothing.
        click(u"cmdCancel"_s);
        QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(box(u"txtSuppName"_s)->text(), name);
        QCOMPARE(SupplierFixture::one(u"SELECT SuppName FROM SUPP WHERE SuppNo = 'S0030'"_s), name);
    }

    void valuesWithTabsSurviveASave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("boxName");
        // A tab and the three kinds of line break in one value.
        QTest::newRow("remark") << u"Remark"_s << u"前\t後\r\n第二行\r第三\n行"_s << u"txtRemark"_s;
        QTest::newRow("name") << u"SuppName"_s << u"甲\t乙"_s << u"txtSuppName"_s;
        // A NUL in the middle of the text.
        QTest::newRow("NUL in a remark") << u"Remark"_s << (u"前"_s + QChar(0) + u"後"_s) << u"txtRemark"_s;
    }

    // A listed value holding a tab or line break shows whole on the record
    // page and a save without edits writes the record back as it was.
    void valuesWithTabsSurviveASave()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, boxName);
        // PostgreSQL cannot store a NUL in text, so that row is skipped on the PostgreSQL run.
        if (value.contains(QChar(0)) && SupplierFixture::pgRun())
            QSKIP("PostgreSQL keeps no NUL in a text");
        const QString only = u" WHERE SuppNo = 'S0070'"_s;
        const QString where = u" FROM SUPP"_s + only;
        // The value is written directly, quoted by SqlStr, together with a known PayCount.
        gCnn().execute(
            u"UPDATE SUPP SET "_s + field + u" = "_s + SqlStr(value) + u", PayCount = 15"_s + only);
        const QString columns = u"SELECT SuppName , PayCount , TaxRate , MiscInfo , Remark , UserID"_s;
        // The six columns of S0070 as text, compared before and after a save with no edits.
        const auto stored = [&] {
            platform::Recordset rs = gCnn().openRecordset(columns + where);
            QStringList texts;
            for (int i = 0; i < rs.fieldCount(); ++i)
                texts += rs.text(i);
            return texts;
        };
        const QStringList before = stored();
        QCOMPARE(before.size(), 6);
        // The value must read back exactly as written before the window sees it.
        QCOMPARE(SupplierFixture::one(u"SELECT "_s + field + where), value);

        querySuppliers(*w, u"S0070"_s, u"S0070"_s);
        // SuppUserID is the grid column of the user id, matching the sixth stored column.
        QCOMPARE(w->fgList()->TextMatrix(1, SuppUserID), before[5]);
        QCOMPARE(box(boxName)->text(), value);
        QCOMPARE(box(u"txtPayCount"_s)->text(), u"15"_s);
        click(u"cmdUpdate"_s);
        // An update followed by a save without edits must leave all six stored columns as they
        // were.
        click(u"cmdExec"_s);
        QCOMPARE(panel(), LocalMsg(u"UPDATED"_s));
        QCOMPARE(stored(), before);
    }

    void otherUsersCannotTypeTheNumber()
    {
        cleanup();
        // A window started for CLERK01 instead of the default user.
        m_started = m_fx.start(u"CLERK01"_s);
        w = m_started.window.get();
        QVERIFY(QTest::qWaitForWindowActive(w));
        querySuppliers(*w, u"S0030"_s, u"S0030"_s);
        click(u"cmdUpdate"_s);
        // For this user the number box is read-only in update mode, yet it still gets the focus.
        QVERIFY(box(u"txtSuppNo"_s)->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), box(u"txtSuppNo"_s));
        // The updating user shown is the one who started the window.
        QCOMPARE(box(u"txtUpdUserId"_s)->text(), u"CLERK01"_s);
        QTest::keyClicks(box(u"txtSuppNo"_s), u"X"_s);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), u"S0030"_s);
    }

    void refusedSaveKeepsModeAndValues()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        querySuppliers(*w, u"S0040"_s, u"S0040"_s);
        click(u"cmdUpdate"_s);
        typeInto(box(u"txtFax"_s), u"1"_s);
        // With SUPP renamed the save's statement fails; the table is renamed back straight after.
        gCnn().execute(u"ALTER TABLE SUPP RENAME TO SUPP_AWAY"_s);
        click(u"cmdExec"_s);
        gCnn().execute(u"ALTER TABLE SUPP_AWAY RENAME TO SUPP"_s);
        // The failed save keeps update mode, the typed fax and the save button.
        QCOMPARE(w->formMode(), u"UPDATEMODE"_s);
        QCOMPARE(panel(), LocalMsg(u"ErrorIO"_s));
        QVERIFY(w->button(u"cmdExec"_s)->isEnabled());
        QCOMPARE(box(u"txtFax"_s)->text(), u"1"_s);
        QCOMPARE(ui.boxes.size(), 1);
        // One error box, naming the procedure that failed.
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (UPD_SUPP)"_s));
    }

    // Another workstation renumbered the listed supplier meanwhile: the
    // change is refused, the edits stay for a new query.
    void changeAfterRenumberingElsewhere()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        querySuppliers(*w, u"S0043"_s, u"S0043"_s);
        click(u"cmdUpdate"_s);
        typeInto(box(u"txtFax"_s), u"3"_s);
        platform::Connection other;
        // A second connection to the same database acts as another workstation.
        other.open(m_fx.suite);
        QCOMPARE(RenumberSupp(u"S0043"_s, u"S0043X"_s, other), RenumberResult::Done);
        // The listed number no longer exists, so the save is refused with one box and the typed
        // fax stays.
        click(u"cmdExec"_s);
        QCOMPARE(w->formMode(), u"UPDATEMODE"_s);
        QCOMPARE(box(u"txtFax"_s)->text(), u"3"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"廠商資料已被其他使用者修改編號或刪除,請重新查詢"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'S0043'"_s), u"0"_s);
        // Leaves update mode so nothing is pending when the test ends.
        click(u"cmdCancel"_s);
    }

    // One key press, one save: a refused save shows its (real) box once,
    // with F2 as with a click on the button.
    void oneSavePerCommand_data()
    {
        QTest::addColumn<bool>("key");
        QTest::newRow("F2") << true;
        QTest::newRow("click") << false;
    }

    void oneSavePerCommand()
    {
        QFETCH(bool, key);
        // Real message boxes instead of scripted ones, so each box the window raises shows on
        // screen.
        platform::WidgetInteraction dialogs;
        const platform::InteractionScope realBoxes(dialogs);
        int shown = 0;
        QTimer closeBox;
        closeBox.setInterval(10);
        // While a modal box runs, the timer fires every 10 ms, counts each message box it finds,
        // and accepts it.
        connect(&closeBox, &QTimer::timeout, this, [&] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++shown;
                b->accept();
            }
        });
        querySuppliers(*w, u"S0041"_s, u"S0041"_s);
        click(u"cmdUpdate"_s);
        typeInto(box(u"txtFax"_s), u"2"_s);
        closeBox.start();
        // The save fails on the renamed table, which brings up the error box.
        gCnn().execute(u"ALTER TABLE SUPP RENAME TO SUPP_AWAY"_s);
        if (key)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        else
            click(u"cmdExec"_s);
        gCnn().execute(u"ALTER TABLE SUPP_AWAY RENAME TO SUPP"_s);
        closeBox.stop();
        QCOMPARE(w->formMode(), u"UPDATEMODE"_s);
        // Exactly one box, whether the save came from F2 or from a click.
        QCOMPARE(shown, 1);
        click(u"cmdCancel"_s);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal");
        // S0003 has purchases; S0250 is set up below to have quotations only; S0299 has neither.
        QTest::newRow("purchases") << u"S0003"_s
                                   << u"該廠商曾有 [進貨] 資料,刪除後,會造成無法顯示正確廠商名稱"_s;
        QTest::newRow("quotations only")
            << u"S0250"_s << u"該廠商曾有 [報價] 資料,刪除後,會造成無法顯示正確廠商名稱"_s;
        QTest::newRow("free") << u"S0299"_s << QString();
    }

    void deleting()
    {
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        // Removes S0250's purchases and gives it a quotation, so its refusal names quotations.
        gCnn().execute(u"DELETE FROM SIN WHERE SuppNo = 'S0250'"_s);
        gCnn().execute(u"INSERT INTO SUPP_PO (PONo, SUPPNo) VALUES ('Q-T', 'S0250')"_s);
        platform::ScriptedInteraction ui;
        // Yes confirms the delete; Ok closes the refusal when one comes.
        ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok}; // Ok: the refusal, where one comes
        querySuppliers(*w, number, number);
        click(u"cmdDelete"_s);
        // The question, then what the supplier's number is found in.
        QVERIFY(ui.boxes.first().text.startsWith(
            LocalMsg(u"ConfirmDelete"_s) + u"\n\nSUPP (廠商資料): 1 筆\n"_s));
        const QString quotations
            = SupplierFixture::one(u"SELECT count(*) FROM SUPP_PO WHERE SUPPNo = '"_s + number + u'\'');
        // It ends with the number of SUPP_PO rows.
        QVERIFY(ui.boxes.first().text.endsWith(u"\nSUPP_PO (報價單): "_s + quotations + u" 筆"_s));
        // A free supplier is deleted without a second box; the window returns to INITMODE and
        // delete is disabled.
        if (refusal.isEmpty()) {
            QCOMPARE(ui.boxes.size(), 1);
            QCOMPARE(w->formMode(), u"INITMODE"_s); // the only listed row went
            QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = '"_s + number + u'\''),
                u"0"_s);
            QVERIFY(!w->button(u"cmdDelete"_s)->isEnabled()); // nothing left to delete
        } else {
            // A refused delete shows a critical box and keeps the row, the browse mode and the
            // delete button.
            QCOMPARE(ui.boxes.size(), 2);
            QCOMPARE(ui.boxes[1].text, refusal);
            QCOMPARE(ui.boxes[1].icon, platform::MsgIcon::Critical);
            QCOMPARE(w->formMode(), u"BROWSEMODE"_s);
            QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = '"_s + number + u'\''),
                u"1"_s);
            QVERIFY(w->button(u"cmdDelete"_s)->isEnabled());
        }
    }

    void deletingTheLastRowShowsTheNewLast()
    {
        platform::ScriptedInteraction ui;
        // Three suppliers, S0296 to S0298.
        querySuppliers(*w, u"S0296"_s, u"S0298"_s);
        click(u"cmdLast"_s);
        ui.answers = {platform::MsgAnswer::Yes};
        // Deleting the last one leaves the title + 2 rows, with row 2 (S0297) shown.
        click(u"cmdDelete"_s);
        QCOMPARE(w->fgList()->Rows(), 3);
        QCOMPARE(w->fgList()->Row(), 2);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), u"S0297"_s);
    }

    void boxRulesOutsideEditing()
    {
        querySuppliers(*w, u"S0050"_s, u"S0052"_s);
        const QString sex = box(u"txtContactSex"_s)->text();
        box(u"txtContactSex"_s)->setFocus();
        QTest::keyClick(box(u"txtContactSex"_s), Qt::Key_Space); // no toggle while browsing
        QCOMPARE(box(u"txtContactSex"_s)->text(), sex);

        // Enter on a grid row shows the record page even without the browse button.
        w->button(u"cmdBrowse"_s)->hide();
        w->tabPage()->setCurrentIndex(1);
        w->fgList()->setFocus();
        QTest::keyClick(w->fgList(), Qt::Key_Return);
        QCOMPARE(w->tabPage()->currentIndex(), 0);
        w->button(u"cmdBrowse"_s)->show();

        // Sorting by a title shows the new first row.
        w->tabPage()->setCurrentIndex(1);
        w->fgList()->setRow(3);
        QHeaderView* titles = w->fgList()->horizontalHeader();
        for (int i = 0; i < 2; ++i) // twice: one of the two orders moves another row to the top
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                QPoint(titles->sectionViewportPosition(3) + 5, titles->height() / 2));
        // After sorting, row 1 is current and the record page shows it.
        QCOMPARE(w->fgList()->Row(), 1);
        QCOMPARE(box(u"txtSuppNo"_s)->text(), w->fgList()->TextMatrix(1, 1));
    }

    void leaveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        // Eight digits are completed into a date written as yyyy/mm/dd.
        QTest::newRow("date completed")
            << u"txtFileDate"_s << u"20160713"_s << true << u"2016/07/13"_s << QString();
        // An impossible date is refused, and its text is formatted anyway.
        QTest::newRow("impossible date")
            << u"txtUpdDate"_s << u"20160230"_s << false << u"2016/02/30"_s << LocalMsg(u"ErrorDate"_s);
        // An empty or zero pay count is accepted as typed.
        QTest::newRow("pay count empty") << u"txtPayCount"_s << QString() << true << QString() << QString();
        QTest::newRow("pay count zero") << u"txtPayCount"_s << u"0"_s << true << u"0"_s << QString();
        // An unknown code is refused, while text that is not a code is kept.
        QTest::newRow("unknown pay type code")
            << u"txtPayType"_s << u"99"_s << false << u"99"_s << u"這個代碼有問題??"_s;
        QTest::newRow("pay type text") << u"txtPayType"_s << u"月結"_s << true << u"月結"_s << QString();
        // An unknown category is accepted, but its description is emptied.
        QTest::newRow("unknown category") << u"txtSuppType"_s << u"ZZ"_s << true << u"ZZ"_s << QString();
        QTest::newRow("business number, full-width")
            << u"txtBNo"_s << u"００５０１５０３"_s << true << u"00501503"_s << QString();
        // A failing check digit is accepted, with a warning in the panel.
        QTest::newRow("business number, failing check digit")
            << u"txtBNo"_s << u"00501502"_s << true << u"00501502"_s << u"統一編號檢查碼不符"_s;
    }

    void leaveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        QFETCH(QString, message);
        click(u"cmdAddNew"_s);
        // A known description, so that the category row can see it emptied.
        box(u"txtSuppTypeDscp"_s)->setText(u"舊說明"_s);
        box(name)->setText(typed);
        // Clears the panel so that only this check's message is compared.
        w->elaMsg()->setCaption({});
        // Calls the window's box check directly, without moving the focus.
        QCOMPARE(w->ValidateBox(box(name)), accepted);
        QCOMPARE(box(name)->text(), after);
        QCOMPARE(panel(), message);
        if (name == u"txtSuppType")
            QCOMPARE(box(u"txtSuppTypeDscp"_s)->text(), QString()); // emptied, never refused
        click(u"cmdCancel"_s);
    }

    void unchangedNumberNeedsNoLookUp()
    {
        querySuppliers(*w, u"S0060"_s, u"S0060"_s);
        click(u"cmdUpdate"_s);
        // Records the statements run while it exists; keeping the old number must run none.
        testenv::SqlRecorder sql;
        QVERIFY(w->ValidateBox(box(u"txtSuppNo"_s)));
        QVERIFY(sql.statements.isEmpty());
        click(u"cmdCancel"_s);
    }

    void homeKeyWhileAdding()
    {
        querySuppliers(*w, u"S0060"_s, u"S0062"_s);
        w->fgList()->setRow(2);
        click(u"cmdAddNew"_s);
        typeInto(box(u"txtSuppName"_s), u"abc"_s);
        // While adding, Home moves the cursor in the box and does not move to the first record.
        QTest::keyClick(box(u"txtSuppName"_s), Qt::Key_Home);
        QCOMPARE(box(u"txtSuppName"_s)->cursorPosition(), 0);
        QCOMPARE(w->fgList()->Row(), 2); // no record is shown
        QCOMPARE(w->formMode(), u"ADDNEWMODE"_s);
        click(u"cmdCancel"_s);
    }

    void renumbering()
    {
        platform::ScriptedInteraction ui;
        // Yes: the change as its counts say; Ok: done; Ok: the number taken.
        ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        // Slip lines of type S and C both refer to SS0012; only the S line must follow the
        // renumbering.
        gCnn().execute(u"INSERT INTO SLIP_I (SlipNo, SubID, SubNo) VALUES ('V1', 'S', 'SS0012')"_s);
        gCnn().execute(u"INSERT INTO SLIP_I (SlipNo, SubID, SubNo) VALUES ('V2', 'C', 'SS0012')"_s);
        // Gives each of these tables a row under S0012, so all of them are checked below.
        for (const QString& t : {u"SOUT"_s, u"Supp_S"_s, u"BANK_I"_s, u"SBANK"_s})
            gCnn().execute(u"INSERT INTO "_s + t + u" (SuppNo) VALUES ('S0012')"_s);
        querySuppliers(*w, u"S0012"_s, u"S0012"_s);
        w->tabPage()->setCurrentIndex(2);
        QCOMPARE(box(u"textSuppNo_Old"_s)->text(), u"S0012"_s);
        QVERIFY(!box(u"txtSuppName_Old"_s)->text().isEmpty());
        // A new number containing a quote, stored as typed and searched below with the quote
        // doubled.
        typeInto(box(u"textSuppNo_New"_s), u"S0012'X"_s);
        click(u"cmdUPDSuppNo"_s);
        QCOMPARE(ui.boxes.last().text, u"廠商資料更新完成"_s);
        // Afterwards no listed table keeps S0012, and each has rows under the new number.
        for (const QString& t :
            {u"SUPP"_s, u"SIN"_s, u"SOUT"_s, u"Supp_S"_s, u"SIN_T"_s, u"BANK_I"_s, u"SBANK"_s}) {
            QCOMPARE(
                SupplierFixture::one(u"SELECT count(*) FROM "_s + t + u" WHERE SuppNo = 'S0012'"_s), u"0"_s);
            QVERIFY2(SupplierFixture::one(u"SELECT count(*) FROM "_s + t + u" WHERE SuppNo = 'S0012''X'"_s)
                    != u"0",
                qPrintable(t));
        }
        QCOMPARE(SupplierFixture::one(u"SELECT SubNo FROM SLIP_I WHERE SlipNo = 'V1'"_s), u"SS0012'X"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT SubNo FROM SLIP_I WHERE SlipNo = 'V2'"_s), u"SS0012"_s);

        // The new number taken already: nothing changes.
        typeInto(box(u"textSuppNo_Old"_s), u"S0013"_s);
        typeInto(box(u"textSuppNo_New"_s), u"S0014"_s);
        click(u"cmdUPDSuppNo"_s);
        QCOMPARE(ui.boxes.last().text, u"新廠商編號已建檔"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'S0013'"_s), u"1"_s);
    }

    // Counts that change while the question is up (another workstation adds
    // a purchase) are asked about again before anything changes.
    void renumberingAsksAgainWhenCountsChange()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        const QString purchases = SupplierFixture::one(u"SELECT count(*) FROM SIN WHERE SuppNo = 'S0017'"_s);
        // At the first box, the question, another connection adds a purchase for S0017.
        ui.onBox = [&](const platform::MessageBoxRequest&) {
            if (ui.boxes.size() == 1) {
                platform::Connection other;
                other.open(m_fx.suite);
                other.execute(u"INSERT INTO SIN (SuppNo) VALUES ('S0017')"_s);
            }
        };
        w->tabPage()->setCurrentIndex(2);
        typeInto(box(u"textSuppNo_Old"_s), u"S0017"_s);
        typeInto(box(u"textSuppNo_New"_s), u"Z0017"_s);
        click(u"cmdUPDSuppNo"_s);
        // Question, question again with the new counts, then done: three boxes.
        QCOMPARE(ui.boxes.size(), 3);
        QVERIFY(ui.boxes[0].text.contains(u"\nSIN (進貨單): "_s + purchases + u" 筆\n"_s));
        QVERIFY(
            ui.boxes[1].text.startsWith(u"廠商資料已被其他使用者異動,下列資料將一併修改,是否確定修改?"_s));
        // The second question counts the added purchase: original + 1.
        QVERIFY(ui.boxes[1].text.contains(
            u"\nSIN (進貨單): "_s + QString::number(purchases.toInt() + 1) + u" 筆\n"_s));
        QCOMPARE(ui.boxes[2].text, u"廠商資料更新完成"_s);
        // Every purchase, including the one added meanwhile, moved to Z0017.
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SIN WHERE SuppNo = 'Z0017'"_s),
            QString::number(purchases.toInt() + 1));
    }

    // The renumbering first shows what it changes; No (the default) changes nothing.
    void renumberingAsksFirst()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::No};
        // A bank-account row for S0016, so the question lists SBANK.
        gCnn().execute(u"INSERT INTO SBANK (SuppNo) VALUES ('S0016')"_s);
        w->tabPage()->setCurrentIndex(2);
        typeInto(box(u"textSuppNo_Old"_s), u"S0016"_s);
        typeInto(box(u"textSuppNo_New"_s), u"Z0016"_s);
        click(u"cmdUPDSuppNo"_s);
        QCOMPARE(ui.boxes.size(), 1);
        const QString question = ui.boxes[0].text;
        // The question names both numbers and starts with S0016's SUPP row.
        QVERIFY2(question.startsWith(u"廠商編號 S0016 將改為 Z0016,下列資料將一併修改,是否確定修改?\n\n"
                                     "SUPP (廠商資料): 1 筆\n"_s),
            qPrintable(question));
        const QString banks = SupplierFixture::one(u"SELECT count(*) FROM SBANK WHERE SuppNo = 'S0016'"_s);
        QVERIFY2(question.contains(u"\nSBANK (匯款帳號): "_s + banks + u" 筆\n"_s), qPrintable(question));
        QCOMPARE(ui.boxes[0].defaultAnswer, platform::MsgAnswer::No);
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'S0016'"_s), u"1"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SBANK WHERE SuppNo = 'Z0016'"_s), u"0"_s);
        // The window is usable again after No.
        QVERIFY(w->isEnabled());
    }

    void renumberingIsAllOrNothing()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        // With BANK_I renamed, the step on it fails; the table is renamed back straight after.
        gCnn().execute(u"ALTER TABLE BANK_I RENAME TO BANK_I_AWAY"_s);
        w->tabPage()->setCurrentIndex(2);
        typeInto(box(u"textSuppNo_Old"_s), u"S0015"_s);
        typeInto(box(u"textSuppNo_New"_s), u"Z0015"_s);
        click(u"cmdUPDSuppNo"_s);
        gCnn().execute(u"ALTER TABLE BANK_I_AWAY RENAME TO BANK_I"_s);
        QCOMPARE(panel(), u"廠商編號修改失敗"_s);
        // One error box, naming the renumbering procedure.
        QVERIFY(ui.boxes.last().text.startsWith(u"處理程序: (fmMQ724_cmdUPDSuppNo_Click)"_s));
        // Nothing moved: S0015 is still in SUPP and none of its purchases are under Z0015.
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SUPP WHERE SuppNo = 'S0015'"_s), u"1"_s);
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM SIN WHERE SuppNo = 'Z0015'"_s), u"0"_s);
        QVERIFY(w->isEnabled());
    }
};

QTEST_MAIN(TestSupplierWindow)
#include "tst_supplierwindow.moc"
