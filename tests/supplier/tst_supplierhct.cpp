/*
 * Drives the supplier window's command that sends the selected suppliers to the consignment list,
 * using the fixture's suppliers. A query lists S0001 to S0005, a click and a control-click select
 * two rows, and cmdPrintHCT is pressed. A modal hook records each dialog that opens: it confirms
 * frmSure and rejects the others, while ScriptedInteraction answers message boxes. HCTList is then
 * checked for two new rows built from grid cells, or for none when the range parameter is deleted.
 */
#include "common/gui/SupplierFixture.h"
#include "hct/fdHCTList.h"
#include "pickers/frmSure.h"
#include "platform/gui/Grid.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The supplier list's command that sends the selected suppliers to the
// consignment list, on the demo data of the LOMA edition.
class TestSupplierHCT : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    Started m_started;
    fmMQ724* w = nullptr;

    void click(const QString& name) { QTest::mouseClick(w->button(name), Qt::LeftButton); }

    // row counts the fixed title row, so with one fixed row grid row 2 is model row 1.
    void clickRow(int row, Qt::KeyboardModifiers modifiers)
    {
        platform::Grid* grid = w->fgList();
        const QRect cell = grid->visualRect(grid->model()->index(row - (grid->FixedRows() > 0 ? 1 : 0), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A PostgreSQL run requires that server to be available.
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_supplierhct"_s));
    }

    void init()
    {
        m_started = m_fx.start();
        w = m_started.window.get();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    void cleanup()
    {
        // The window is released after each test, so every test starts with a fresh one.
        m_started = Started();
        ReleaseKeptWindows();
    }

    // Two suppliers selected; with a range both become consignments, without
    // one the first fails and nothing is added.
    void sendSelected_data()
    {
        QTest::addColumn<bool>("range");
        QTest::newRow("range set") << true;
        QTest::newRow("no range") << false;
    }

    void sendSelected()
    {
        QFETCH(bool, range);
        listSuppliers(*w, u"S0001"_s, u"S0005"_s);
        // Without this parameter the first send fails, and nothing is added.
        if (!range)
            gCnn().execute(u"DELETE FROM xxPARAM WHERE ParamID = 'HCTNoRangeB'"_s);
        // -1 when HCTList does not exist yet.
        const int before
            = CheckTable_HCTList() ? SupplierFixture::one(u"SELECT count(*) FROM HCTList"_s).toInt() : -1;
        clickRow(2, {});
        // A control-click adds row 4 to the selection and makes it the current row.
        clickRow(4, Qt::ControlModifier);
        platform::Grid* grid = w->fgList();
        QCOMPARE(grid->SelectedRows(), (QList<int> {2, 4}));
        const QString current = w->findChild<QLineEdit*>(u"txtSuppNo"_s)->text();
        QCOMPARE(current, grid->TextMatrix(4, 1));

        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        QString sure;
        QStringList opened;
        // frmSure's message is captured before OK is pressed; any other dialog is closed with
        // reject.
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened.append(d.objectName());
            if (d.objectName() == u"frmSure") {
                sure = frmSure::instance().elaMsg()->text();
                QTest::mouseClick(frmSure::instance().cmdOK(), Qt::LeftButton);
            } else {
                d.reject();
            }
        });
        click(u"cmdPrintHCT"_s);
        // The consignments just added are shown in the list window.
        QCOMPARE(opened, QStringList {range ? u"fmHCTList"_s : u"frmSure"_s});

        // The two newest rows, oldest first, matching grid rows 2 and 4.
        const QString sql
            = u"SELECT SendName, SendAddr, SendTEL, SendCount, PayAmt, SendTime, Remark, SendBy1, "
              "HCTNo FROM HCTList WHERE RNo > (SELECT max(RNo) - 2 FROM HCTList) ORDER BY RNo"_s;
        if (range) {
            QVERIFY(sure.isEmpty());
            QVERIFY(ui.boxes.isEmpty());
            QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM HCTList"_s).toInt(), before + 2);
            platform::Recordset rs = gCnn().openRecordset(sql);
            for (const int row : {2, 4}) {
                QVERIFY(!rs.eof());
                QCOMPARE(rs.text(0), grid->TextMatrix(row, 3) + u'/' + grid->TextMatrix(row, 23));
                QCOMPARE(rs.text(1), grid->TextMatrix(row, 13) + grid->TextMatrix(row, 14));
                QCOMPARE(rs.text(2), grid->TextMatrix(row, 5));
                QCOMPARE(rs.value(3).toInt(), 1);
                QCOMPARE(rs.value(4).toInt(), 0);
                QCOMPARE(rs.text(5), QString());
                QCOMPARE(rs.text(6), QString());
                QVERIFY(!rs.text(7).isEmpty());
                rs.moveNext();
            }
            // Both rows carry today's date.
            QCOMPARE(SupplierFixture::one(
                         u"SELECT count(*) FROM HCTList WHERE HCTDate = "_s + QuotDate(QDate::currentDate()))
                         .toInt(),
                before + 2);
        } else {
            QCOMPARE(ui.boxes.size(), 1);
            QCOMPARE(sure, grid->TextMatrix(2, 3) + u'/' + grid->TextMatrix(2, 23) + u" 加入送貨記錄失敗"_s);
            QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM HCTList"_s).toInt(), before);
        }
        // The supplier that was current stays current.
        QCOMPARE(grid->Row(), 4);
        QCOMPARE(w->findChild<QLineEdit*>(u"txtSuppNo"_s)->text(), current);
    }
};

QTEST_MAIN(TestSupplierHCT)
#include "tst_supplierhct.moc"
