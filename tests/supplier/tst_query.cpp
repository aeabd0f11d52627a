/*
 * Drives the supplier window's query dialog end to end. Each test clicks the window's query button
 * while a modal hook fills the dialog's boxes, confirms, and records whether the dialog stayed
 * open. SQL issued meanwhile is captured, so the count(*) statement's WHERE text can be compared
 * exactly, and the grid's row count shows what was loaded. initTestCase seeds 2001 extra suppliers
 * once; init starts a fresh window before each test and cleanup drops it, so tests share the
 * seeded rows but not window state.
 */
#include "common/gui/SupplierFixture.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/fmQuery.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

// The query dialog over the supplier window.
class TestQuery : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    // Holds the started window from init until cleanup resets it to a default Started.
    Started m_started;
    fmMQ724* w = nullptr;
    // The count(*) statements captured by the last confirm call; whereTexts compares the first
    // one.
    QStringList m_where;

    // Fills the criteria (name -> text), confirms, and records what happened.
    QString confirm(const QHash<QString, QString>& criteria)
    {
        QString result;
        // The hook is set before the click and runs once the dialog named fmQuery goes modal, so
        // filling and clicking happen inside the dialog's own event loop; result stays empty if
        // the dialog never appears.
        const auto hook = testenv::whenModal(u"fmQuery"_s, [&](QDialog&) {
            fmQuery& q = fmQuery::instance();
            for (auto it = criteria.begin(); it != criteria.end(); ++it)
                q.box(it.key())->setText(it.value());
            QTest::mouseClick(q.cmdOK(), Qt::LeftButton);
            // A dialog still visible after OK means the query was refused or the size question was
            // answered No. It is then cancelled so its modal loop ends and the click on cmdQuery
            // can return.
            result = q.isVisible() ? u"open"_s : u"closed"_s;
            if (q.isVisible())
                QTest::mouseClick(q.cmdCancel(), Qt::LeftButton);
        });
        // Created before the click so every statement of the query is captured; filter keeps only
        // statements containing count(*).
        testenv::SqlRecorder sql;
        QTest::mouseClick(w->button(u"cmdQuery"_s), Qt::LeftButton);
        m_where = sql.statements.filter(u"count(*)"_s);
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_fx.setUp(u"mq724_query"_s));
        // Enough suppliers to pass the 2000-row threshold, named to be found.
        platform::Connection cnn;
        cnn.open(m_fx.suite);
        cnn.beginTrans();
        // Adds suppliers X0000 to X2000: arg(i, 4, 10, '0') pads to four digits, so i = 7 gives
        // X0007. One transaction covers all 2001 inserts.
        for (int i = 0; i < 2001; ++i)
            cnn.execute(
                u"INSERT INTO SUPP (SuppNo, SuppName, SuppSName, Contact) VALUES ('X%1', '大量%1', '', '')"_s
                    .arg(i, 4, 10, QChar(u'0')));
        cnn.commitTrans();
    }

    void init()
    {
        m_started = m_fx.start();
        w = m_started.window.get();
        QVERIFY(w);
    }

    void cleanup()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    void whereTexts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("condition");
        // With no criterion the WHERE is only the base ' 1 = 1 ' with nothing appended.
        QTest::newRow("none") << QString() << QString() << QString();
        QTest::newRow("from") << u"txtSuppNoB"_s << u"S0100"_s << u" And SuppNO >= 'S0100'"_s;
        // Quotes are doubled inside the literal, so O'Neil becomes O''Neil; the name box searches
        // both full and short name columns.
        QTest::newRow("name") << u"txtSuppName"_s << u"O'Neil"_s
                              << u" And ( SuppName Like '%O''Neil%' or SuppSName Like '%O''Neil%')"_s;
        // The short-name box yields the same two-column clause as the name box, and its leading,
        // trailing and inner blanks all stay inside the wildcards.
        QTest::newRow("short name, blanks kept inside")
            << u"txtSuppSName"_s << u" 有 限 "_s
            << u" And ( SuppName Like '% 有 限 %' or SuppSName Like '% 有 限 %')"_s;
        QTest::newRow("pay type code") << u"txtPayType"_s << u"3"_s << u" And PayType = '3'"_s;
        QTest::newRow("contact") << u"txtContact"_s << u"王"_s << u" And Contact Like '%王%'"_s;
    }

    void whereTexts()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, condition);
        platform::ScriptedInteraction ui;
        // No criterion matches every supplier, more than 2000, so the size question comes up; No
        // keeps the grid from loading.
        ui.answers = {platform::MsgAnswer::No};
        QHash<QString, QString> criteria;
        if (!box.isEmpty())
            criteria.insert(box, text);
        confirm(criteria);
        // The double space after Where belongs to the expected text.
        QCOMPARE(m_where.value(0), u"Select count(*) From Supp Where  1 = 1 "_s + condition);
    }

    void thresholdQuestion_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<platform::MsgAnswer>("answer");
        QTest::addColumn<int>("rows");
        // X0000 to X1999 is exactly 2000 rows, not above the threshold, so they load with no
        // question: 2000 rows plus the header row gives 2001.
        QTest::newRow("2000 rows: no question") << u"X1999"_s << false << platform::MsgAnswer::No << 2001;
        // 2001 matching rows trigger the question. No leaves only the header row, and Yes loads
        // all 2001 for 2002.
        QTest::newRow("2001 rows, No") << u"X2000"_s << true << platform::MsgAnswer::No << 1;
        QTest::newRow("2001 rows, Yes") << u"X2000"_s << true << platform::MsgAnswer::Yes << 2002;
    }

    void thresholdQuestion()
    {
        QFETCH(QString, to);
        QFETCH(bool, asked);
        QFETCH(platform::MsgAnswer, answer);
        QFETCH(int, rows);
        platform::ScriptedInteraction ui;
        ui.answers = {answer};
        const QString state = confirm({{u"txtSuppNoB"_s, u"X0000"_s}, {u"txtSuppNoE"_s, to}});
        QCOMPARE(ui.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(ui.boxes[0].text, u"資料筆數大於2000\r\n是否要瀏覽?"_s);
            QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Question);
        }
        // Only a No to the question keeps the dialog open; any other outcome closes it.
        QCOMPARE(state, answer == platform::MsgAnswer::No && asked ? u"open"_s : u"closed"_s);
        QCOMPARE(w->fgList()->Rows(), rows);
    }

    void boxDefaults_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<platform::MsgAnswer>("byDefault");
        QTest::newRow("more than 2000 rows: No")
            << u"X2000"_s << u"資料筆數大於2000\r\n是否要瀏覽?"_s << platform::MsgAnswer::No;
        // An upper bound A0000 below the lower bound X0000 matches nothing, so the not-found box
        // appears instead.
        QTest::newRow("no rows: OK") << u"A0000"_s << u"找不到資料"_s << platform::MsgAnswer::Ok;
    }

    void boxDefaults()
    {
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(platform::MsgAnswer, byDefault);
        platform::ScriptedInteraction ui;
        // The check is on the default button the code asked for, not on the scripted answer given.
        ui.answers = {byDefault};
        confirm({{u"txtSuppNoB"_s, u"X0000"_s}, {u"txtSuppNoE"_s, to}});
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, text);
        QCOMPARE(ui.boxes[0].defaultAnswer, byDefault);
    }

    void enterOnTheRealQuestionAnswersNo_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterOnTheRealQuestionAnswersNo()
    {
        QFETCH(int, key);
        platform::WidgetInteraction dialogs;
        // Real message boxes are shown here, so the key press must reach an actual QMessageBox.
        const platform::InteractionScope realBoxes(dialogs);
        QString asked;
        // The key goes where the keyboard sends it, once the box is up.
        QTimer pressKey;
        // Polls every 10 ms because the box appears inside confirm's nested modal loop, which
        // keeps running timer events.
        pressKey.setInterval(10);
        connect(&pressKey, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the key press so no later modal window gets a second key.
            pressKey.stop();
            asked = box->text();
            // The focused button gets the key, as from a real keyboard; the expected result No
            // follows from the box's default button.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
        });
        pressKey.start();
        const QString state = confirm({{u"txtSuppNoB"_s, u"X0000"_s}, {u"txtSuppNoE"_s, u"X2000"_s}});
        // The real box holds a bare newline, while the scripted interaction records the text with
        // CR LF.
        QCOMPARE(asked, u"資料筆數大於2000\n是否要瀏覽?"_s);
        QCOMPARE(state, u"open"_s); // No: the criteria wait for a change
        QCOMPARE(w->fgList()->Rows(), 1);
    }

    void nameFindsFullAndShortNames()
    {
        platform::Connection cnn;
        cnn.open(m_fx.suite);
        // S0101 can match only through its short name and S0102 only through its full name.
        cnn.execute(u"UPDATE SUPP SET SuppSName = '獨特字' WHERE SuppNo = 'S0101'"_s);
        cnn.execute(u"UPDATE SUPP SET SuppName = '有獨特字的公司' WHERE SuppNo = 'S0102'"_s);
        platform::ScriptedInteraction ui;
        confirm({{u"txtSuppName"_s, u"獨特字"_s}});
        // The header plus the two rows; column 1 holds the supplier number.
        QCOMPARE(w->fgList()->Rows(), 3);
        QCOMPARE(w->fgList()->TextMatrix(1, 1), u"S0101"_s);
        QCOMPARE(w->fgList()->TextMatrix(2, 1), u"S0102"_s);
    }

    // A criterion matches its own text on every engine; only '%' and '_'
    // are wildcards.
    void likeFindsItsOwnText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        // The backslashes in the text must match literally.
        QTest::newRow("path") << u"txtSuppName"_s << u"C:\\temp\\new"_s << u"S0110"_s;
        // If the backslash acted as an escape, '%\%' would match the literal percent in S0111's
        // '100%' instead of the backslash in S0110.
        QTest::newRow("backslash alone") << u"txtSuppName"_s << u"\\"_s << u"S0110"_s;
        // The backslash is literal and the percent a wildcard, so any contact containing a
        // backslash matches, here only S0112.
        QTest::newRow("backslash before percent") << u"txtContact"_s << u"\\%"_s << u"S0112"_s;
        QTest::newRow("percent is a wildcard") << u"txtSuppName"_s << u"C:%new"_s << u"S0110"_s;
        QTest::newRow("underscore is a wildcard") << u"txtContact"_s << u"Qz_9"_s << u"S0112"_s;
    }

    void likeFindsItsOwnText()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, found);
        platform::Connection cnn;
        cnn.open(m_fx.suite);
        cnn.execute(u"UPDATE SUPP SET SuppName = 'C:\\temp\\new' WHERE SuppNo = 'S0110'"_s);
        // S0111 is a decoy that only matches if the backslash is taken as an escape.
        cnn.execute(u"UPDATE SUPP SET SuppName = '100%' WHERE SuppNo = 'S0111'"_s);
        cnn.execute(u"UPDATE SUPP SET Contact = 'Qzx9\\%' WHERE SuppNo = 'S0112'"_s);
        platform::ScriptedInteraction ui;
        QCOMPARE(confirm({{box, text}}), u"closed"_s);
        // Header plus exactly one match; the dialog closes because nothing was refused.
        QCOMPARE(w->fgList()->Rows(), 2);
        QCOMPARE(w->fgList()->TextMatrix(1, 1), found);
    }

    void unknownCodeKeepsTheFocus()
    {
        platform::ScriptedInteraction ui;
        QString panel;
        bool focusKept = false;
        QString dscp;
        const auto hook = testenv::whenModal(u"fmQuery"_s, [&](QDialog& d) {
            fmQuery& q = fmQuery::instance();
            // Made active so focus moves and Tab key events reach the boxes.
            QApplication::setActiveWindow(&d);
            typeInto(q.box(u"txtSuppTypeB"_s), u"ZZ9"_s);
            QTest::keyClick(q.box(u"txtSuppTypeB"_s), Qt::Key_Tab);
            // Lets any deferred check of the typed code run before the panel and focus are read.
            QTest::qWait(10);
            panel = q.elaMsg()->caption();
            focusKept = QApplication::focusWidget() == q.box(u"txtSuppTypeB"_s);
            QTest::mouseClick(q.cmdOK(), Qt::LeftButton); // refused: the box is not corrected
            const bool stillOpen = q.isVisible();
            // A known code lets the box be left, and the description box is then filled from it.
            typeInto(q.box(u"txtSuppTypeB"_s), u"01"_s);
            QTest::keyClick(q.box(u"txtSuppTypeB"_s), Qt::Key_Tab);
            dscp = q.box(u"txtSuppTypeDscpB"_s)->text();
            QVERIFY(stillOpen);
            QTest::mouseClick(q.cmdCancel(), Qt::LeftButton);
        });
        QTest::mouseClick(w->button(u"cmdQuery"_s), Qt::LeftButton);
        QCOMPARE(panel, u"無此廠商類別"_s);
        QVERIFY(focusKept);
        QVERIFY(!dscp.isEmpty());
        QCOMPARE(w->formMode(), u"INITMODE"_s); // cancelled: nothing changed
        QVERIFY(w->button(u"cmdQuery"_s)->isEnabled());
    }
};

QTEST_MAIN(TestQuery)
#include "tst_query.moc"
