/*
 * Tests the further connection operations: opening a file database (ConnectMDB) or a text
 * (ConnectADB), building and trying an SQL Server text (ConnectSQLText, ConnectSQL), reading GCNT
 * from the parameter file with a password prompt (SetINIGCNT, InitINIgCNT), GetDBServerDate and
 * ShowADOErrors. initTestCase makes one SQLite database and, when a server is set, one PostgreSQL
 * database, held in m_db. init drops the main connection, clears gCNT and gDBPWD and deletes the
 * error file, so every case starts unconnected and sees only its own errors. Boxes and prompts are
 * recorded by ScriptedInteraction, except in one case that answers the real input dialog.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/ConnectMore.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "platform/gui/WidgetInteraction.h"
#include "util/ProgramRecords.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

// The further connection operations, the server clock and the error list.
class TestConnectMore : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // sqlite and pg hold the connection texts; pg stays empty without a server.
    testenv::Backends m_db;

    // Gives an empty text when the file is absent, so contains() checks fail instead of erroring.
    QString errorFile() const
    {
        QFile f(gGlobal.ErrFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        // No scripts: both databases are empty, and the cases create what they need.
        m_db.create(m_env.file(u"MORE.DB"_s), u"mq_connectmore"_s, {});
        // A copy under a folder named with ';', to check that such a path is not split as a
        // separator.
        QDir().mkpath(m_env.file(u"a;b"_s));
        QVERIFY(QFile::copy(m_env.file(u"MORE.DB"_s), m_env.file(u"a;b/X.MDB"_s)));
    }

    void init()
    {
        // Resetting the holder leaves gCnn with no open connection.
        gCnnHolder().reset();
        gCNT.clear();
        gDBPWD.clear();
        // The home's parameter file, since this environment has no tree.
        gGlobal.ParamFile = m_env.file(u"ZMPARAM.INI"_s);
        QFile::remove(gGlobal.ErrFile);
    }

    void connectMdb_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        // A missing file must fail with exactly one box; the others open with no box.
        QTest::newRow("file") << u"MORE.DB"_s << true;
        QTest::newRow("semicolon in path") << u"a;b/X.MDB"_s << true;
        QTest::newRow("missing") << u"NONE.MDB"_s << false;
    }
    void connectMdb()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        platform::ScriptedInteraction ui;
        std::unique_ptr<platform::Connection> cnn;
        QCOMPARE(ConnectMDB(m_env.file(file), cnn), opens);
        QCOMPARE(ui.boxes.size(), opens ? 0 : 1);
        if (opens) {
            // dataSource equals the full path, including the one with ';'.
            QCOMPARE(cnn->dataSource(), m_env.file(file));
            QCOMPARE(cnn->provider(), u"SQLite"_s);
        } else {
            QVERIFY(ui.boxes[0].text.contains(u"(ConnectMDB)"_s));
        }
    }

    void connectAdb_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("broken");
        QTest::newRow("sqlite") << u"sqlite"_s << false;
        QTest::newRow("postgresql") << u"postgresql"_s << false;
        // A sqlite row with a provider that does not exist.
        QTest::newRow("no such provider") << u"sqlite"_s << true;
    }
    void connectAdb()
    {
        QFETCH(QString, backend);
        QFETCH(bool, broken);
        // Only the postgresql row can have an empty text; that row skips without a server, or
        // fails under CI.
        if (m_db.text(backend).isEmpty())
            MQ_REQUIRE_PG();
        platform::ScriptedInteraction ui;
        const QString text = broken ? u"Provider=NoSuch;Data Source=x"_s : m_db.text(backend);
        QCOMPARE(ConnectADB(text), !broken);
        QCOMPARE(gCnn().isOpen(), !broken);
        QCOMPARE(ui.boxes.size(), broken ? 1 : 0);
        if (broken)
            QVERIFY(ui.boxes[0].text.contains(u"(ConnectADB)"_s));
        else
            QCOMPARE(gCnn().connectionString(), text);
    }

    void connectSqlText()
    {
        // The values carry ',', a blank, ';', '=' and both quotes.
        const QString text = ConnectSQLText(u"srv,1433"_s, u"Suite DB"_s, u"sa"_s, u"p;w=\"x'"_s);
        QVERIFY(text.startsWith(u"Provider=SQLOLEDB;"_s));
        const platform::ConnectionText parsed = platform::ConnectionText::parse(text);
        QCOMPARE(parsed.host, u"srv,1433"_s);
        QCOMPARE(parsed.database, u"Suite DB"_s);
        QCOMPARE(parsed.user, u"sa"_s);
        QCOMPARE(parsed.password, u"p;w=\"x'"_s); // the password cannot add keys
        // Exactly five pairs, so no value was split into further keys.
        QCOMPARE(parsed.pairs.size(), 5);
    }

    // No SQL Server answers here: the failure asks whether to go on under
    // its own name, and the pointer comes back either way.
    void connectSqlFails_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(platform::MsgAnswer::Yes);
        QTest::newRow("no") << int(platform::MsgAnswer::No);
    }
    void connectSqlFails()
    {
        QFETCH(int, answer);
        platform::ScriptedInteraction ui;
        // The single answer for the Yes/No box; ConnectSQL returns false with either answer.
        ui.answers = {platform::MsgAnswer(answer)};
        std::unique_ptr<platform::Connection> cnn;
        QVERIFY(!ConnectSQL(u"127.0.0.1,1"_s, u"SUITE"_s, u"sa"_s, u"secret"_s, cnn));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].buttons, platform::MsgButtons::YesNo);
        // The box names the routine with server and database, but never the password.
        QVERIFY(ui.boxes[0].text.contains(u"(ConnectSQL127.0.0.1,1-SUITE)"_s));
        QVERIFY(!ui.boxes[0].text.contains(u"secret"_s));
        // One wait cursor while trying, restored at least once afterwards.
        QCOMPARE(ui.waitCursors, 1);
        QVERIFY(ui.cursorRestores >= 1);
        QVERIFY(errorFile().contains(u"ConnectSQL127.0.0.1,1-SUITE"_s));
    }

    // GCNT of the settings file; the password is asked for unseen, its
    // prompt the text with any password masked.
    void iniConnections_data()
    {
        QTest::addColumn<bool>("initForm"); // InitINIgCNT rather than SetINIGCNT
        QTest::addColumn<QString>("gcnt"); // %1: the SQLite file, %2: the PostgreSQL text
        QTest::addColumn<QString>("answer"); // "-": not asked
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("opens");
        const QString sqlite = u"Provider=SQLite;Data Source=%1"_s;
        // No password key: the prompt shows the text unchanged, and the answer becomes the
        // password.
        QTest::newRow("set/asks") << false << sqlite << u"pw1"_s << sqlite << true;
        // An empty answer becomes an empty password; the SQLite file still opens.
        QTest::newRow("set/cancel") << false << sqlite << QString() << sqlite << true;
        // A password key already present, in any letter case, means no prompt.
        QTest::newRow("set/has password")
            << false << sqlite + u";password=x"_s << u"-"_s << QString() << true;
        // The PWD value is masked in the prompt; an answer with ';' still reaches gCNT whole.
        QTest::newRow("set/pwd masked")
            << false << sqlite + u";PWD=hush"_s << u"a;b"_s << sqlite + u";PWD=****"_s << true;
        QTest::newRow("set/postgresql") << false << u"%2"_s << u"any"_s << u"%2"_s << true;
        // InitINIgCNT asks for a password only for SQL Server texts.
        QTest::newRow("init/not sql server") << true << sqlite << u"-"_s << QString() << true;
        QTest::newRow("init/sql server")
            << true << u"Provider=SQLOLEDB;Data Source=127.0.0.1,1;User ID=sa"_s << u"pw"_s
            << u"Provider=SQLOLEDB;Data Source=127.0.0.1,1;User ID=sa"_s << false;
        QTest::newRow("init/sql server with password")
            << true << u"Provider=SQLOLEDB;Data Source=127.0.0.1,1;Password=pw"_s << u"-"_s << QString()
            << false;
    }
    void iniConnections()
    {
        QFETCH(bool, initForm);
        QFETCH(QString, gcnt);
        QFETCH(QString, answer);
        QFETCH(QString, prompt);
        QFETCH(bool, opens);
        if (gcnt.contains(u"%2"_s)) {
            if (m_db.pg.isEmpty())
                MQ_REQUIRE_PG();
            gcnt = gcnt.arg(m_db.pg);
            prompt = prompt.arg(m_db.pg);
        } else if (gcnt.contains(u"%1"_s)) {
            // The part of the SQLite text after its last '=' is the file path, made absolute so
            // the prompt can be predicted.
            const QString file = QFileInfo(m_db.sqlite.section(u'=', -1)).absoluteFilePath();
            gcnt = gcnt.arg(file);
            if (!prompt.isEmpty())
                prompt = prompt.arg(file);
        }
        WriteIni(gGlobal.ParamFile, u"PARAM"_s, u"GCNT"_s, gcnt);
        platform::ScriptedInteraction ui;
        if (answer != u"-")
            ui.inputs = {answer};
        QCOMPARE(initForm ? InitINIgCNT() : SetINIGCNT(), opens);
        // No box even on failure; the failure goes to the error file only.
        QVERIFY(ui.boxes.isEmpty()); // quiet: failures go to the error file only
        if (answer == u"-") {
            QVERIFY(ui.inputRequests.isEmpty());
            // Without a prompt gCNT is exactly the GCNT value of the file.
            QCOMPARE(gCNT, gcnt);
        } else {
            QCOMPARE(ui.inputRequests.size(), 1);
            const platform::InputBoxRequest& box = ui.inputRequests[0];
            QCOMPARE(box.mode, platform::InputMode::Password);
            QCOMPARE(box.title, u"資料庫連線密碼"_s);
            QCOMPARE(box.defaultText, u"****"_s);
            QCOMPARE(box.prompt, prompt);
            QCOMPARE(gDBPWD, answer);
            // The typed answer ends up as gCNT's password value.
            QCOMPARE(platform::ConnectionText::parse(gCNT).password, answer);
        }
        QCOMPARE(gCnn().isOpen(), opens);
        if (opens)
            QVERIFY(!gDialect.Kind.isEmpty());
        else
            QVERIFY(errorFile().contains(u"ConnectADO"_s));
    }

    // The real dialog: the answer is typed unseen, the prompt shows no password.
    void passwordBoxWidget()
    {
        const QString file = QFileInfo(m_db.sqlite.section(u'=', -1)).absoluteFilePath();
        WriteIni(gGlobal.ParamFile, u"PARAM"_s, u"GCNT"_s,
            u"Provider=SQLite;Data Source="_s + file + u";PWD=hush"_s);
        platform::WidgetInteraction widgets;
        platform::InteractionScope scope(widgets);
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString label;
        QString shownDefault;
        // A zero timer fires once the dialog's own event loop runs; it reads the dialog's settings
        // and then answers it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            // With no input dialog the captured values keep their defaults, and the comparisons
            // below fail.
            if (!dialog)
                return;
            echo = dialog->textEchoMode();
            label = dialog->labelText();
            shownDefault = dialog->textValue();
            dialog->setTextValue(u"typed"_s);
            dialog->accept();
        });
        QVERIFY(SetINIGCNT());
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(label, u"Provider=SQLite;Data Source="_s + file + u";PWD=****"_s);
        QCOMPARE(shownDefault, u"****"_s);
        QCOMPARE(gDBPWD, u"typed"_s);
    }

    void serverDate_data() { testenv::Backends::addRows(); }
    void serverDate()
    {
        MQ_OPEN_BACKEND(m_db);
        // The table is created if absent and emptied, so it holds one row.
        gCnn().execute(u"CREATE TABLE IF NOT EXISTS Clock (Stamp TIMESTAMP)"_s);
        gCnn().execute(u"DELETE FROM Clock"_s);
        // The stamp comes from the dialect's now function, the same clock GetDBServerDate reads.
        gCnn().execute(u"INSERT INTO Clock (Stamp) VALUES ("_s + gDialect.NowFunc + u')');
        QDateTime written;
        {
            platform::Recordset rs = gCnn().openRecordset(u"SELECT Stamp FROM Clock"_s);
            written = rs.value(0).toDateTime();
        }
        QVERIFY(written.isValid());
        const QVariant server = GetDBServerDate();
        QCOMPARE(server.metaType().id(), int(QMetaType::QDateTime));
        // The same clock that stamps the records, read later.
        QVERIFY2(server.toDateTime() >= written.addMSecs(-999),
            qPrintable(server.toString() + u" < "_s + written.toString()));
        // The reading must be no earlier than the stamp less 999 ms and no later than one day
        // after it.
        QVERIFY(server.toDateTime() <= written.addDays(1));
    }

    void serverDateWithoutConnection()
    {
        platform::ScriptedInteraction ui;
        // With no connection the result is a null QVariant; any box goes to the scripted
        // interaction.
        QVERIFY(GetDBServerDate().isNull());
    }

    void adoErrors_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("native");
        // SQLite gives no SQL state and native code 1; PostgreSQL gives state 42P01 and no native
        // code.
        QTest::newRow("sqlite") << u"sqlite"_s << u"SQLite"_s << QString() << u"1"_s;
        QTest::newRow("postgresql") << u"postgresql"_s << u"PostgreSQL"_s << u"42P01"_s << QString();
    }
    void adoErrors()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, source);
        QFETCH(QString, sqlState);
        QFETCH(QString, native);
        platform::ScriptedInteraction ui;
        // Nothing has failed yet, so no box is shown.
        ShowADOErrors(gCnn());
        QVERIFY(ui.boxes.isEmpty()); // nothing failed yet
        try {
            // The missing table makes execute throw AppError; the error stays on the connection
            // for ShowADOErrors.
            gCnn().execute(u"DELETE FROM NoSuchTable"_s);
            QFAIL("the statement ran");
        } catch (const platform::AppError&) { }
        ShowADOErrors(gCnn());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Critical);
        const QStringList lines = ui.boxes[0].text.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], u"錯誤代號: %1"_s.arg(platform::ErrDbCommand));
        QVERIFY(
            lines[1].startsWith(u"   說明: "_s) && lines[1].contains(u"nosuchtable"_s, Qt::CaseInsensitive));
        QCOMPARE(lines[2], u"   來源: "_s + source);
        QCOMPARE(lines[3], u"   SQL State: "_s + sqlState);
        QCOMPARE(lines[4], u"   Native Error: "_s + native);
        QCOMPARE(lines[7], u"    ADO Error Count: 1"_s);
    }
};

// QTEST_MAIN, because passwordBoxWidget opens a real input dialog and needs a full application
// object.
QTEST_MAIN(TestConnectMore)
#include "tst_connectmore.moc"
