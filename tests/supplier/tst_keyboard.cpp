#include "bank/fmSBANK.h"
#include "common/gui/DocumentText.h"
#include "common/gui/SupplierFixture.h"
#include "hct/fdHCTList.h"
#include "hct/fmHCTList.h"
#include "hct/fmInputPosition.h"
#include "pickers/frmCode.h"
#include "pickers/frmCombo.h"
#include "pickers/frmFgDate.h"
#include "pickers/frmSure.h"
#include "platform/gui/Grid.h"
#include "print/frmPrint.h"
#include "print/frmVSP7.h"
#include "print/frmVSPBlank.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"

#include <QAbstractButton>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// A key as the keyboard sends it: to the control that has the focus. An
// access key presses its button a moment later, as the button shows itself
// pressed first: what follows waits for it (QTRY_...).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "no control has the focus");
    QTest::keyClick(focus, key, modifiers);
}

// A modal window as it opens: active, so that its access keys answer.
void opened(QDialog& dialog)
{
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

QImage look(QWidget* widget)
{
    return widget->grab().toImage();
}

} // namespace

// The program used with the keyboard alone: access keys, Esc, the keys of
// the lists, and a visible focus; on the demo data, offscreen.
class TestKeyboard : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    Started m_started;
    fmMQ724* w = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_keyboard"_s));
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
        m_started = Started();
        ReleaseKeptWindows();
    }

    // Every button with a caption answers to an access key that no other
    // button of its window uses, hidden ones (other pages, other rights)
    // included. Buttons with arrows only are the page and record moves,
    // which the keys of their windows do (Home, End, Page Up, Page Down).
    // The confirmation dialog is left out: its captions are its caller's,
    // and Enter and Esc answer it.
    void accessKeysAreUnique()
    {
        fmSBANK bank;
        const QList<QWidget*> windows = {w, &fmQuery::instance(), &bank, &fmHCTList::instance(),
            &fmInputPosition::instance(), &frmPrint::instance(), &frmVSPBlank::instance(),
            &frmVSP7::instance(), &frmFgDate::instance(), &frmCode::instance(), &frmCombo::instance()};
        int captioned = 0;
        for (QWidget* window : windows) {
            QHash<QKeySequence, QString> taken;
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                const QString text = button->text();
                if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
                    continue;
                ++captioned;
                const QString where = window->objectName() + u'.' + button->objectName() + u' ' + text;
                const QKeySequence key = QKeySequence::mnemonic(text);
                QVERIFY2(!key.isEmpty(), qPrintable(where + u": no access key"_s));
                QVERIFY2(!taken.contains(key), qPrintable(where + u": key of "_s + taken.value(key)));
                taken.insert(key, text);
            }
        }
        QVERIFY(captioned >= 40);
        QCOMPARE(w->button(u"cmdPrintHCT"_s)->text(), u"&L列印貨運標籤"_s);
    }

    // Esc in a modal window does what its own cancel button does; where a
    // window's Esc would throw away work it only ends the cell's or the
    // box's editing, and the window stays.
    void escape_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("staysOpen");
        for (const char* name :
            {"fmQuery", "fmInputPosition", "frmSure", "frmFgDate", "frmCode", "frmCombo", "frmVSPBlank"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        QTest::newRow("fmSBANK") << u"fmSBANK"_s << true;
        QTest::newRow("fmHCTList") << u"fmHCTList"_s << true;
    }

    void escape()
    {
        QFETCH(QString, window);
        QFETCH(bool, staysOpen);
        platform::ScriptedInteraction ui;
        QLineEdit box;
        box.setText(u"old"_s);
        bool openAfterEsc = false;
        bool checked = false;
        const auto hook = testenv::whenModal(window, [&](QDialog& d) {
            opened(d);
            if (window == u"fmSBANK") {
                // An unsaved change is what 回復 takes back.
                auto& bank = static_cast<fmSBANK&>(d);
                QLineEdit* remark = bank.box(u"txtRemark"_s);
                const QString stored = remark->text();
                typeInto(remark, u"未存的備註"_s);
                press(Qt::Key_Escape);
                QCOMPARE(remark->text(), stored);
                checked = true;
            } else if (window == u"fmHCTList") {
                auto& list = static_cast<fmHCTList&>(d);
                platform::Grid* grid = list.fgList();
                QVERIFY(grid->Rows() > 1);
                grid->setFocus();
                grid->setRow(1);
                grid->setCol(3);
                const QString name = grid->TextMatrix(1, 3);
                QTest::keyClick(grid, Qt::Key_F2);
                QVERIFY(grid->IsEditing());
                press(Qt::Key_A);
                press(Qt::Key_Escape); // the cell's editing ends
                QVERIFY(!grid->IsEditing());
                QCOMPARE(grid->TextMatrix(1, 3), name);
                QVERIFY(d.isVisible());
                press(Qt::Key_Escape); // and nothing more
                list.box(u"txtHCTDateB"_s)->setFocus();
                press(Qt::Key_Escape);
                checked = true;
            } else {
                press(Qt::Key_Escape);
                checked = true;
            }
            openAfterEsc = d.isVisible();
            if (openAfterEsc)
                d.close(); // the close box
            QVERIFY(!d.isVisible());
        });
        bool result = true;
        if (window == u"fmQuery") {
            result = fmQuery::instance().SetQuery(u"Supp"_s, nullptr, nullptr);
        } else if (window == u"fmInputPosition") {
            int row = 0;
            int col = 0;
            result = fmInputPosition::instance().ShowInput(row, col);
        } else if (window == u"frmSure") {
            result = frmSure::instance().SHOWMSG(u"確定嗎?"_s, u"訊息視窗"_s, u"Y"_s);
        } else if (window == u"frmFgDate") {
            result = frmFgDate::instance().PickDate();
        } else if (window == u"frmCode") {
            frmCode::instance().ShowPick(u"Select SuppNo, SuppName From SUPP Order By SuppNo"_s, &box);
            result = box.text() != u"old";
        } else if (window == u"frmCombo") {
            QString item;
            result = frmCombo::instance().PickItem(
                u"Select SuppNo, SuppName From SUPP Order By SuppNo"_s, &item);
        } else if (window == u"frmVSPBlank") {
            frmVSPBlank::instance().ResetPage();
            frmVSPBlank::instance().Show();
            result = false;
        } else if (window == u"fmSBANK") {
            fmSBANK::Open(u"S0003"_s); // a supplier with a stored account
            result = false;
        } else if (window == u"fmHCTList") {
            QVERIFY(CheckTable_HCTList());
            HCTListRecord rec;
            rec.HCTDate = QDate::currentDate();
            rec.SendName = u"鍵盤測試"_s;
            rec.SendAddr = u"台北"_s;
            rec.SendCount = 1;
            rec.PayAmt = 0;
            QVERIFY(ADD_HCTList(rec, gCnn()));
            fmHCTList::ShowForm();
            result = false;
        }
        QVERIFY(checked);
        QCOMPARE(openAfterEsc, staysOpen);
        QVERIFY(!result); // nothing picked, confirmed or chosen
        QCOMPARE(box.text(), u"old"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    // Three suppliers chosen and their labels made without the mouse: the
    // query by its access key, the list's rows marked with Space (Ctrl with
    // the arrows moves on without touching the marks), Tab out of the list
    // and back, 列印貨運標籤 by its access key, and in the consignment window
    // 列印, the start place and the preview by their keys.
    void labelsWithoutTheMouse()
    {
        platform::ScriptedInteraction ui;
        platform::Grid* grid = w->fgList();
        QStringList printed;
        QStringList opened;
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened.append(d.objectName());
            ::opened(d);
            if (d.objectName() == u"fmQuery") {
                press(Qt::Key_Y, Qt::AltModifier); // &Y查詢: every supplier
            } else if (d.objectName() == u"fmHCTList") {
                auto& list = static_cast<fmHCTList&>(d);
                QVERIFY(list.fgList()->Rows() >= 4); // today's consignments, the three just added among them
                press(Qt::Key_P, Qt::AltModifier); // &P 列印
                QTRY_VERIFY(!printed.isEmpty());
                press(Qt::Key_Z, Qt::AltModifier); // &Z結束
            } else if (d.objectName() == u"fmInputPosition") {
                press(Qt::Key_Return); // row 1, on to the column
                press(Qt::Key_Y, Qt::AltModifier); // &Y確認
            } else if (d.objectName() == u"frmVSPBlank") {
                printed = testenv::documentStrings(static_cast<frmVSPBlank&>(d).document());
                press(Qt::Key_Escape); // 離開
            } else {
                d.reject();
            }
        });

        press(Qt::Key_Q, Qt::AltModifier); // &Q查詢
        QTRY_COMPARE(w->formMode(), u"BROWSEMODE"_s);
        QCOMPARE(w->tabPage()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(grid->Rows() > 6);
        QCOMPARE(grid->SelectedRows(), QList<int> {1});

        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Space); // row 2
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Space); // row 4
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Space); // row 5
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Up, Qt::ControlModifier);
        press(Qt::Key_Space); // row 1 no longer
        QCOMPARE(grid->SelectedRows(), (QList<int> {2, 4, 5}));

        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->button(u"cmdPrintHCT"_s));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->SelectedRows(), (QList<int> {2, 4, 5}));

        QVERIFY(CheckTable_HCTList());
        const int before = SupplierFixture::one(u"SELECT count(*) FROM HCTList"_s).toInt();
        press(Qt::Key_L, Qt::AltModifier); // &L列印貨運標籤
        QTRY_COMPARE(
            opened, (QStringList {u"fmQuery"_s, u"fmHCTList"_s, u"fmInputPosition"_s, u"frmVSPBlank"_s}));
        QVERIFY(ui.boxes.isEmpty());
        QCOMPARE(SupplierFixture::one(u"SELECT count(*) FROM HCTList"_s).toInt(), before + 3);
        const QString joined = printed.join(u'\n');
        for (const int row : {2, 4, 5}) {
            const QString name
                = grid->TextMatrix(row, SuppSuppName) + u'/' + grid->TextMatrix(row, SuppContact);
            QVERIFY2(joined.contains(name), qPrintable(name));
        }
        const QString skipped = grid->TextMatrix(1, SuppSuppName) + u'/' + grid->TextMatrix(1, SuppContact);
        QVERIFY2(!joined.contains(skipped), qPrintable(skipped));
    }

    // The focus shows however it came: put there by the window, by a click
    // or by Tab. A button, a box and the list look different with the focus
    // than without it.
    void focusAlwaysShows()
    {
        listSuppliers(*w, u"S0001"_s, u"S0010"_s); // the window puts the focus in the list
        platform::Grid* grid = w->fgList();
        QCOMPARE(QApplication::focusWidget(), grid);
        QPushButton* printS = w->button(u"cmdPrintS"_s);
        const QImage gridFocused = look(grid);
        const QImage printSPlain = look(printS);
        printS->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), printS);
        QVERIFY(look(grid) != gridFocused);
        QVERIFY(look(printS) != printSPlain);

        w->tabPage()->setCurrentIndex(0);
        QPushButton* addNew = w->button(u"cmdAddNew"_s);
        QLineEdit* name = w->box(u"txtSuppName"_s);
        const QImage namePlain = look(name);
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), name);
        QVERIFY(look(name) != namePlain);
        const QImage addNewPlain = look(addNew);
        addNew->setFocus(Qt::MouseFocusReason);
        QVERIFY(look(addNew) != addNewPlain);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
