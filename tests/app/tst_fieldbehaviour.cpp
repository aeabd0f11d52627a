/*
 * Tests the field helpers every window shares: Enter and arrow keys moving focus like Tab,
 * locking, unlocking and clearing fields, select-all and flashing, captions from Caption.txt,
 * embedding one widget in another, copying a window image, and moving selected list items. Each
 * test builds its own Form, a window named fmTest with line edits, a combo, a radio button,
 * labels, a button and a group box. The environment is set up once with tree on. Focus tests show
 * and activate the window first, because focus does not move inside an inactive window.
 */
#include "app/Global.h"
#include "app/gui/FieldBehaviour.h"
#include "common/TestEnv.h"
#include "platform/PrivateProfile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Field behaviour shared by every window, on a small window of its own.
class TestFieldBehaviour : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

    struct Form
    {
        QWidget window;
        QLineEdit* txtA;
        QLineEdit* txtB;
        QLineEdit* txtShow; // display-only: no tab stop
        QLineEdit* txtLast;
        QComboBox* cboKind;
        QRadioButton* optOne;
        QLabel* lblTitle;
        QPushButton* cmdGo;
        QGroupBox* fraBox;
        // Its object name is "lblHead" with an index property of 1; Caption.txt addresses it as
        // the name followed by the index.
        QLabel* lblHead1;

        Form()
        {
            window.setObjectName(u"fmTest"_s);
            auto* layout = new QVBoxLayout(&window);
            // A line edit with ClickFocus is display-only and is left out of the tab chain.
            auto make = [&](const QString& name, bool tabStop) {
                auto* box = new QLineEdit(u"text of "_s + name, &window);
                box->setObjectName(name);
                box->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
                layout->addWidget(box);
                return box;
            };
            txtA = make(u"txtA"_s, true);
            txtShow = make(u"txtShow"_s, false);
            txtB = make(u"txtB"_s, true);
            txtLast = make(u"txtLast"_s, true);
            cboKind = new QComboBox(&window);
            cboKind->setObjectName(u"cboKind"_s);
            cboKind->addItems({u"a"_s, u"b"_s});
            optOne = new QRadioButton(&window);
            optOne->setObjectName(u"optOne"_s);
            lblTitle = new QLabel(u"標題"_s, &window);
            lblTitle->setObjectName(u"lblTitle"_s);
            cmdGo = new QPushButton(u"執行"_s, &window);
            cmdGo->setObjectName(u"cmdGo"_s);
            fraBox = new QGroupBox(u"框"_s, &window);
            fraBox->setObjectName(u"fraBox"_s);
            lblHead1 = new QLabel(u"頭"_s, &window);
            lblHead1->setObjectName(u"lblHead"_s);
            lblHead1->setProperty("index", 1);
            for (QWidget* w :
                std::initializer_list<QWidget*> {cboKind, optOne, lblTitle, cmdGo, fraBox, lblHead1})
                layout->addWidget(w);
            // The explicit tab order runs txtA, txtB, txtLast, cmdGo; txtShow is not in it.
            QWidget::setTabOrder(txtA, txtB);
            QWidget::setTabOrder(txtB, txtLast);
            QWidget::setTabOrder(txtLast, cmdGo);
        }
    };

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp({.tree = true})); }

    void enterAndArrowsMoveLikeTab()
    {
        Form f;
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.txtA->setFocus();
        QVERIFY(EnterToTab(f.txtA, Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), f.txtB); // skips the display-only box
        const int down = Qt::Key_Down;
        // The key can also be passed by pointer; Down moves forward like Return.
        QVERIFY(EnterToTab(f.txtB, &down));
        QCOMPARE(QApplication::focusWidget(), f.txtLast);
        QVERIFY(EnterToTab(f.txtLast, Qt::Key_Enter));
        QCOMPARE(QApplication::focusWidget(), f.cmdGo); // the last field goes on as Tab would
        f.txtLast->setFocus();
        // Up moves focus backwards through the same order.
        QVERIFY(EnterToTab(f.txtLast, Qt::Key_Up));
        QCOMPARE(QApplication::focusWidget(), f.txtB);
        // Any other key is not handled: false is returned and focus stays where it is.
        QVERIFY(!EnterToTab(f.txtB, Qt::Key_A));
        QCOMPARE(QApplication::focusWidget(), f.txtB);
    }

    void lockUnlockClear()
    {
        Form f;
        // Locking makes every line edit read-only with LockedColor as its background, the
        // display-only box included, and disables the combo and the radio button.
        LockFields(&f.window);
        for (QLineEdit* box : {f.txtA, f.txtB, f.txtShow}) {
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->palette().color(QPalette::Base), LockedColor);
        }
        QVERIFY(!f.cboKind->isEnabled());
        QVERIFY(!f.optOne->isEnabled());

        // Unlocking restores the tab-stop boxes but leaves the display-only txtShow locked.
        UnlockFields(&f.window);
        for (QLineEdit* box : {f.txtA, f.txtB}) {
            QVERIFY(!box->isReadOnly());
            QCOMPARE(box->palette().color(QPalette::Base), EditableColor);
        }
        QVERIFY(f.txtShow->isReadOnly());
        QCOMPARE(f.txtShow->palette().color(QPalette::Base), LockedColor);
        QVERIFY(f.cboKind->isEnabled());
        QVERIFY(f.optOne->isEnabled());

        // Clearing empties every line edit, txtShow included, and leaves the combo with no item.
        // Labels keep their text.
        ClearFields(&f.window);
        QVERIFY(f.txtA->text().isEmpty());
        QVERIFY(f.txtShow->text().isEmpty());
        QCOMPARE(f.cboKind->currentIndex(), -1);
        QCOMPARE(f.lblTitle->text(), u"標題"_s);
    }

    void selectAllAndFlash()
    {
        Form f;
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        SelectAllText(f.txtA);
        QCOMPARE(f.txtA->selectedText(), f.txtA->text());
        const QColor before = f.txtB->palette().color(QPalette::Base);
        FlashField(f.txtB);
        // After the flash the background is back to its old colour.
        QCOMPARE(f.txtB->palette().color(QPalette::Base), before);
        // QTRY_COMPARE waits for the focus, which arrives only after events are processed.
        QTRY_COMPARE(QApplication::focusWidget(), f.txtB);
    }

    void captions()
    {
        // Caption.txt lives in ProgramFolder and is removed at the end, so no other test finds it.
        const QString file = ProgramFolder() + u"/Caption.txt"_s;
        Form f;
        LoadCaptions(&f.window); // no file: nothing changes
        QCOMPARE(f.lblTitle->text(), u"標題"_s);
        // The section is the window's object name; frmCaption sets the window title.
        QVERIFY(platform::profile::writeString(file, u"fmTest"_s, u"frmCaption"_s, u"測試視窗"_s));
        platform::profile::writeString(file, u"fmTest"_s, u"cmdGo"_s, u"開始"_s);
        platform::profile::writeString(file, u"fmTest"_s, u"lblTitle"_s, QString()); // empty: kept
        platform::profile::writeString(file, u"fmTest"_s, u"fraBox"_s, u"新框"_s);
        platform::profile::writeString(file, u"fmTest"_s, u"lblHead1"_s, u"表頭"_s);
        // A line edit's text is never replaced from captions, even when the file holds a value for
        // it.
        platform::profile::writeString(file, u"fmTest"_s, u"txtA"_s, u"never"_s);
        LoadCaptions(&f.window);
        QCOMPARE(f.window.windowTitle(), u"測試視窗"_s);
        QCOMPARE(f.cmdGo->text(), u"開始"_s);
        QCOMPARE(f.lblTitle->text(), u"標題"_s);
        QCOMPARE(f.fraBox->title(), u"新框"_s);
        QCOMPARE(f.lblHead1->text(), u"表頭"_s); // array element: name + index
        QCOMPARE(f.txtA->text(), u"text of txtA"_s);
        QFile::remove(file);
    }

    void furtherWindowServices()
    {
        Form f;
        QWidget container;
        container.resize(300, 200);
        QWidget child;
        // The child is reparented into the container and sized to fill it.
        EmbedForm(&child, &container);
        QCOMPARE(child.parentWidget(), &container);
        QCOMPARE(child.geometry(), QRect(0, 0, 300, 200));

        f.window.resize(120, 80);
        CopyFormImage(&f.window);
        // Only the size is compared, because pixel content can differ between grabs.
        QCOMPARE(QGuiApplication::clipboard()->pixmap().size(), f.window.grab().size());

        QListWidget from;
        QListWidget to;
        for (int i = 0; i < 4; ++i) {
            auto* item = new QListWidgetItem(u"項目%1"_s.arg(i), &from);
            // UserRole data is set so the test can check it moves with its item.
            item->setData(Qt::UserRole, i * 10);
        }
        from.setSelectionMode(QAbstractItemView::MultiSelection);
        from.item(1)->setSelected(true);
        from.item(3)->setSelected(true);
        // Rows 1 and 3 move. The walk starts at the last item, so "項目3" arrives first, and item 1
        // keeps its data of 10.
        MoveListSelection(&from, &to);
        QCOMPARE(from.count(), 2);
        QCOMPARE(to.count(), 2);
        QCOMPARE(to.item(0)->text(), u"項目3"_s); // walked from the last item
        QCOMPARE(to.item(1)->data(Qt::UserRole).toInt(), 10);
    }
};

QTEST_MAIN(TestFieldBehaviour)
#include "tst_fieldbehaviour.moc"
