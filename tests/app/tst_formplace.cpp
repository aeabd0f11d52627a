/*
 * Checks that SaveFormPlace and RestoreFormPlace keep a window's size in the per-user settings
 * under the window's object name. Also checks MoveFormLowerRight and CenterForm against the
 * window's screen, and that WriteTEXT appends CRLF lines in the code page and shows a box when it
 * cannot write.
 */
#include "app/ErrorReport.h"
#include "app/gui/FieldBehaviour.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "util/ProgramRecords.h"

#include <QFile>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

// Window places kept in the per-user store, and the screen placements.
class TestFormPlace : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp()); }

    void placeRoundTrip()
    {
        QWidget w;
        w.setObjectName(u"fmSBANK"_s);
        w.setGeometry(30, 45, 400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SaveFormPlace(u"MQ724"_s, &w);
        // 400 pixels are stored as 6000, that is 15 twips for each pixel.
        QCOMPARE(platform::GetSetting(u"MQ724"_s, u"fmSBANK"_s, u"Width"_s), u"6000"_s); // twips
        QCOMPARE(platform::GetSetting(u"MQ724"_s, u"fmSBANK"_s, u"WindowState"_s), u"0"_s);

        QWidget other;
        other.setObjectName(u"fmSBANK"_s);
        other.setGeometry(0, 0, 100, 100);
        // A different window with the same object name gets the saved size.
        RestoreFormPlace(u"MQ724"_s, &other);
        QCOMPARE(other.geometry().size(), QSize(400, 300));

        QWidget fresh;
        fresh.setObjectName(u"neverSaved"_s);
        fresh.setGeometry(10, 20, 120, 80);
        RestoreFormPlace(u"MQ724"_s, &fresh); // defaults: where it is
        QCOMPARE(fresh.geometry(), QRect(10, 20, 120, 80));
    }

    void screenPlacements()
    {
        QWidget w;
        w.resize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->geometry();
        MoveFormLowerRight(&w);
        // The frame's right edge meets the screen's right edge.
        QCOMPARE(w.frameGeometry().right() + 1, screen.right() + 1);
        QCOMPARE(w.frameGeometry().bottom() + 1, screen.bottom() + 1 - 25); // 375 twips
        CenterForm(&w);
        // CenterForm splits the free width evenly, rounding down.
        QCOMPARE(w.frameGeometry().left(), screen.left() + (screen.width() - w.frameGeometry().width()) / 2);
    }

    void writeText()
    {
        const QString file = m_env.file(u"out.txt"_s);
        WriteTEXT(u"第一行"_s, file);
        WriteTEXT(u"2"_s, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), platform::toCodePage(u"第一行\r\n2\r\n"_s));
        platform::ScriptedInteraction ui;
        // The folder does not exist, so WriteTEXT shows one box named after itself.
        WriteTEXT(u"x"_s, m_env.file(u"no/such/dir/out.txt"_s));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (WriteTEXT)"_s));
    }
};

QTEST_MAIN(TestFormPlace)
#include "tst_formplace.moc"
