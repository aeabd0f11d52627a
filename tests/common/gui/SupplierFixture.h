#pragma once

#include "app/Global.h"
#include "common/TestEnv.h"
#include "common/gui/Modal.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "supplier/bmMain.h"
#include "supplier/fmMQ724.h"
#include "supplier/fmQuery.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

// A suite tree with the demo data and a started supplier window, for tests
// that drive the window as a user would. Scripted interactions are strict.
class SupplierFixture
{
public:
    testenv::Environment env;
    QString suite;
    QString menu;

    // The window tests run a second time on the PostgreSQL server (see
    // tests/CMakeLists.txt).
    static bool pgRun() { return qEnvironmentVariableIsSet("MQ724_WINDOW_PG"); }

    // The suite database on SQLite, or in the PostgreSQL run in a database
    // of the name given.
    [[nodiscard]] bool setUp(const QString& pgName = {})
    {
        if (!env.setUp({.catalogue = testenv::Catalogue::Built, .strictScripts = true}))
            return false;
        const QStringList scripts = suiteScripts();
        if (pgRun() && !pgName.isEmpty())
            suite = testenv::createPgDatabase(pgName, scripts);
        else
            suite = testenv::createSqliteDatabase(env.file(QStringLiteral("SUITE.DB")), scripts);
        menu = testenv::createSqliteDatabase(env.file(QStringLiteral("ZMMENU.DB")), {QStringLiteral("menu")});
        platform::Connection m;
        m.open(menu);
        m.execute(QStringLiteral("INSERT INTO ZM_User (UserID, GrpID) VALUES ('ZMSA', 'ADMIN')"));
        m.execute(QStringLiteral("INSERT INTO ZM_User (UserID, GrpID) VALUES ('CLERK01', 'ADMIN')"));
        m.execute(
            QStringLiteral("INSERT INTO ZM_Right (GrpID, ProgID, RFlag, AFlag, QFlag, UFlag, DFlag, PFlag) "
                           "VALUES ('ADMIN', 'MQ724', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"));
        return true;
    }

    // The schema and demo data of the suite database.
    static QStringList suiteScripts()
    {
        return {QStringLiteral("suite"), QStringLiteral("seed/codes"), QStringLiteral("seed/params"),
            QStringLiteral("seed/banks"), QStringLiteral("seed/suppliers"), QStringLiteral("seed/history")};
    }

    // Starts the program as the user; the window is in its initial mode.
    Started start(const QString& user = QStringLiteral("ZMSA"))
    {
        ReleaseAtExit();
        env.resetGlobals();
        platform::SaveSetting(
            QStringLiteral("SYS"), QStringLiteral("ZM"), QStringLiteral("APID"), QStringLiteral("T"));
        platform::SaveSetting(
            QStringLiteral("ZM_NOX"), QStringLiteral("ADOCntStr"), QStringLiteral("T"), suite);
        platform::SaveSetting(
            QStringLiteral("SYS"), QStringLiteral("ZM"), QStringLiteral("ZMMENUCNTSTR"), menu);
        platform::SaveSetting(QStringLiteral("SYS"), QStringLiteral("ZM"), QStringLiteral("UserID"), user);
        platform::SaveSetting(
            QStringLiteral("SYS"), QStringLiteral("ZM"), QStringLiteral("GrpID"), QStringLiteral("ADMIN"));
        Started started = Main();
        if (started.window) {
            QApplication::setActiveWindow(started.window.get());
            started.window->activateWindow();
        }
        return started;
    }

    static QString one(const QString& sql)
    {
        platform::Recordset rs = gCnn().openRecordset(sql);
        return rs.eof() ? QStringLiteral("<none>") : rs.text(0);
    }
};

// Types text into a box as a user would: the box gets the focus, its text is
// selected, and the characters arrive as key presses (CJK through the input
// method, as the keyboard delivers it).
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128 && c.unicode() >= 32;
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Delete);
    } else if (ascii) {
        QTest::keyClicks(box, text);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }
}

// Queries the suppliers numbered from..to (empty: no limit) through the
// query dialog, which is cancelled when it does not close on OK.
inline void querySuppliers(fmMQ724& window, const QString& from, const QString& to)
{
    const auto hook = testenv::whenModal(QStringLiteral("fmQuery"), [&](QDialog&) {
        fmQuery& q = fmQuery::instance();
        for (QLineEdit* b : q.findChildren<QLineEdit*>())
            b->clear();
        q.box(QStringLiteral("txtSuppNoB"))->setText(from);
        q.box(QStringLiteral("txtSuppNoE"))->setText(to);
        QTest::mouseClick(q.cmdOK(), Qt::LeftButton);
        if (q.isVisible())
            QTest::mouseClick(q.cmdCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(window.button(QStringLiteral("cmdQuery")), Qt::LeftButton);
}

// The same for suppliers that are there: the window then lists them.
inline void listSuppliers(fmMQ724& window, const QString& from, const QString& to)
{
    querySuppliers(window, from, to);
    QCOMPARE(window.formMode(), QStringLiteral("BROWSEMODE"));
}
