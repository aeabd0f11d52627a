#include "bank/fmSBANK.h"
#include "common/gui/SupplierFixture.h"
#include "hct/fmHCTList.h"
#include "hct/fmInputPosition.h"
#include "pickers/frmCode.h"
#include "pickers/frmCombo.h"
#include "pickers/frmFgDate.h"
#include "pickers/frmSure.h"
#include "supplier/fmQuery.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

enum class Place { Centre, LowerRight };

// The window's frame as the X server has it: where the window manager put
// the client window (xwininfo) grown by the frame it drew around it
// (_NET_FRAME_EXTENTS: left, right, top, bottom).
QRect xFrame(WId window)
{
    const auto run = [](const QString& tool, const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString id = QString::number(window);
    const QString info = run(u"xwininfo"_s, {u"-id"_s, id});
    const auto number = [&](const QString& label) {
        const auto m = QRegularExpression(label + u":\\s+(-?\\d+)"_s).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const QRect client(number(u"Absolute upper-left X"_s), number(u"Absolute upper-left Y"_s),
        number(u"Width"_s), number(u"Height"_s));
    const auto extents = QRegularExpression(u"=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"_s)
                             .match(run(u"xprop"_s, {u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s}));
    if (!extents.hasMatch())
        return client;
    const int left = extents.captured(1).toInt();
    const int right = extents.captured(2).toInt();
    const int top = extents.captured(3).toInt();
    const int bottom = extents.captured(4).toInt();
    return client.adjusted(-left, -top, right, bottom);
}

// Where a frame of that size belongs on the screen's free area: 375 twips
// (25 pixels) are kept free below it.
QPoint expectedPlace(const QRect& area, const QSize& frame, Place where)
{
    if (where == Place::LowerRight)
        return {area.left() + area.width() - frame.width(), area.top() + area.height() - frame.height() - 25};
    return {area.left() + (area.width() - frame.width()) / 2,
        area.top() + (area.height() - frame.height() - 25) / 2};
}

} // namespace

// Window placement under a real window manager (openbox on Xvfb, see
// tests/common/with-openbox.sh): every window placed by CenterForm or
// MoveFormLowerRight shows, framed, at the centre or the lower right of the
// screen's free area by its final size.
class TestWindowPlace : public QObject
{
    Q_OBJECT

private:
    SupplierFixture m_fx;
    Started m_started;

    struct Seen
    {
        bool shown = false;
        QRect frame; // as the X server has it
        QSize client;
        bool maximised = false;
    };

    // Runs the command that shows the window modally; while it shows, waits
    // until the window manager has framed it where it belongs (or a while
    // has passed), notes its frame, and closes it.
    Seen whileShown(const QString& name, Place where, const std::function<void()>& command)
    {
        Seen seen;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const auto hook = testenv::whenModal(name, [&](QDialog& dialog) {
            seen.shown = QTest::qWaitForWindowExposed(&dialog);
            for (int wait = 0; wait < 100 && seen.shown; ++wait) {
                seen.frame = xFrame(dialog.winId());
                if (seen.frame.topLeft() == expectedPlace(area, seen.frame.size(), where))
                    break;
                QTest::qWait(50);
            }
            seen.client = dialog.size();
            seen.maximised = dialog.isMaximized();
            dialog.hide();
        });
        command();
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        QVERIFY(m_fx.setUp());
        m_started = m_fx.start();
        QVERIFY(m_started.window);
        QVERIFY(QTest::qWaitForWindowExposed(m_started.window.get()));
    }

    void cleanupTestCase()
    {
        m_started = Started();
        ReleaseKeptWindows();
    }

    // The supplier window is placed lower right and then maximised: it
    // takes the free area whole.
    void supplierWindowFillsTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1600, 1000));
        QWidget* w = m_started.window.get();
        QRect frame;
        for (int wait = 0; wait < 100 && frame != area; ++wait) {
            frame = xFrame(w->winId());
            QTest::qWait(50);
        }
        QCOMPARE(frame, area);
    }

    void placed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("where");
        QTest::newRow("start place") << u"fmInputPosition"_s << int(Place::Centre);
        QTest::newRow("query") << u"fmQuery"_s << int(Place::Centre);
        QTest::newRow("message") << u"frmSure"_s << int(Place::Centre);
        QTest::newRow("calendar") << u"frmFgDate"_s << int(Place::Centre);
        QTest::newRow("code picker") << u"frmCode"_s << int(Place::Centre);
        QTest::newRow("drop-down picker") << u"frmCombo"_s << int(Place::LowerRight);
        QTest::newRow("bank accounts") << u"fmSBANK"_s << int(Place::Centre);
        QTest::newRow("consignments") << u"fmHCTList"_s << int(Place::Centre);
    }
    void placed()
    {
        QFETCH(QString, window);
        QFETCH(int, where);
        platform::ScriptedInteraction ui;
        ui.strict = false;
        QLineEdit box;
        const QString codes = u"SELECT Code, Dscp FROM xxCODE WHERE CodeType = 'SUPPTYPE' ORDER BY Code"_s;
        const QHash<QString, std::function<void()>> commands {
            {u"fmInputPosition"_s,
                [] {
                    int row = 0;
                    int col = 0;
                    fmInputPosition::instance().ShowInput(row, col);
                }},
            {u"fmQuery"_s, [] { fmQuery::instance().SetQuery(u"SUPP"_s, nullptr, nullptr); }},
            {u"frmSure"_s, [] { frmSure::instance().SHOWMSG(u"訊息"_s); }},
            {u"frmFgDate"_s, [] { frmFgDate::instance().PickDate(); }},
            {u"frmCode"_s, [&] { frmCode::instance().ShowPick(codes, &box); }},
            {u"frmCombo"_s, [&] { frmCombo::instance().ShowPick(codes, &box); }},
            {u"fmSBANK"_s, [] { fmSBANK::Open(u"S0004"_s); }},
            {u"fmHCTList"_s, [] { fmHCTList::ShowForm(); }},
        };
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Twice: the first showing places by a frame not drawn yet, the
        // next by the one the window had.
        for (int showing = 1; showing <= 2; ++showing) {
            const Seen seen = whileShown(window, Place(where), commands.value(window));
            QVERIFY2(seen.shown, qPrintable(window));
            if (seen.maximised) { // a window that opens maximised fills the area instead
                QCOMPARE(seen.frame, area);
                continue;
            }
            QVERIFY2(seen.frame.width() > seen.client.width(), "framed by the window manager");
            QCOMPARE(seen.frame.topLeft(), expectedPlace(area, seen.frame.size(), Place(where)));
        }
    }

    // The start-place dialog has its small fixed size when it is placed, not
    // Qt's default 640x480 of a window never shown.
    void startPlaceDialogAtItsOwnSize()
    {
        fmInputPosition::release();
        const Seen seen = whileShown(u"fmInputPosition"_s, Place::Centre, [] {
            int row = 0;
            int col = 0;
            fmInputPosition::instance().ShowInput(row, col);
        });
        QVERIFY(seen.shown);
        QVERIFY2(seen.client.width() < 400 && seen.client.height() < 300,
            qPrintable(u"%1x%2"_s.arg(seen.client.width()).arg(seen.client.height())));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(seen.frame.topLeft(), expectedPlace(area, seen.frame.size(), Place::Centre));
    }
};

QTEST_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
