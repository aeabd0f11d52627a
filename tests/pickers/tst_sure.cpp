/*
 * Exercises the shared frmSure confirmation dialog on real widgets. Each test arms a modal hook
 * through whileOpen that inspects or answers the dialog while SHOWMSG blocks, then checks the bool
 * SHOWMSG returns. Lines added with AddLine stay in the list across SHOWMSG calls until
 * ClearMsgFrom, so init clears them before every test. A record set passed to SHOWMSG fills the
 * list from the two xxCODE rows inserted once in initTestCase.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "pickers/frmSure.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/ProgramRecords.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>

using namespace Qt::StringLiterals;

// The program's own message box on real widgets, its list from a real
// record set.
class TestSure : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

    // Ways the answers test ends the dialog; the data table carries them as int.
    enum Answer { PressOK, PressCancel, EscKey, CloseBox };
    // What panels() loads before SHOWMSG: nothing, two tab-separated lines, one line without a
    // tab, or a record set already read to its end.
    enum ListSource { NoList, TwoLines, OnePieceLine, RecordSetAtEnd };

    // Every call reaches the same instance, so lines added before SHOWMSG and state left by an
    // earlier test are seen by later calls.
    static frmSure& sure() { return frmSure::instance(); }

    // Runs body while the dialog is open, then answers with the first button
    // unless the body did; until the scope ends.
    [[nodiscard]] static platform::ModalHookScope whileOpen(std::function<void()> body)
    {
        // The body is captured by value so it outlives whileOpen's frame; the hook runs while the
        // modal dialog is shown.
        return platform::ModalHookScope([body](QDialog& d) {
            body();
            // OK is clicked only when the body left the dialog open, so the modal loop still ends
            // and SHOWMSG returns.
            if (d.isVisible())
                QTest::mouseClick(sure().cmdOK(), Qt::LeftButton);
        });
    }

    static QString codeQuery()
    {
        // Ordering by Code puts A1 before A2; the inserts never set FileDate, which is why its
        // cells come out empty in recordSetList.
        return u"SELECT Code, Dscp, FileDate FROM xxCODE WHERE CodeType = 'SR' ORDER BY Code"_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.mainScripts = {u"suite"_s}}));
        // Nothing deletes these rows, so every record-set test sees both of them.
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SR', 'A1', '甲供應商')"_s);
        gCnn().execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('SR', 'A2', '乙供應商')"_s);
    }

    // The instance is shared, so the message and list from one test would otherwise show in the
    // next.
    void init() { sure().ClearMsgFrom(); }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    void firstUseIsEmpty()
    {
        // Dropping the instance makes the next sure() build a fresh one, so the defaults are seen
        // before any other test touched it.
        frmSure::release();
        QCOMPARE(sure().objectName(), u"frmSure"_s);
        QCOMPARE(sure().elaMsg()->text(), QString());
        QCOMPARE(sure().fgList()->Rows(), 0);
        QCOMPARE(sure().fgList()->Cols(), 0);
        QVERIFY(sure().elaList()->isHidden());
        QCOMPARE(sure().lblCustName()->text(), u"CustName"_s);
        QCOMPARE(sure().cmdOK()->font().pointSizeF(), 14.25);
        QVERIFY(sure().cmdCancel()->font().bold());
    }

    void buttons_data()
    {
        // pvReturn is SHOWMSG's third argument; the rows show that only "N" or "n" leaves OK
        // alone, while "Y", empty and "No" show both buttons.
        QTest::addColumn<QString>("pvReturn");
        QTest::addColumn<bool>("single");
        QTest::newRow("N") << u"N"_s << true;
        QTest::newRow("n") << u"n"_s << true;
        QTest::newRow("Y") << u"Y"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("No") << u"No"_s << false;
    }

    void buttons()
    {
        QFETCH(QString, pvReturn);
        QFETCH(bool, single);
        platform::ScriptedInteraction ui;
        bool seen = false;
        const auto open = whileOpen([&] {
            seen = true;
            QCOMPARE(sure().windowTitle(), u"刪除確認"_s);
            QCOMPARE(sure().cmdOK()->text(), u"刪除"_s);
            QVERIFY(sure().cmdOK()->isVisible());
            QCOMPARE(sure().cmdCancel()->isVisible(), !single);
            // The button layout is checked against the width of this strip.
            const int strip = sure().elaSure()->width();
            const QRect ok = sure().cmdOK()->geometry();
            const QRect cancel = sure().cmdCancel()->geometry();
            QVERIFY(strip > 2 * ok.width());
            QVERIFY(ok.top() >= 0 && ok.bottom() < sure().elaSure()->height());
            if (single) {
                // A single button is centred: a strip of 400 and a button of 100 give 150 on each
                // side.
                QCOMPARE(ok.left(), (strip - ok.width()) / 2);
                QVERIFY(std::abs(ok.left() - (strip - ok.right() - 1)) <= 1);
            } else {
                QCOMPARE(sure().cmdCancel()->text(), u"保留"_s);
                QCOMPARE(cancel.top(), ok.top());
                const int left = ok.left();
                const int middle = cancel.left() - ok.right() - 1;
                const int right = strip - cancel.right() - 1;
                // Two buttons split the free width into three gaps: a strip of 400 and two buttons
                // of 100 give 66, 66 and 68, and integer division leaves the right gap up to 2
                // wider.
                QCOMPARE(left, (strip - ok.width() - cancel.width()) / 3);
                QCOMPARE(middle, left);
                QVERIFY(right >= left && right - left <= 2);
            }
        });
        // The result is true because whileOpen clicks OK after the body has checked the layout.
        QVERIFY(
            sure().SHOWMSG(u"刪除這兩筆?"_s, u"刪除確認"_s, pvReturn, nullptr, u"刪除"_s, u"保留"_s, false));
        QVERIFY(seen);
        // The confirmation goes through frmSure's own window, so no message box reaches the
        // scripted interaction.
        QVERIFY(ui.boxes.isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("first button") << int(PressOK) << true;
        QTest::newRow("second button") << int(PressCancel) << false;
        QTest::newRow("Esc") << int(EscKey) << false;
        // Neither button was pressed: the user did not confirm.
        QTest::newRow("close box") << int(CloseBox) << false;
    }

    void answers()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        // A confirmation just before, so that a kept answer would show.
        const auto before = whileOpen([] {});
        QVERIFY(sure().SHOWMSG(u"先前的問題"_s, u"訊息視窗"_s, u"Y"_s));

        const auto open = whileOpen([answer] {
            switch (answer) {
            case PressOK:
                QTest::mouseClick(sure().cmdOK(), Qt::LeftButton);
                break;
            case PressCancel:
                QTest::mouseClick(sure().cmdCancel(), Qt::LeftButton);
                break;
            case EscKey:
                QTest::keyClick(&sure(), Qt::Key_Escape);
                break;
            case CloseBox:
                sure().close();
                break;
            }
            // Each answer must close the dialog by itself, so whileOpen's own OK click is skipped.
            QVERIFY(!sure().isVisible());
        });
        // Only the first button confirms; Cancel, Esc and the close box all give false.
        QCOMPARE(sure().SHOWMSG(u"要存檔嗎?"_s, u"訊息視窗"_s, u"Y"_s), result);
    }

    void panels_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("shortSize");
        QTest::addColumn<bool>("messageShown");
        QTest::addColumn<bool>("listShown");
        // The window height in pixels times 15: 5910 for the full size, 4200 for the short one.
        QTest::addColumn<int>("heightTwips");
        QTest::newRow("message") << u"無法開啟託運清單"_s << int(NoList) << false << true << false << 5910;
        QTest::newRow("message, short")
            << u"標籤起始位置錯誤"_s << int(NoList) << true << true << false << 4200;
        QTest::newRow("empty message: buttons only")
            << QString() << int(NoList) << false << false << false << 5910;
        // A message of spaces hides the message panel, yet the label still holds the text as
        // given.
        QTest::newRow("blank message") << u"   "_s << int(NoList) << true << false << false << 4200;
        // Short size is ignored while a list shows: this row asks for it and still gets 5910.
        QTest::newRow("list, short asked")
            << u"確認下列資料"_s << int(TwoLines) << true << true << true << 5910;
        QTest::newRow("list without message") << QString() << int(TwoLines) << false << false << true << 5910;
        // A line without a tab gives a single column, and such a list is not shown.
        QTest::newRow("one-column list stays hidden")
            << u"訊息"_s << int(OnePieceLine) << true << true << false << 5910;
        // A record set with no current record shows no list, and the window takes the short size.
        QTest::newRow("record set at its end")
            << u"沒有資料"_s << int(RecordSetAtEnd) << true << true << false << 4200;
    }

    void panels()
    {
        QFETCH(QString, message);
        QFETCH(int, list);
        QFETCH(bool, shortSize);
        QFETCH(bool, messageShown);
        QFETCH(bool, listShown);
        QFETCH(int, heightTwips);
        platform::Recordset rs;
        if (list == TwoLines) {
            sure().AddLine(u"A1\t甲供應商"_s);
            sure().AddLine(u"A2\t乙供應商"_s);
        } else if (list == OnePieceLine) {
            sure().AddLine(u"只有一格"_s);
        } else if (list == RecordSetAtEnd) {
            // Read to EOF, so SHOWMSG finds no record left to list.
            rs = gCnn().openRecordset(codeQuery());
            while (!rs.eof())
                rs.moveNext();
        }
        const auto open = whileOpen([&] {
            QCOMPARE(sure().ela1()->isVisible(), messageShown);
            QCOMPARE(sure().elaList()->isVisible(), listShown);
            QVERIFY(sure().elaSure()->isVisible());
            QCOMPARE(sure().elaMsg()->text(), message);
            QCOMPARE(sure().height() * 15, heightTwips);
            // The buttons stay at the bottom of the window.
            QCOMPARE(sure().elaSure()->geometry().bottom(), sure().height() - 1);
        });
        // The record set is passed only for RecordSetAtEnd; pvReturn "N" leaves the single OK
        // button that whileOpen clicks.
        QVERIFY(sure().SHOWMSG(message, u"訊息視窗"_s, u"N"_s, list == RecordSetAtEnd ? &rs : nullptr,
            u"確定"_s, u"取消"_s, shortSize));
        if (list == RecordSetAtEnd) {
            // Even with no records, the grid keeps one column, for the field names.
            QCOMPARE(sure().fgList()->Rows(), 0);
            QCOMPARE(sure().fgList()->Cols(), 1);
        }
    }

    void recordSetList_data()
    {
        QTest::addColumn<int>("skip"); // records read before the call
        QTest::addColumn<QStringList>("cells"); // row by row, columns by "|"
        // The grid is transposed: each row is a field, the name in column 0 and one column per
        // record after it.
        QTest::newRow("two records") << 0
                                     << QStringList {
                                            u"Code|A1|A2"_s, u"Dscp|甲供應商|乙供應商"_s, u"FileDate||"_s};
        // Skipping one record lists only A2, since SHOWMSG reads from the current record onward.
        QTest::newRow("from the current record")
            << 1 << QStringList {u"Code|A2"_s, u"Dscp|乙供應商"_s, u"FileDate|"_s};
    }

    void recordSetList()
    {
        QFETCH(int, skip);
        QFETCH(QStringList, cells);
        platform::Recordset rs = gCnn().openRecordset(codeQuery());
        for (int i = 0; i < skip; ++i)
            rs.moveNext();
        platform::ScriptedInteraction ui;
        const auto open = whileOpen([&] {
            const platform::Grid& g = *sure().fgList();
            QVERIFY(sure().elaList()->isVisible());
            QCOMPARE(g.Rows(), int(cells.size()));
            QCOMPARE(g.Cols(), int(cells[0].split(u'|').size()));
            // The field-name column is the fixed one.
            QCOMPARE(g.FixedCols(), 1);
            for (int row = 0; row < g.Rows(); ++row) {
                const QStringList texts = cells[row].split(u'|');
                for (int col = 0; col < g.Cols(); ++col)
                    QCOMPARE(g.TextMatrix(row, col), texts[col]);
            }
            for (int col = 1; col < g.Cols(); ++col) {
                QCOMPARE(int(g.ColAlignment(col) & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft));
                // Sized to the contents: the longest text fits.
                QVERIFY(g.ColWidth(col) / 15 >= g.fontMetrics().horizontalAdvance(g.TextMatrix(1, col)));
            }
            // Cancel makes SHOWMSG return false.
            QTest::mouseClick(sure().cmdCancel(), Qt::LeftButton);
        });
        QVERIFY(
            !sure().SHOWMSG(u"刪除下列供應商?"_s, u"刪除確認"_s, u"Y"_s, &rs, u"刪除"_s, u"取消"_s, true));
        // Filling the list reads the record set through to its end.
        QVERIFY(rs.eof());
        QVERIFY(ui.boxes.isEmpty());
    }

    void listKeptBetweenCalls()
    {
        // Three tab-separated fields give three columns.
        sure().AddLine(u"HCT1\t台北市\t2"_s);
        sure().AddLine(u"HCT2\t高雄市\t1"_s);
        QList<bool> listShown;
        const auto open = whileOpen([&] {
            listShown.append(sure().elaList()->isVisible());
            QCOMPARE(sure().fgList()->Rows(), 2);
            QCOMPARE(sure().fgList()->Cols(), 3);
            QCOMPARE(sure().fgList()->TextMatrix(1, 1), u"高雄市"_s);
        });
        // Called with the message alone, SHOWMSG still shows the lines added before the earlier
        // call.
        QVERIFY(sure().SHOWMSG(u"託運單已建立"_s));
        QVERIFY(
            sure().SHOWMSG(u"新增託運失敗"_s, u"訊息視窗"_s, u"N"_s, nullptr, u"確定"_s, u"取消"_s, false));
        QCOMPARE(listShown, (QList<bool> {true, true}));

        sure().ClearMsgFrom();
        // After ClearMsgFrom, the next SHOWMSG shows no list.
        const auto cleared = whileOpen([&] { listShown.append(sure().elaList()->isVisible()); });
        QVERIFY(sure().SHOWMSG(u"託運單已建立"_s));
        QCOMPARE(listShown.last(), false);
    }

    void listSettings()
    {
        platform::Grid& g = *sure().fgList();
        sure().AddLine(u"標題一\t標題二"_s);
        sure().AddLine(u"a\tb"_s);
        // The asserts bear the arguments out as fixed columns, fixed rows and font size, in that
        // order.
        sure().SetList(1, 1, 14);
        QCOMPARE(g.FixedCols(), 1);
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.FontSize(), 14.0);
        QCOMPARE(g.TextMatrix(0, 1), u"標題二"_s);

        // Clearing resets the grid to no cells, no fixed rows or columns and font size 12.
        sure().ClearMsgFrom();
        QCOMPARE(g.Rows(), 0);
        QCOMPARE(g.Cols(), 0);
        QCOMPARE(g.FixedCols(), 0);
        QCOMPARE(g.FixedRows(), 0);
        QCOMPARE(g.FontSize(), 12.0);
        QCOMPARE(sure().elaMsg()->text(), QString());
    }
};

QTEST_MAIN(TestSure)
#include "tst_sure.moc"
