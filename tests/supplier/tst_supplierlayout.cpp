#include "app/Global.h"
#include "common/gui/HeaderDrag.h"
#include "common/gui/SupplierFixture.h"
#include "platform/UserSettings.h"
#include "platform/gui/Grid.h"
#include "supplier/SuppColumns.h"
#include "supplier/fmMQ724.h"

#include <QAction>
#include <QHeaderView>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// The supplier list's columns as each user leaves them: widths and order
// kept per user and window, the command back to the window's own layout, and
// the list's order after a new query; on the demo data.
class TestSupplierLayout : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    Started m_started;
    fmMQ724* w = nullptr;

    void start(const QString& user)
    {
        m_started = Started();
        ReleaseKeptWindows();
        m_started = m_fx.start(user);
        w = m_started.window.get();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The list of a query, shown.
    platform::Grid* list()
    {
        listSuppliers(*w, u"S0001"_s, u"S0020"_s);
        w->tabPage()->setCurrentIndex(1);
        QCoreApplication::processEvents(); // the list laid out as shown
        return w->fgList();
    }

    static QList<int> naturalOrder()
    {
        QList<int> order;
        for (int col = 0; col < SuppColumnCount; ++col)
            order.append(col);
        return order;
    }

    static QAction* resetCommand(platform::Grid* grid)
    {
        for (QAction* action : grid->horizontalHeader()->actions()) {
            if (action->text() == u"恢復預設欄寬及順序")
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (SupplierFixture::pgRun())
            MQ_REQUIRE_PG();
        QVERIFY(m_fx.setUp(u"mq724_layout"_s));
    }

    void cleanup()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    // A re-query lists the rows in the query's order (by number): the title
    // no longer shows the order of the last sort.
    void reQueryEndsTheSortOrder()
    {
        start(u"ZMSA"_s);
        platform::Grid* grid = list();
        QHeaderView* header = grid->horizontalHeader();
        const QPoint title(header->sectionViewportPosition(SuppSuppName) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title); // descending
        QCOMPARE(header->sortIndicatorSection(), int(SuppSuppName));
        QVERIFY(grid->TextMatrix(1, SuppSuppNo) != u"S0001"_s);

        listSuppliers(*w, u"S0001"_s, u"S0020"_s);
        QCOMPARE(header->sortIndicatorSection(), -1);
        for (int row = 1; row < grid->Rows(); ++row)
            QCOMPARE(grid->TextMatrix(row, SuppSuppNo), u"S%1"_s.arg(row, 4, 10, QChar(u'0')));
    }

    // Widths and order the user drags stay for that user in that window:
    // through a new query (which sizes the other columns to their texts),
    // into printing, and to the next start; another user has the window's
    // own layout. The command on the title row's menu goes back to it.
    void layoutKeptPerUser()
    {
        start(u"ZMSA"_s);
        platform::Grid* grid = list();
        const int ownWidth = grid->columnWidth(SuppSuppSName);
        testenv::dragWidth(*grid, SuppSuppSName, 70);
        testenv::dragTitle(*grid, SuppSuppName, SuppSuppNo);
        const int userWidth = ownWidth + 70;
        QCOMPARE(grid->columnWidth(SuppSuppSName), userWidth);
        QList<int> order = grid->ColOrder();
        QCOMPARE(order.indexOf(SuppSuppName) + 1, order.indexOf(SuppSuppNo));

        listSuppliers(*w, u"S0100"_s, u"S0150"_s);
        QCOMPARE(grid->columnWidth(SuppSuppSName), userWidth);
        QCOMPARE(grid->gridModel().colWidth(SuppSuppSName), userWidth * 15); // what printing reads
        QCOMPARE(grid->ColOrder(), order);

        start(u"ZMSA"_s);
        grid = list();
        QCOMPARE(grid->columnWidth(SuppSuppSName), userWidth);
        QCOMPARE(grid->ColOrder(), order);
        // Kept under the program, the user, the window and the grid.
        QVERIFY(!platform::GetSetting(u"LAYOUT"_s, ExeName() + u"_ZMSA"_s, u"fmMQ724.fgList.ColOrder"_s)
                     .isEmpty());

        start(u"CLERK01"_s);
        grid = list();
        QCOMPARE(grid->ColOrder(), naturalOrder());
        QCOMPARE(grid->columnWidth(SuppSuppSName), ownWidth);

        start(u"ZMSA"_s);
        grid = list();
        QAction* reset = resetCommand(grid);
        QVERIFY(reset);
        QVERIFY(grid->actions().contains(reset)); // on the list's menu as well
        reset->trigger();
        QCOMPARE(grid->ColOrder(), naturalOrder());
        QCOMPARE(grid->columnWidth(SuppSuppSName), ownWidth);
        start(u"ZMSA"_s);
        grid = list();
        QCOMPARE(grid->ColOrder(), naturalOrder());
        QCOMPARE(grid->columnWidth(SuppSuppSName), ownWidth);
    }

    // What the store holds may be damaged or belong to another version of
    // the list: the window then keeps its own layout, or the part that fits.
    void damagedLayoutIsIgnored_data()
    {
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("orderTaken");
        QTest::addColumn<int>("telWidth"); // pixels; 0: the window's own
        QString widths;
        QString reversed;
        for (int col = 0; col < SuppColumnCount; ++col) {
            widths += (col ? u","_s : QString()) + (col == SuppTel ? u"3000"_s : u"0"_s);
            reversed += (col ? u","_s : QString()) + QString::number(SuppColumnCount - 1 - col);
        }
        QTest::newRow("sound") << widths << reversed << true << 200;
        QTest::newRow("words") << u"wide,narrow"_s << u"a,b,c"_s << false << 0;
        QTest::newRow("fewer columns") << u"3000,3000"_s << u"1,0"_s << false << 0;
        QTest::newRow("a column twice")
            << widths << QString(reversed).replace(u"32,"_s, u"31,"_s) << false << 200;
        QTest::newRow("negative and huge")
            << QString(widths).replace(u"3000"_s, u"-5"_s) << u"99999999999999999999"_s << false << 0;
    }

    void damagedLayoutIsIgnored()
    {
        QFETCH(QString, widths);
        QFETCH(QString, order);
        QFETCH(bool, orderTaken);
        QFETCH(int, telWidth);
        start(u"CLERK01"_s);
        const int ownWidth = list()->columnWidth(SuppTel);
        const QString section = ExeName() + u"_CLERK01"_s;
        platform::SaveSetting(u"LAYOUT"_s, section, u"fmMQ724.fgList.ColWidths"_s, widths);
        platform::SaveSetting(u"LAYOUT"_s, section, u"fmMQ724.fgList.ColOrder"_s, order);
        start(u"CLERK01"_s);
        platform::Grid* grid = list();
        QCOMPARE(grid->columnWidth(SuppTel), telWidth ? telWidth : ownWidth);
        QCOMPARE(grid->ColOrder().first(), orderTaken ? SuppColumnCount - 1 : 0);
        platform::DeleteSetting(u"LAYOUT"_s, section, u"fmMQ724.fgList.ColWidths"_s);
        platform::DeleteSetting(u"LAYOUT"_s, section, u"fmMQ724.fgList.ColOrder"_s);
    }
};

QTEST_MAIN(TestSupplierLayout)
#include "tst_supplierlayout.moc"
