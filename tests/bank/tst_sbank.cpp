/*
 * Drives the bank-account dialog fmSBANK as a user would, typing into its boxes and clicking its
 * buttons, then checks the SBank rows it leaves in the database. withWindow hooks the dialog when
 * it is shown modally, runs a test's steps inside it and closes it with cmdExit, so the database
 * checks after withWindow see the state once the dialog is closed. initTestCase starts the
 * supplier main window for user CLERK01, the name later expected in the grid and in UpdUserID.
 * Most tests first delete their supplier's rows so they start from a known state.
 */
#include "bank/fmSBANK.h"
#include "common/gui/SupplierFixture.h"
#include "pickers/frmCode.h"
#include "pickers/frmFgDate.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "util/SqlText.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

using namespace Qt::StringLiterals;

// The bank-account window driven as a user would, on a real database.
class TestSBank : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    Started m_started;

    // Returns the row count as text; the supplier number is pasted between quotes without
    // escaping, so it suits only plain numbers like those used here.
    static QString count(const QString& suppNo)
    {
        return SupplierFixture::one(u"SELECT count(*) FROM SBank WHERE SuppNo = '"_s + suppNo + u'\'');
    }

    // Opens the window for the supplier and runs the steps while it is open.
    static void withWindow(const QString& suppNo, const std::function<void(fmSBANK&)>& steps)
    {
        // The steps are captured by value because the hook runs later, when a dialog named fmSBANK
        // is shown modally from fmSBANK::Open.
        const auto hook = testenv::whenModal(u"fmSBANK"_s, [steps](QDialog& d) {
            auto& w = static_cast<fmSBANK&>(d);
            // Activating the dialog lets the key clicks and focus checks in the steps reach its
            // boxes.
            QApplication::setActiveWindow(&w);
            steps(w);
            // Clicking cmdExit closes the dialog, ending the modal showing so the test goes on.
            QTest::mouseClick(w.button(u"cmdExit"_s), Qt::LeftButton);
        });
        fmSBANK::Open(suppNo);
    }

    // Tab moves the focus out of the box, which sets off its check on leaving and, as the tests
    // show, copies the value into the grid.
    static void leave(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Tab); }
    static void save(fmSBANK& w) { QTest::mouseClick(w.button(u"cmdSave"_s), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_sbank"_s));
        // CLERK01 is the user the dialog puts in grid column 9 and a save writes to UpdUserID.
        m_started = m_fx.start(u"CLERK01"_s);
        QVERIFY(m_started.window);
    }

    void cleanupTestCase()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    void newSupplierStartsWithOneNewRow()
    {
        gCnn().execute(u"DELETE FROM SBank WHERE SuppNo = 'S0100'"_s);
        withWindow(u"S0100"_s, [](fmSBANK& w) {
            QCOMPARE(w.lblSuppNo()->text(), u"廠商編號:S0100"_s);
            // Two grid rows are the header row and the one new row offered to a supplier with no
            // accounts.
            QCOMPARE(w.fgList()->Rows(), 2);
            QCOMPARE(w.fgList()->TextMatrix(1, 1), u"S0100"_s);
            QCOMPARE(w.fgList()->TextMatrix(1, 9), u"CLERK01"_s);
            QCOMPARE(QApplication::focusWidget(), w.box(u"txtOpenDate"_s));
            QTest::mouseClick(w.button(u"cmdAddNew"_s), Qt::LeftButton); // no bank code yet: no second row
            QCOMPARE(w.fgList()->Rows(), 2);
            QVERIFY(w.box(u"txtBankName"_s)->isReadOnly());
        });
        QCOMPARE(count(u"S0100"_s), u"0"_s); // closed without saving
    }

    void addEditSaveTwice()
    {
        gCnn().execute(u"DELETE FROM SBank WHERE SuppNo = 'S0101'"_s);
        withWindow(u"S0101"_s, [](fmSBANK& w) {
            // Eight digits are reformatted to 2016/07/13 on leaving, both in the box and in grid
            // column 2.
            typeInto(w.box(u"txtOpenDate"_s), u"20160713"_s);
            leave(w.box(u"txtOpenDate"_s));
            QCOMPARE(w.box(u"txtOpenDate"_s)->text(), u"2016/07/13"_s);
            QCOMPARE(w.fgList()->TextMatrix(1, 2), u"2016/07/13"_s);
            typeInto(w.box(u"txtBankKey"_s), u"004"_s);
            leave(w.box(u"txtBankKey"_s));
            // Leaving a known bank key looks up its name, shown in the read-only name box and in
            // grid column 4.
            QCOMPARE(w.box(u"txtBankName"_s)->text(), w.fgList()->TextMatrix(1, 4));
            QVERIFY(!w.box(u"txtBankName"_s)->text().isEmpty());
            typeInto(w.box(u"txtBankNO"_s), u"012-34'56"_s);
            typeInto(w.box(u"txtAccName"_s), u"洛馬實業股份有限公司"_s);
            typeInto(w.box(u"txtHChange"_s), u"abc"_s);
            leave(w.box(u"txtHChange"_s));
            // A non-numeric fee pulls the focus back to its box; QTRY_COMPARE polls until the
            // focus is there.
            QTRY_COMPARE(QApplication::focusWidget(), w.box(u"txtHChange"_s));
            QCOMPARE(w.elaMsg()->caption(), u"手續費一定要是數字"_s);
            QTest::mouseClick(w.button(u"cmdSave"_s), Qt::LeftButton); // the refused box holds the command
            QCOMPARE(count(u"S0101"_s), u"0"_s);
            // The thousands separator is dropped on saving: the stored fee reads 1000.
            typeInto(w.box(u"txtHChange"_s), u"1,000"_s);
            typeInto(w.box(u"txtRemark"_s), u"每月 25 日'匯款"_s);

            QTest::mouseClick(w.button(u"cmdAddNew"_s), Qt::LeftButton);
            QCOMPARE(w.fgList()->Rows(), 3);
            typeInto(w.box(u"txtBankKey"_s), u"99X"_s); // not a bank: accepted, no name
            leave(w.box(u"txtBankKey"_s));
            QCOMPARE(w.box(u"txtBankName"_s)->text(), QString());
            QCOMPARE(w.fgList()->TextMatrix(2, 4), QString());

            save(w);
            QCOMPARE(w.elaMsg()->caption(), u"存檔完成"_s);
            // The second save must not insert the two rows again: the count after closing is 2.
            save(w); // the same window saved again stores each account once
        });
        QCOMPARE(count(u"S0101"_s), u"2"_s);
        QCOMPARE(
            SupplierFixture::one(u"SELECT HChange FROM SBank WHERE SuppNo = 'S0101' AND BankKey = '004'"_s),
            u"1000"_s);
        QCOMPARE(
            SupplierFixture::one(u"SELECT Remark FROM SBank WHERE SuppNo = 'S0101' AND BankKey = '004'"_s),
            u"每月 25 日'匯款"_s);
        // The unknown key 99X was stored with no bank name.
        QCOMPARE(SupplierFixture::one(u"SELECT BankName FROM SBank WHERE BankKey = '99X'"_s), QString());
        QVERIFY(
            SupplierFixture::one(u"SELECT OpenDate FROM SBank WHERE BankKey = '004' AND SuppNo = 'S0101'"_s)
                .startsWith(u"2016/07/13"_s));
    }

    // The supplier was renumbered elsewhere while its accounts were open:
    // nothing is saved under the old number.
    void saveAfterRenumberingElsewhere()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        gCnn().execute(u"DELETE FROM SBank WHERE SuppNo IN ('S0102', 'S0102X')"_s);
        // suite is captured so a second connection can renumber the supplier while the dialog
        // still holds the old number.
        withWindow(u"S0102"_s, [suite = m_fx.suite](fmSBANK& w) {
            typeInto(w.box(u"txtBankKey"_s), u"004"_s);
            leave(w.box(u"txtBankKey"_s));
            platform::Connection other;
            other.open(suite);
            other.execute(u"UPDATE SUPP SET SuppNo = 'S0102X' WHERE SuppNo = 'S0102'"_s);
            save(w);
            // The save is refused: no completion caption, and the scripted Ok answers the one box.
            QCOMPARE(w.elaMsg()->caption(), QString());
        });
        // The number is restored because impossibleDateKeepsTheFocus opens S0102 again.
        gCnn().execute(u"UPDATE SUPP SET SuppNo = 'S0102' WHERE SuppNo = 'S0102X'"_s);
        QCOMPARE(count(u"S0102"_s), u"0"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"廠商資料已被其他使用者修改編號或刪除,請重新查詢"_s);
    }

    void impossibleDateKeepsTheFocus()
    {
        withWindow(u"S0102"_s, [](fmSBANK& w) {
            // February 30 cannot exist: leaving keeps the focus in the date box with the
            // date-format message, and closing stores nothing.
            typeInto(w.box(u"txtOpenDate"_s), u"2016/02/30"_s);
            leave(w.box(u"txtOpenDate"_s));
            QTRY_COMPARE(QApplication::focusWidget(), w.box(u"txtOpenDate"_s));
            QCOMPARE(w.elaMsg()->caption(), u"日期格式錯誤"_s);
        });
        QCOMPARE(count(u"S0102"_s), u"0"_s);
    }

    void deleteRestoreAndRewrite()
    {
        gCnn().execute(u"DELETE FROM SBank WHERE SuppNo = 'S0103'"_s);
        // Two saved accounts, 004 and 005, with an old FileDate that the rewrite must keep.
        for (const QString& key : {u"004"_s, u"005"_s})
            gCnn().execute(
                u"INSERT INTO SBank (SuppNo, BankKey, UserID, UpdUserID, FileDate) VALUES ('S0103', '"_s + key
                + u"', 'ZMSA', '', '2020/01/02 03:04:05')"_s);
        QThread::sleep(1);
        withWindow(u"S0103"_s, [](fmSBANK& w) {
            // Header row plus the two saved rows.
            QCOMPARE(w.fgList()->Rows(), 3);
            QTest::mouseClick(w.button(u"cmdAddNew"_s), Qt::LeftButton);
            QCOMPARE(w.fgList()->Rows(), 4);
            QTest::mouseClick(w.button(u"cmdDelete"_s), Qt::LeftButton); // the unsaved row goes at once
            QCOMPARE(w.fgList()->Rows(), 3);
            w.fgList()->setRow(1);
            // Hiding row 1 makes row 2 current, whose key 005 fills the boxes.
            QTest::mouseClick(w.button(u"cmdDelete"_s), Qt::LeftButton); // a saved row is only hidden
            QCOMPARE(w.fgList()->Rows(), 3);
            QVERIFY(w.fgList()->RowHidden(1));
            QCOMPARE(w.fgList()->Row(), 2);
            QCOMPARE(w.box(u"txtBankKey"_s)->text(), u"005"_s);
            // Cancel brings the hidden row back and makes it current again.
            QTest::mouseClick(w.button(u"cmdCancel"_s), Qt::LeftButton); // 回復
            QVERIFY(!w.fgList()->RowHidden(1));
            QCOMPARE(w.fgList()->Row(), 1);
            // Deleting row 1 again and saving removes 004 from the table and rewrites 005.
            QTest::mouseClick(w.button(u"cmdDelete"_s), Qt::LeftButton);
            save(w);
        });
        QCOMPARE(count(u"S0103"_s), u"1"_s);
        // The remaining row was rewritten although unchanged.
        QCOMPARE(SupplierFixture::one(u"SELECT UpdUserID FROM SBank WHERE SuppNo = 'S0103'"_s), u"CLERK01"_s);
        QVERIFY(!SupplierFixture::one(u"SELECT UpdDate FROM SBank WHERE SuppNo = 'S0103'"_s).isEmpty());
        QVERIFY(SupplierFixture::one(u"SELECT FileDate FROM SBank WHERE SuppNo = 'S0103'"_s)
                    .startsWith(u"2020/01/02"_s));
    }

    void valuesWithTabsSurviveASave_data()
    {
        // The rows cover a tab in the account name; CR LF, a lone CR and a lone LF in a remark;
        // and a NUL in a remark.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("account name") << u"AccName"_s << u"洛馬\t實業"_s;
        QTest::newRow("remark") << u"Remark"_s << u"前\t後\r\n第二行\r第三\n行"_s;
        QTest::newRow("NUL in a remark") << u"Remark"_s << (u"前"_s + QChar(0) + u"後"_s);
    }

    // 存檔 without edits writes back every value as listed, tabs and line
    // breaks included.
    void valuesWithTabsSurviveASave()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        if (value.contains(QChar(0)) && SupplierFixture::pgRun())
            QSKIP("PostgreSQL keeps no NUL in a text");
        const QString only = u" WHERE SuppNo = 'S0106'"_s;
        const QString where = u" FROM SBank"_s + only;
        gCnn().execute(u"DELETE"_s + where);
        // One stored row holding the value under test, quoted by SqlStr, with HChange 15 so the
        // fee box reads 15.
        gCnn().execute(u"INSERT INTO SBank (SuppNo, BankKey, BankNo, HChange, UserID, UpdUserID, FileDate, "_s
            + field + u") VALUES ('S0106', '004', '012-3', 15, 'ZMSA', '', '2020/01/02 03:04:05', "_s
            + SqlStr(value) + u')');
        // Reads the six listed columns as text, the values a save could alter.
        const auto stored = [&] {
            platform::Recordset rs = gCnn().openRecordset(
                u"SELECT BankKey , BankNo , AccName , HChange , Remark , UserID"_s + where);
            QStringList texts;
            for (int i = 0; i < rs.fieldCount(); ++i)
                texts += rs.text(i);
            return texts;
        };
        const QStringList before = stored();
        QCOMPARE(before.size(), 6);
        // The value is stored unchanged before the window opens, so any difference afterwards
        // comes from the save.
        QCOMPARE(SupplierFixture::one(u"SELECT "_s + field + where), value);
        withWindow(u"S0106"_s, [&](fmSBANK& w) {
            // The box for the field is named txt followed by the column name.
            QCOMPARE(w.box(u"txt"_s + field)->text(), value);
            QCOMPARE(w.box(u"txtHChange"_s)->text(), u"15"_s);
            save(w);
            QCOMPARE(w.elaMsg()->caption(), u"存檔完成"_s);
        });
        QCOMPARE(SupplierFixture::one(u"SELECT UpdUserID"_s + where), u"CLERK01"_s); // it was written
        // A changed UpdUserID proves the row was written; the six columns matching before proves
        // every value went back as listed.
        QCOMPARE(stored(), before);
    }

    // One refused row: nothing of the save is written, the box comes after
    // the rollback, and 存檔完成 is not shown; a second try saves it all.
    void refusedRowSavesNothing()
    {
        const bool pg = SupplierFixture::pgRun();
        gCnn().execute(u"DELETE FROM SBank WHERE SuppNo = 'S0107'"_s);
        gCnn().execute(u"INSERT INTO SBank (SuppNo, BankKey, AccName, UserID, UpdUserID, FileDate) "
                       "VALUES ('S0107', '004', '舊戶名', 'ZMSA', '', '2020/01/02 03:04:05')"_s);
        // PostgreSQL gets a CHECK constraint and SQLite a trigger; both refuse a row whose BankNo
        // is REFUSED, the trigger only on insert.
        gCnn().execute(pg ? u"ALTER TABLE SBank ADD CONSTRAINT no_refused CHECK (BankNo <> 'REFUSED')"_s
                          : u"CREATE TRIGGER no_refused BEFORE INSERT ON SBank WHEN NEW.BankNo = 'REFUSED' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        // The guard drops the check when the test leaves, also when a failed QCOMPARE returns
        // early, so later tests can store any BankNo.
        const auto dropCheck = qScopeGuard([pg] {
            gCnn().execute(
                pg ? u"ALTER TABLE SBank DROP CONSTRAINT no_refused"_s : u"DROP TRIGGER no_refused"_s);
        });
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        bool openWhileShown = false;
        // Notes whether a transaction is still open while a box is shown; it must not be, so the
        // box comes after the rollback.
        ui.onBox = [&](const platform::MessageBoxRequest&) { openWhileShown |= gCnn().inTransaction(); };
        withWindow(u"S0107"_s, [&](fmSBANK& w) {
            // The stored row's account name is edited in the same save as the refused new row.
            typeInto(w.box(u"txtAccName"_s), u"新戶名"_s);
            leave(w.box(u"txtAccName"_s));
            QTest::mouseClick(w.button(u"cmdAddNew"_s), Qt::LeftButton);
            typeInto(w.box(u"txtBankKey"_s), u"005"_s);
            leave(w.box(u"txtBankKey"_s));
            typeInto(w.box(u"txtBankNO"_s), u"REFUSED"_s);
            leave(w.box(u"txtBankNO"_s));
            save(w);
            QCOMPARE(w.elaMsg()->caption(), QString());
            QCOMPARE(ui.boxes.size(), 1);
            QVERIFY(ui.boxes[0].text.contains(u"(ADD_SBank)"_s));
            // Column 0 of the new row stays empty, as for a row not yet stored, so the next save
            // still inserts it.
            QCOMPARE(w.fgList()->TextMatrix(2, 0), QString()); // still to be added
            typeInto(w.box(u"txtBankNO"_s), u"012-3"_s);
            leave(w.box(u"txtBankNO"_s));
            // With the number corrected the second save stores both the edit and the new row.
            save(w);
            QCOMPARE(w.elaMsg()->caption(), u"存檔完成"_s);
        });
        QVERIFY(!openWhileShown);
        QCOMPARE(count(u"S0107"_s), u"2"_s);
        QCOMPARE(
            SupplierFixture::one(u"SELECT AccName FROM SBank WHERE SuppNo = 'S0107' AND BankKey = '004'"_s),
            u"新戶名"_s);
    }

    void bankPickerFillsKeyAndName()
    {
        withWindow(u"S0104"_s, [](fmSBANK& w) {
            // The hook is active only within this scope; on the code picker it makes grid row 2
            // current and confirms it with Return.
            const platform::ModalHookScope picker([](QDialog& d) {
                if (d.objectName() == u"frmCode") {
                    frmCode::instance().fgCode()->setRow(2);
                    QTest::keyClick(frmCode::instance().fgCode(), Qt::Key_Return);
                }
            });
            // Double-clicking the key box opens the picker; the chosen key and its name reach the
            // boxes and grid columns 3 and 4.
            QTest::mouseDClick(w.box(u"txtBankKey"_s), Qt::LeftButton);
            QVERIFY(!w.box(u"txtBankKey"_s)->text().isEmpty());
            QCOMPARE(w.fgList()->TextMatrix(1, 3), w.box(u"txtBankKey"_s)->text());
            QCOMPARE(w.fgList()->TextMatrix(1, 4), w.box(u"txtBankName"_s)->text());
        });
    }

    void calendarFillsTheDate()
    {
        withWindow(u"S0105"_s, [](fmSBANK& w) {
            const platform::ModalHookScope calendar([](QDialog& d) {
                if (d.objectName() != u"frmFgDate")
                    return;
                frmFgDate& cal = frmFgDate::instance();
                // Shows July 2016, then looks for the cell whose text is a space-padded 5.
                cal.DoCalendar(QDate(2016, 7, 13));
                platform::Grid* days = cal.fgCal();
                for (int r = 1; r < days->Rows(); ++r) {
                    for (int c = 0; c < days->Cols(); ++c) {
                        if (days->TextMatrix(r, c) == u" 5") {
                            // TextMatrix counts the fixed rows but the model index does not, so
                            // the row number is shifted by FixedRows.
                            const QRect cell
                                = days->visualRect(days->model()->index(r - days->FixedRows(), c));
                            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cell.center());
                            return;
                        }
                    }
                }
            });
            QTest::mouseDClick(w.box(u"txtOpenDate"_s), Qt::LeftButton);
            // The clicked day gives 2016/07/05 in the box and in grid column 2.
            QCOMPARE(w.box(u"txtOpenDate"_s)->text(), u"2016/07/05"_s);
            QCOMPARE(w.fgList()->TextMatrix(1, 2), u"2016/07/05"_s);
        });
    }

    void openedFromTheSupplierWindow()
    {
        fmMQ724* main = m_started.window.get();
        bool opened = false;
        // Records whether the dialog shown is fmSBANK and hides each dialog so the click returns.
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened = d.objectName() == u"fmSBANK";
            d.hide();
        });
        QTest::mouseClick(main->button(u"cmdSBank"_s), Qt::LeftButton); // no number: nothing
        QVERIFY(!opened);
        QTest::mouseClick(main->button(u"cmdAddNew"_s), Qt::LeftButton);
        typeInto(main->box(u"txtSuppNo"_s), u"NEW01"_s);
        QTest::mouseClick(main->button(u"cmdSBank"_s), Qt::LeftButton); // the number typed so far
        QVERIFY(opened);
        // Cancel drops the unsaved supplier NEW01.
        QTest::mouseClick(main->button(u"cmdCancel"_s), Qt::LeftButton);
    }
};

QTEST_MAIN(TestSBank)
#include "tst_sbank.moc"
