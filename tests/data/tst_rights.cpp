/*
 * Checks SetRight and the other rights helpers against a menu database built from the "menu"
 * script, on SQLite and also on PostgreSQL when testenv has a PostgreSQL admin connection. Each
 * rights() row rewrites one group's ZM_Right row, stores the hand-over settings under SYS/ZM,
 * builds a window of six named buttons and calls SetRight for MQ724, hiding the buttons it
 * refuses. It then compares the result, the message, the hidden buttons, gUser and the settings
 * read back afterwards. The other slots cover an unreachable menu database, ChkRight, EXEChkFlag
 * and EnableMenu on the SQLite database opened as main, and UpdUserPwd.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/Rights.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QPushButton>
#include <QWidget>

using namespace Qt::StringLiterals;

// The rights check against the main-menu database, on SQLite and PostgreSQL.
class TestRights : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    QString m_sqlite;
    // Stays empty when testenv::pgAdminText() is empty; every postgresql row of rights() then
    // skips, or fails under CI.
    QString m_pg;
    // Their order is also the order in which hidden() lists names, so the hiddenButtons column
    // must follow it.
    const QStringList m_buttons
        = {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdBrowse"_s, u"cmdUpdate"_s, u"cmdDelete"_s, u"cmdPrint"_s};

    QString menuText(const QString& backend) { return backend == u"postgresql" ? m_pg : m_sqlite; }

    // Writes the three SYS/ZM settings that rights() later expects in gUser and then expects to
    // read back empty.
    void handOver(const QString& menu, const QString& user, const QString& group)
    {
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, menu);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, user);
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s, group);
    }

    // Leaves at most one ZM_Right row for the group: the old rows are deleted, then, unless flags
    // is empty, one MQ724 row is inserted with the flags in R A Q U D P order. The group is pasted
    // in as given, so a group holding an apostrophe must arrive already doubled. Example: PUR with
    // Y,Y,N,y,N,Y inserts VALUES ('PUR', 'MQ724', 'Y', 'Y', 'N', 'y', 'N', 'Y').
    void setRights(const QString& text, const QString& group, const QStringList& flags)
    {
        platform::Connection menu;
        menu.open(text);
        menu.execute(u"DELETE FROM ZM_Right WHERE GrpID = '"_s + group + u'\'');
        if (flags.isEmpty())
            return;
        // Joining with "', '" wraps every flag in quotes, so a null QString flag is stored as an
        // empty string, not as NULL.
        menu.execute(
            u"INSERT INTO ZM_Right (GrpID, ProgID, RFlag, AFlag, QFlag, UFlag, DFlag, PFlag) VALUES ('"_s
            + group + u"', 'MQ724', '"_s + flags.join(u"', '"_s) + u"')"_s);
    }

    // Each button's object name equals its text so findChild() finds it by name; the window is
    // shown so that isVisible() turns false only for buttons hide() hid.
    std::unique_ptr<QWidget> window()
    {
        auto w = std::make_unique<QWidget>();
        for (const QString& name : m_buttons) {
            auto* b = new QPushButton(name, w.get());
            b->setObjectName(name);
        }
        w->show();
        return w;
    }

    // As the program's start does with its window.
    static void hide(QWidget* w, const ProgramRights& rights)
    {
        for (const QString& name : rights.refusedButtons()) {
            if (QPushButton* button = w->findChild<QPushButton*>(name))
                button->hide();
        }
    }

    // Uses findChild() unchecked, relying on window() having made every button in m_buttons.
    QStringList hidden(QWidget* w)
    {
        QStringList names;
        for (const QString& name : m_buttons) {
            if (!w->findChild<QPushButton*>(name)->isVisible())
                names.append(name);
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.catalogue = testenv::Catalogue::Open}));
        const QStringList scripts = {u"menu"_s};
        m_sqlite = testenv::createSqliteDatabase(m_env.file(u"ZMMENU.DB"_s), scripts);
        if (!testenv::pgAdminText().isEmpty())
            m_pg = testenv::createPgDatabase(u"mq724_rights"_s, scripts);
        // Adds the same two users to each database that exists: one in group PUR, and one whose
        // user ID and group both hold an apostrophe, written doubled in the SQL literals.
        for (const QString& text : {m_sqlite, m_pg}) {
            if (text.isEmpty())
                continue;
            platform::Connection menu;
            menu.open(text);
            menu.execute(u"INSERT INTO ZM_User (UserID, UserName, GrpID) VALUES ('AMY', '陳怡君', 'PUR')"_s);
            menu.execute(u"INSERT INTO ZM_User (UserID, UserName, GrpID) VALUES ('O''NEIL', 'x', 'G''1')"_s);
        }
    }

    void rights_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("flags"); // R A Q U D P; empty: no row
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reasonId"); // catalogue ID, or "query"
        QTest::addColumn<QStringList>("hiddenButtons");

        // Every case runs once per backend, named like "sqlite all rights".
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + u' ' + QString::fromUtf8(name)));
            };
            row("all rights") << backend << u"AMY"_s
                              << QStringList {u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s} << true
                              << QString() << QStringList();
            // The run flag is an empty string, yet the run is allowed; DFlag and PFlag N hide
            // cmdDelete and cmdPrint.
            row("empty run flag runs")
                << backend << u"AMY"_s << QStringList {QString(), u"Y"_s, u"Y"_s, u"Y"_s, u"N"_s, u"N"_s}
                << true << QString() << QStringList {u"cmdDelete"_s, u"cmdPrint"_s};
            // Only upper-case Y grants: AFlag y hides cmdAddNew, and QFlag N hides both cmdQuery
            // and cmdBrowse.
            row("lower-case y hides")
                << backend << u"AMY"_s << QStringList {u"Y"_s, u"y"_s, u"N"_s, u"Y"_s, u"Y"_s, u"Y"_s} << true
                << QString() << QStringList {u"cmdAddNew"_s, u"cmdQuery"_s, u"cmdBrowse"_s};
            // A refused run hides nothing, since hide() runs only when SetRight returns true.
            row("run flag N") << backend << u"AMY"_s
                              << QStringList {u"N"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s} << false
                              << u"ErrorNoRunRight"_s << QStringList();
            // With no ZM_Right row the message is the query that found nothing, checked verbatim
            // below.
            row("no rights row") << backend << u"AMY"_s << QStringList() << false << u"query"_s
                                 << QStringList();
            row("no user row") << backend << u"NOBODY"_s
                               << QStringList {u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s} << false
                               << u"ErrorNoUserRec"_s << QStringList();
            // A null user: rights() removes the UserID and GrpID settings after handOver, so only
            // the menu text is handed over.
            row("no hand-over") << backend << QString()
                                << QStringList {u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s} << false
                                << u"ErrorNoUserRec"_s << QStringList();
            row("apostrophes") << backend << u"O'NEIL"_s
                               << QStringList {u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s, u"Y"_s} << true
                               << QString() << QStringList();
        }
    }

    void rights()
    {
        QFETCH(QString, backend);
        QFETCH(QString, user);
        QFETCH(QStringList, flags);
        QFETCH(bool, allowed);
        QFETCH(QString, reasonId);
        QFETCH(QStringList, hiddenButtons);
        const QString text = menuText(backend);
        if (text.isEmpty()) {
            if (testenv::ciRun())
                QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");
            QSKIP("MQ724_TEST_PG is not set");
        }
        // Only the apostrophe user belongs to group G'1; every other row uses PUR.
        const QString group = user == u"O'NEIL" ? u"G'1"_s : u"PUR"_s;
        // setRights gets the group doubled for SQL, handOver gets it raw.
        setRights(text, group.contains(u'\'') ? u"G''1"_s : group, flags);
        handOver(text, user, group);
        if (user.isNull()) {
            platform::DeleteSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s);
            platform::DeleteSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s);
        }
        platform::ScriptedInteraction ui;
        auto w = window();
        // A non-empty start proves SetRight overwrites the message, clearing it on success.
        QString message = u"old"_s;
        ProgramRights rights;
        const bool result = SetRight(u"MQ724"_s, &message, &rights);
        if (result)
            hide(w.get(), rights);
        QCOMPARE(result, allowed);
        if (allowed) {
            QCOMPARE(message, QString());
        } else if (reasonId == u"query") {
            // Compared character for character, two spaces before Where included; PUR applies
            // because only the AMY row reaches this case.
            QCOMPARE(message, u"Select * from ZM_Right  Where GrpID = 'PUR' And ProgID = 'MQ724'"_s);
        } else {
            QCOMPARE(message, LocalMsg(reasonId));
            // Guards against LocalMsg giving an empty text for an unknown ID, which would let the
            // comparison pass on an empty message.
            QVERIFY(!message.isEmpty());
        }
        QCOMPARE(hidden(w.get()), hiddenButtons);
        QVERIFY(ui.boxes.isEmpty()); // the caller shows the reason
        // gUser takes the handed-over user and menu text in every case, refused ones included.
        QCOMPARE(gUser.UserID, user);
        QCOMPARE(gUser.MenuCntStr, text);
        // The hand-over serves one start only.
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, u"gone?"_s), QString());
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, u"gone?"_s), QString());
    }

    void menuDatabaseUnreachable()
    {
        // Port 1 on the local host gives a menu connection that cannot open.
        handOver(
            u"Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=m;User ID=u;Password=topsecret"_s,
            u"AMY"_s, u"PUR"_s);
        platform::ScriptedInteraction ui;
        QString message;
        QVERIFY(!SetRight(u"MQ724"_s, &message, nullptr));
        // The catalogue text, a CRLF, then the connection text with the password value replaced by
        // four asterisks.
        const QString expected = ZMMSG(u"Connect_ZMMENU_Fail"_s)
            + u"\r\nProvider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=m;User ID=u;Password=****"_s;
        QCOMPARE(message, expected);
        // Unlike the refused-rights cases, SetRight shows this failure itself, once, with the
        // critical icon and the same text it returns.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, expected);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Critical);
    }

    void furtherRightChecks()
    {
        QVERIFY(testenv::openMain(m_sqlite));
        // R=Y, A=Y, Q=N, U=y, D=N, P=Y for group PUR; gUser is then set directly, with no
        // hand-over.
        setRights(m_sqlite, u"PUR"_s, {u"Y"_s, u"Y"_s, u"N"_s, u"y"_s, u"N"_s, u"Y"_s});
        gUser.UserID = u"AMY"_s;
        gUser.GrpID = u"PUR"_s;
        QVERIFY(ChkRight(u"PUR"_s, u"MQ724"_s));
        QVERIFY(!ChkRight(u"PUR"_s, u"MQ999"_s));
        // The flag letter is matched case-insensitively: "a" reads AFlag, which is Y.
        QVERIFY(EXEChkFlag(u"PUR"_s, u"MQ724"_s, m_sqlite, u"a"_s));
        QVERIFY(!EXEChkFlag(u"PUR"_s, u"MQ724"_s, m_sqlite, u"Q"_s));
        // UFlag holds a lower-case y, yet EXEChkFlag grants it, while SetRight hides cmdAddNew for
        // a lower-case AFlag.
        QVERIFY(EXEChkFlag(u"PUR"_s, u"MQ724"_s, m_sqlite, u"U"_s)); // upper-cased here
        QVERIFY(EXEChkFlag(u"PUR"_s, u"MQ724"_s, m_sqlite, u"BP"_s)); // reads PFlag
        QVERIFY(!EXEChkFlag(u"PUR"_s, u"MQ724"_s, m_sqlite, u"Z"_s));

        // EnableMenu sets each child object's "enabled" from its "tag": the MQ724.exe tag,
        // directory included, stays enabled, and MQ999.exe, with no rights row, is disabled.
        QWidget menuWindow;
        auto* allowed = new QObject(&menuWindow);
        allowed->setObjectName(u"menuSupp"_s);
        allowed->setProperty("tag", u"C:/ZM/EXE/MQ724.exe"_s);
        allowed->setProperty("enabled", true);
        auto* refused = new QObject(&menuWindow);
        refused->setObjectName(u"menuOther"_s);
        refused->setProperty("tag", u"MQ999.exe"_s);
        refused->setProperty("enabled", true);
        EnableMenu(&menuWindow);
        QVERIFY(allowed->property("enabled").toBool());
        QVERIFY(!refused->property("enabled").toBool());

        // For the super user both checks pass for any program; EXEChkFlag returns true even with a
        // connection text that opens no database.
        gUser.UserID = SuperUserID;
        gUser.GrpID = SuperUserID;
        QVERIFY(ChkRight(SuperUserID, u"ANY"_s));
        QVERIFY(EXEChkFlag(SuperUserID, u"ANY"_s, u"Provider=none"_s, u"D"_s));
    }

    void changePassword()
    {
        QVERIFY(testenv::openMain(m_sqlite));
        QVERIFY(UpdUserPwd(u"new'pw"_s, u"AMY"_s));
        platform::Recordset rs
            = gCnn().openRecordset(u"SELECT UserPwd, PwdUpdDate FROM ZM_User WHERE UserID = 'AMY'"_s);
        // The stored value is ScramblePwd of the plain password, 24 characters long, and the
        // update date is filled.
        QCOMPARE(rs.text(0), ScramblePwd(u"new'pw"_s));
        QCOMPARE(rs.text(0).size(), 24);
        QVERIFY(!rs.text(1).isEmpty());
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
