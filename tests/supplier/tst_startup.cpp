/*
 * Runs the program's Main entry against a temporary suite tree, with a SQLite suite database and a
 * menu database, and checks both the window it opens and each way start-up refuses. Start-up reads
 * a hand-over of menu connection, user and group from user settings, checks the user row and a
 * ZM_Right row for program MQ724 in the menu database, and reads a CustApp parameter from the
 * suite's xxPARAM table. init rebuilds that state before every test: full rights for ADMIN,
 * partial rights for CLERK, CustApp LOMA and a hand-over as ZMSA. Message boxes are recorded and
 * answered by a scripted interaction.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/Os.h"
#include "platform/PrivateProfile.h"
#include "platform/UserSettings.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "supplier/bmMain.h"
#include "supplier/fdSUPP.h"
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The program's start-up against a real suite tree: the supplier window in
// its initial mode, and every refusal on the way there.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Connection string of the suite database, as returned by createSqliteDatabase.
    QString m_suite;
    // Connection string of the menu database, handed over as ZMMENUCNTSTR.
    QString m_menu;

    // Replaces the group's ZM_Right row for MQ724. Each character of flags becomes one quoted
    // value for RFlag, AFlag, QFlag, UFlag, DFlag and PFlag in that order, so flags must have six
    // characters; 'YYYYNN' gives Y for the first four and N for delete and print.
    void setRights(const QString& group, const QString& flags)
    {
        platform::Connection menu;
        menu.open(m_menu);
        menu.execute(u"DELETE FROM ZM_Right WHERE GrpID = '"_s + group + u'\'');
        // An empty flags string leaves the group with no rights row at all, which the refusal
        // tests rely on.
        if (flags.isEmpty())
            return;
        QStringList values;
        for (const QChar c : flags)
            values.append(u'\'' + QString(c) + u'\'');
        menu.execute(
            u"INSERT INTO ZM_Right (GrpID, ProgID, RFlag, AFlag, QFlag, UFlag, DFlag, PFlag) VALUES ('"_s
            + group + u"', 'MQ724', "_s + values.join(u", "_s) + u')');
    }

    // Writes the hand-over that start-up reads: the menu connection, the user and the group, all
    // under SYS/ZM.
    void handOver(const QString& user, const QString& group)
    {
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, m_menu);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, user);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s, group);
    }

    // A null value deletes the CustApp row without adding one, so the parameter is missing; an
    // empty string stores an empty value.
    void setCustApp(const QVariant& value)
    {
        platform::Connection suite;
        suite.open(m_suite);
        suite.execute(u"DELETE FROM xxPARAM WHERE ParamID = 'CustApp'"_s);
        if (!value.isNull())
            suite.execute(u"INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('CustApp', '"_s
                + value.toString() + u"')"_s);
    }

    // isHidden rather than isVisible, so the result reflects only the button itself and not
    // whether its window is shown.
    static bool visibleButton(fmMQ724* w, const QString& name) { return !w->button(name)->isHidden(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.catalogue = testenv::Catalogue::Built, .strictScripts = true}));
        // The suite database is built from the suite schema plus code and parameter seeds; the
        // menu database gets only its schema.
        m_suite = testenv::createSqliteDatabase(
            m_env.file(u"SUITE.DB"_s), {u"suite"_s, u"seed/codes"_s, u"seed/params"_s});
        m_menu = testenv::createSqliteDatabase(m_env.file(u"ZMMENU.DB"_s), {u"menu"_s});
        platform::Connection menu;
        menu.open(m_menu);
        menu.execute(
            u"INSERT INTO ZM_User (UserID, UserName, GrpID) VALUES ('ZMSA', '系統管理員', 'ADMIN')"_s);
        menu.execute(
            u"INSERT INTO ZM_User (UserID, UserName, GrpID) VALUES ('CLERK01', '王小明', 'CLERK')"_s);
        // Read back at start-up into gGlobal.CustName, which opensInInitialMode checks.
        platform::profile::writeString(m_env.tree().paramFile(), u"PARAM"_s, u"CustName"_s, u"洛馬實業"_s);
    }

    void init()
    {
        ReleaseAtExit();
        m_env.resetGlobals();
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"APID"_s, u"DEMO"_s);
        platform::SaveSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, u"DEMO"_s, m_suite);
        // Only the encrypted password is stored; start-up decrypts it and appends it to the suite
        // connection string.
        platform::SaveSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"DEMO"_s, Encrypt(u"pw"_s, ScramblerKey()));
        setRights(u"ADMIN"_s, u"YYYYYY"_s);
        setRights(u"CLERK"_s, u"YYYYNN"_s); // R A Q U D P
        setCustApp(u"LOMA"_s);
        // A successful start empties the hand-over, so it is written again before every test.
        handOver(u"ZMSA"_s, u"ADMIN"_s);
    }

    void cleanup() { ReleaseAtExit(); }

    void opensInInitialMode()
    {
        platform::ScriptedInteraction ui;
        Started started = Main();
        fmMQ724* w = started.window.get();
        QVERIFY(w);
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!platform::programEnded());
        QVERIFY(w->isVisible());
        QVERIFY(w->isMaximized());
        QCOMPARE(w->formMode(), u"INITMODE"_s);
        QCOMPARE(w->lblMode()->text(), u"初始模式"_s);
        // The date header uses the program's display format for today.
        QCOMPARE(w->lblHead(2)->text(), DBDateDisp(QDate::currentDate()));
        QCOMPARE(w->lblHead(1)->toolTip(), u"V1.0.12"_s);
        QVERIFY(w->lblHead(0)->toolTip().startsWith(u"檔案日期:"_s));
        QCOMPARE(w->lblStatus()->text(), u"ZMSA"_s);
        QCOMPARE(w->lblStatus()->toolTip(), m_env.tree().dat + u"/SUITE.DB"_s);
        QCOMPARE(w->elaMsg()->caption(), QString()); // the initial mode empties the panel
        QCOMPARE(w->tabPage()->currentIndex(), 0);
        // The supplier query starts from the base SQL with no conditions added.
        QCOMPARE(w->fvSuppSQL(), SuppBaseSQL);
        QCOMPARE(w->fvCustApp(), u"LOMA"_s);
        // The decrypted password is appended to the stored suite connection string.
        QCOMPARE(gCNT, m_suite + u";Password=pw;"_s);
        QCOMPARE(gGlobal.CustName, u"洛馬實業"_s);

        // In initial mode only add and query can be used; browsing, moving and confirming need a
        // record or a mode first.
        for (const QString& name : {u"cmdAddNew"_s, u"cmdQuery"_s})
            QVERIFY2(w->button(name)->isEnabled(), qPrintable(name));
        for (const QString& name : {u"cmdUpdate"_s, u"cmdDelete"_s, u"cmdPrint"_s, u"cmdBrowse"_s,
                 u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdExec"_s, u"cmdCancel"_s})
            QVERIFY2(!w->button(name)->isEnabled(), qPrintable(name));
        // Captions pair with names by index, so both lists must stay in the same order.
        const QStringList captions = {u"&A新增"_s, u"&Q查詢"_s, u"&U修正"_s, u"&D刪除"_s, u"&P列印"_s,
            u"&B瀏覽"_s, u"&Y確認"_s, u"&X取消"_s, u"&R匯款資料"_s, u"&Z結束"_s};
        const QStringList names = {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdUpdate"_s, u"cmdDelete"_s,
            u"cmdPrint"_s, u"cmdBrowse"_s, u"cmdExec"_s, u"cmdCancel"_s, u"cmdSBank"_s, u"cmdExit"_s};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(w->button(names[i])->text(), captions[i]);

        platform::Grid* grid = w->fgList();
        QCOMPARE(grid->Rows(), 1);
        // Only the header row, across all 33 columns.
        QCOMPARE(grid->Cols(), 33);
        QCOMPARE(grid->TextMatrix(0, 0), u"紀錄序號"_s);
        QCOMPARE(grid->TextMatrix(0, 32), u"異動日期"_s);

        // Every entry box is emptied and locked grey.
        const QList<QLineEdit*> boxes = w->findChildren<QLineEdit*>();
        // At least 36 line edits exist; only those named txt are checked, so other editors are
        // skipped.
        QVERIFY(boxes.size() >= 36);
        for (QLineEdit* box : boxes) {
            if (!box->objectName().startsWith(u"txt"))
                continue;
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
            // The grey locked look is a fixed base colour of 224, 224, 224.
            QCOMPARE(box->palette().color(QPalette::Base), QColor(224, 224, 224));
            QVERIFY(box->text().isEmpty());
        }
    }

    void labelButtonOnlyInTheLomaEdition_data()
    {
        QTest::addColumn<QVariant>("custApp");
        QTest::addColumn<bool>("shown");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("empty") << QVariant(u""_s) << false;
        QTest::newRow("LOMA") << QVariant(u"LOMA"_s) << true;
        // The edition check ignores case, so lower-case loma also shows the button; missing, empty
        // and other values hide it.
        QTest::newRow("loma") << QVariant(u"loma"_s) << true;
        QTest::newRow("other") << QVariant(u"ACME"_s) << false;
    }

    void labelButtonOnlyInTheLomaEdition()
    {
        QFETCH(QVariant, custApp);
        QFETCH(bool, shown);
        setCustApp(custApp);
        platform::ScriptedInteraction ui;
        Started started = Main();
        QVERIFY(started.window);
        QCOMPARE(visibleButton(started.window.get(), u"cmdPrintHCT"_s), shown);
        // The other print button is shown in every edition.
        QVERIFY(visibleButton(started.window.get(), u"cmdPrintS"_s));
    }

    void rightsHideButtons()
    {
        // CLERK's rights are YYYYNN, so delete and print are hidden and the other four stay.
        handOver(u"CLERK01"_s, u"CLERK"_s);
        platform::ScriptedInteraction ui;
        Started started = Main();
        fmMQ724* w = started.window.get();
        QVERIFY(w);
        QVERIFY(!visibleButton(w, u"cmdDelete"_s));
        QVERIFY(!visibleButton(w, u"cmdPrint"_s));
        for (const QString& name : {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdBrowse"_s, u"cmdUpdate"_s})
            QVERIFY2(visibleButton(w, name), qPrintable(name));
        QCOMPARE(w->lblStatus()->text(), u"CLERK01"_s);
        w->SetInitMode(); // mode entries never change visibility
        QVERIFY(!visibleButton(w, u"cmdDelete"_s));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("expectedBox");
        // Suffix that closes every refusal box.
        const QString stop = u"\r\n程式停止執行!"_s;
        QTest::newRow("no user row") << u"NOBODY"_s << u"YYYYYY"_s
                                     << u"查無使用者資料,請由主選單登入後再執行!"_s + stop;
        QTest::newRow("no rights row")
            << u"ZMSA"_s << QString()
            << u"Select * from ZM_Right  Where GrpID = 'ADMIN' And ProgID = 'MQ724'"_s + stop;
        // A first flag of N means the group may not run the program.
        QTest::newRow("run flag N") << u"ZMSA"_s << u"NYYYYY"_s
                                    << u"您沒有執行本程式的權限,請洽系統管理員!"_s + stop;
    }

    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, flags);
        QFETCH(QString, expectedBox);
        setRights(u"ADMIN"_s, flags);
        handOver(user, u"ADMIN"_s);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        Started started = Main();
        QVERIFY(!started.window);
        QVERIFY(platform::programEnded());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, expectedBox);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Critical);
        // Nothing may be left visible: either no top-level widget exists or none of them is shown.
        QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                [](QWidget* w) { return w->isVisible(); }));
    }

    // The hand-over is emptied with one write of the store (a reader never
    // sees it half cleared), and the next start without a log-in is refused.
    void handOverServesOneStart()
    {
        const QString store = platform::userSettingsFile();
        // Watches the store's folder with a non-blocking descriptor, so the read loop below stops
        // once the queued events are drained.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(
                    watch, QFile::encodeName(QFileInfo(store).absolutePath()).constData(), IN_CLOSE_WRITE)
            >= 0);
        {
            platform::ScriptedInteraction ui;
            Started started = Main();
            QVERIFY(started.window);
            QVERIFY(ui.boxes.isEmpty());
        }
        platform::FinishSettingsWrites(); // it goes on beside start-up
        int writes = 0; // the store closed after writing, a new version each time
        // Aligned for inotify_event, since the loop reinterprets the bytes as events.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Only events carrying the store's own file name are counted; other files in the
                // folder are ignored.
                if (event->len > 0 && QFile::decodeName(event->name) == QFileInfo(store).fileName())
                    ++writes;
                // Each record is the event header followed by len bytes of name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        QCOMPARE(writes, 1);
        // The three hand-over keys read back empty, not the fallback 'missing'.
        for (const QString& key : {u"ZMMENUCNTSTR"_s, u"GrpID"_s, u"UserID"_s})
            QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, key, u"missing"_s), QString());
        // The program id is not part of the hand-over and stays.
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"APID"_s), u"DEMO"_s);

        // Second start from the emptied hand-over, with globals reset as a fresh process would
        // have them.
        ReleaseAtExit();
        m_env.resetGlobals();
        platform::ScriptedInteraction ui;
        // Two boxes are expected, so two answers are queued.
        ui.answers = {platform::MsgAnswer::Ok, platform::MsgAnswer::Ok};
        Started again = Main();
        QVERIFY(!again.window);
        QVERIFY(platform::programEnded());
        // Without a menu database there is no one to check the rights of.
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(ui.boxes[0].text, u"主選單資料庫連線失敗!\r\n"_s);
        QCOMPARE(ui.boxes[1].text, u"主選單資料庫連線失敗!\r\n\r\n程式停止執行!"_s);
    }

    void connectionRefusals_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("boxStart");
        // No stored connection string at all.
        QTest::newRow("no profile") << QString() << u"未設定連線字串!\r\n請系統管理人員檢查主選單系統設定"_s;
        QTest::newRow("unreachable")
            << u"Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u"_s
            << u"連線失敗!\r\n"_s;
    }

    void connectionRefusals()
    {
        QFETCH(QString, profile);
        QFETCH(QString, boxStart);
        platform::SaveSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, u"DEMO"_s, profile);
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        Started started = Main();
        QVERIFY(!started.window);
        QVERIFY(platform::programEnded());
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(boxStart));
        // The password clause must not appear in the failure text.
        QVERIFY(!ui.boxes[0].text.contains(u"=pw;"_s));
        // The hand-over is still there: the rights check never ran.
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s), u"ZMSA"_s);
    }

    void secondCopyEndsSilently()
    {
        // The test itself holds the running-copy lock, so Main finds it taken.
        platform::RunningCopyLock first(u"MQ724"_s);
        QVERIFY(first.acquired());
        platform::ScriptedInteraction ui;
        Started started = Main();
        QVERIFY(!started.window);
        // A second copy ends without any box.
        QVERIFY(ui.boxes.isEmpty());
        // The first copy's hand-over is untouched.
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s), u"ZMSA"_s);
    }

    void badSettingsAndMissingCatalogue()
    {
        QFile ini(m_env.tree().paramFile());
        // The real settings file is saved first and restored right after Main, before any check
        // can fail and leave it damaged for later tests.
        const QString saved = m_env.tree().paramFile() + u".saved"_s;
        QFile::remove(saved);
        QVERIFY(QFile::copy(m_env.tree().paramFile(), saved));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The explicit length keeps every byte of the literal, including any NUL, rather than
        // stopping at the first one.
        ini.write(QByteArray(
            "\xff\xfe[PARAM\x00\x01ZMMSG=../../etc/none\n[PARAM]\nZMMSG=NONE.MDB\nCalendar=\n", 56));
        ini.close();
        platform::ScriptedInteraction ui;
        ui.answers = {platform::MsgAnswer::Ok};
        Started started = Main();
        QFile::remove(m_env.tree().paramFile());
        QFile::rename(saved, m_env.tree().paramFile());
        QVERIFY(started.window);
        QCOMPARE(ui.boxes.size(), 1);
        // An unopenable message database gives one box with the path under the program folder, and
        // start-up still continues.
        QCOMPARE(ui.boxes[0].text, u"Error Open MSGDB:"_s + m_env.tree().exe + u"/NONE.MDB"_s);
        // An empty Calendar value falls back to YYYY/MM/DD.
        QCOMPARE(gGlobal.Calendar, u"YYYY/MM/DD"_s);
        QCOMPARE(started.window->formMode(), u"INITMODE"_s);
        QCOMPARE(started.window->lblMode()->text(), QString()); // no catalogue: empty captions
    }

    void exitQuestion()
    {
        platform::ScriptedInteraction ui;
        Started started = Main();
        fmMQ724* w = started.window.get();
        QVERIFY(w);
        ui.answers = {platform::MsgAnswer::No};
        w->elaMsg()->setCaption(u"something"_s);
        // Answering No to the exit question makes close return false and keeps the window.
        QVERIFY(!w->close());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"確定要離開嗎?"_s);
        QCOMPARE(ui.boxes[0].buttons, platform::MsgButtons::YesNo);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Information);
        QVERIFY(w->isVisible());
        QCOMPARE(w->formMode(), u"INITMODE"_s);
        // Even when the window stays, the question empties the message panel.
        QCOMPARE(w->elaMsg()->caption(), QString());
        QVERIFY(!platform::programEnded());

        ui.answers = {platform::MsgAnswer::Yes};
        // The exit button asks the same question; Yes ends the program.
        QTest::mouseClick(w->button(u"cmdExit"_s), Qt::LeftButton);
        QVERIFY(platform::programEnded());
    }

    void developmentHostSkipsProfileAndRights()
    {
        // Only a build that names a development host can get here.
        const QString program = programIdentity().modulePath;
        // The module path and host name are set to match, and are restored right after Main so
        // later tests run as the normal program.
        programIdentity().modulePath = m_env.tree().exe + u"/VB6.EXE"_s;
        programIdentity().devHostName = u"VB6.EXE"_s;
        // In the host the suite connection comes from GCNT in the settings file and is used as is.
        platform::profile::writeString(m_env.tree().paramFile(), u"PARAM"_s, u"GCNT"_s, m_suite);
        setRights(u"ADMIN"_s, QString()); // would refuse outside the host
        platform::ScriptedInteraction ui;
        Started started = Main();
        programIdentity().devHostName.clear();
        programIdentity().modulePath = program;
        platform::profile::writeString(m_env.tree().paramFile(), u"PARAM"_s, u"GCNT"_s, QString());
        QVERIFY(started.window);
        QVERIFY(ui.boxes.isEmpty());
        // Inside the host a fixed user id is used instead of the handed-over one.
        QCOMPARE(gUser.UserID, u"ZMNOX"_s);
        QCOMPARE(gCNT, m_suite); // no password clause in the host
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s), u"ZMSA"_s); // not cleared
    }

    void recordPageTabOrder()
    {
        platform::ScriptedInteraction ui;
        Started started = Main();
        fmMQ724* w = started.window.get();
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->box(u"txtSuppNo"_s)->setFocus();
        QStringList order {QApplication::focusWidget()->objectName()};
        // Twenty-seven Tab presses from txtSuppNo give the 28 names below.
        for (int i = 0; i < 27; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        const QStringList expected = {u"txtSuppNo"_s, u"txtSuppName"_s, u"txtSuppSName"_s, u"txtIsMAT"_s,
            u"txtIsSC"_s, u"txtBNo"_s, u"txtAreaID"_s, u"txtPrincipal"_s, u"txtAddrL1"_s, u"txtAddrL2"_s,
            u"txtZip"_s, u"txtTel"_s, u"txtFax"_s, u"txtFacTel"_s, u"txtFacFax"_s, u"txtPayCount"_s,
            u"txtPayType"_s, u"txtTaxRate"_s, u"txtEMail"_s, u"txtContact"_s, u"txtContactExt"_s,
            u"txtContactSex"_s, u"txtMobil"_s, u"txtProdDscp"_s, u"txtMiscInfo"_s, u"txtRemark"_s,
            u"txtSuppType"_s, u"txtPayTermCode"_s};
        QCOMPARE(order, expected);
    }

    // Qt's own dialogs speak Chinese once Qt's translation is in; without
    // its file the program starts all the same, in English, and its text
    // log says why.
    void qtDialogsLanguage_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QStringList>("fileButtons"); // Save As
        QTest::addColumn<QStringList>("printButtons");
        QTest::newRow("translation found") << true << QStringList {u"儲存(&S)"_s, u"取消"_s}
                                           << QStringList {u"列印(&P)"_s, u"取消"_s, u"選項(&O) >>"_s};
        QTest::newRow("translation missing") << false << QStringList {u"&Save"_s, u"Cancel"_s}
                                             << QStringList {u"&Print"_s, u"Cancel"_s, u"&Options >>"_s};
    }
    void qtDialogsLanguage()
    {
        QFETCH(bool, translated);
        QFETCH(QStringList, fileButtons);
        QFETCH(QStringList, printButtons);
        // An empty folder means the default translation location; the other row points at a folder
        // that has no translation.
        const QString folder = translated ? QString() : m_env.file(u"no-translations"_s);
        // The default translation is put back after the test whatever happens, so later tests see
        // the same dialogs.
        const auto back = qScopeGuard([] { InstallQtTranslation(); });
        QCOMPARE(InstallQtTranslation(folder), translated);
        // Removed so only this start's log lines are read.
        QFile::remove(m_env.tree().log + u"/MQ724.LOG"_s);
        platform::ScriptedInteraction ui;
        Started started = Main();
        QVERIFY(started.window);
        QVERIFY(!platform::programEnded());
        QFile log(gGlobal.LogFile);
        const QString logged
            = log.open(QIODevice::ReadOnly) ? platform::fromCodePage(log.readAll()) : QString();
        QCOMPARE(logged.contains(u"qtbase_zh_TW"_s), !translated);
        if (!translated)
            QVERIFY2(logged.contains(folder) && logged.contains(u"英文"_s), qPrintable(logged));

        // Sorts the texts so the comparison ignores button order.
        const auto buttonTexts = [](const QDialog& dialog) {
            QStringList texts;
            if (const auto* box = dialog.findChild<const QDialogButtonBox*>()) {
                for (const QAbstractButton* button : box->buttons())
                    texts.append(button->text());
            }
            texts.sort();
            return texts;
        };
        QFileDialog files(started.window.get(), u"另存新檔"_s);
        // A non-native dialog uses Qt's own button box, which findChild can reach.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        fileButtons.sort();
        QCOMPARE(buttonTexts(files), fileButtons);
        files.hide();

        QPrinter printer;
        QPrintDialog print(&printer, started.window.get());
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        printButtons.sort();
        QCOMPARE(buttonTexts(print), printButtons);
        print.hide();
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
