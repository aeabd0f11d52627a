/*
 * Tests how connection texts are built, masked, quoted and parsed, how the dialect follows the
 * provider kind, how dates become SQL literals, and how InitGCNT opens the main connection from a
 * stored profile. initTestCase makes a suite tree and an SQLite database holding only the suite
 * schema; init resets program-wide state, so each case starts with no connection and default
 * dialect and settings. The PostgreSQL cases skip without a server and fail instead under CI.
 * Failing opens are checked to show one critical box, end the program, and leave the password out
 * of both the box and the error file.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QFile>

using namespace Qt::StringLiterals;

class TestConnection : public QObject
{
    Q_OBJECT

private:
    // Set up first in initTestCase; with a tree the error file and settings live in its folders.
    testenv::Environment m_env;
    // SQLite file in the tree's DAT, with the schema and no seed rows.
    QString m_suiteDb;

    // Stores a profile as the program's settings hold it: APID names the active key, ADOCntStr
    // under that key holds the connection text, and DBPWD holds the password scrambled with the
    // program's key. InitGCNT reads these back, as initGcntOpensTheProfile shows with gDBPWD equal
    // to the plain password.
    void storeProfile(const QString& key, const QString& text, const QString& password)
    {
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"APID"_s, key);
        platform::SaveSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key, text);
        platform::SaveSetting(u"ZM_NOX"_s, u"DBPWD"_s, key, Encrypt(password, ScramblerKey()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A tree is needed so that gGlobal.ErrFile points at a file the refusal cases can read.
        QVERIFY(m_env.setUp({.tree = true}));
        m_suiteDb = m_env.file(u"SUITE.DB"_s);
        testenv::createSqliteDatabase(m_suiteDb, {u"suite"_s});
    }

    // Clears the connection, dialect, user and scrambler key left by the previous case, so cases
    // do not depend on their order.
    void init() { m_env.resetGlobals(); }

    void passwordClause_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Without any password key the clause is appended after a ';', with its own closing ';'.
        QTest::newRow("plain") << u"Provider=SQLOLEDB;Data Source=srv"_s
                               << u"Provider=SQLOLEDB;Data Source=srv;Password=pw;"_s;
        // A password key already present, in any letter case, leaves the text as it is.
        QTest::newRow("has password, lower case")
            << u"provider=x;password=abc"_s << u"provider=x;password=abc"_s;
        // A Jet provider gets the Jet-specific key, "Jet OLEDB:Database Password".
        QTest::newRow("jet")
            << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"_s
            << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=pw;"_s;
        // ".Jet." at the very first character is not taken as Jet, so the plain Password key is
        // appended.
        QTest::newRow("jet at the first character") << u".Jet.x"_s << u".Jet.x;Password=pw;"_s;
    }

    void passwordClause()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(WithPasswordClause(stored, u"pw"_s), expected);
        // An empty password still appends the key, with an empty value.
        QVERIFY(WithPasswordClause(u"a=b"_s, QString()).endsWith(u";Password=;"_s));
    }

    void maskedPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // Each of the keys Password, "Jet OLEDB:Database Password" and PWD has its value replaced
        // by four stars; the other pairs and the separators stay as they were.
        QTest::newRow("password") << u"Provider=PostgreSQL;Password=s3cret;User ID=u"_s
                                  << u"Provider=PostgreSQL;Password=****;User ID=u"_s;
        QTest::newRow("jet, trailing ;") << u"Data Source=a;Jet OLEDB:Database Password=x y;"_s
                                         << u"Data Source=a;Jet OLEDB:Database Password=****;"_s;
        QTest::newRow("pwd") << u"DSN=a;PWD=z"_s << u"DSN=a;PWD=****"_s;
        QTest::newRow("none") << u"Provider=SQLite;Data Source=/x"_s << u"Provider=SQLite;Data Source=/x"_s;
        // The quoted value holds ';' and a doubled quote; the whole quoted value is masked, so no
        // part of it is mistaken for a following pair.
        QTest::newRow("quoted, with ';' and doubled quotes")
            << u"Data Source=h;Password=\"x;\"\"Leak-Tail-77\";User ID=u"_s
            << u"Data Source=h;Password=****;User ID=u"_s;
        // Masking also reaches a key inside the quoted value of Extended Properties.
        QTest::newRow("inside extended properties")
            << u"Provider=MSDASQL;Extended Properties=\"DSN=a;PWD=z;\""_s
            << u"Provider=MSDASQL;Extended Properties=\"DSN=a;PWD=****;\""_s;
    }

    void maskedPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(platform::maskPassword(text), masked);
    }

    void quotedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Plain and empty values are written unchanged; any value with ';', a quote, an apostrophe
        // or a leading blank is enclosed in double quotes, with inner double quotes doubled: say
        // "hi" becomes "say ""hi""".
        QTest::newRow("plain") << u"pw"_s << u"pw"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("semicolon") << u"a;b"_s << u"\"a;b\""_s;
        QTest::newRow("double quotes") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
        QTest::newRow("apostrophe") << u"it's"_s << u"\"it's\""_s;
        QTest::newRow("leading blank") << u" x"_s << u"\" x\""_s;
        // Once quoted, the tail stays part of the value, so parsing finds no second User ID.
        QTest::newRow("tail that looks like a pair") << u"x;User ID=root"_s << u"\"x;User ID=root\""_s;
    }

    void quotedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(platform::ConnectionText::quote(value), written);
        // Round trip: the appended clause parses back to exactly the value, the user key is
        // untouched, and the mask hides the value whole, keeping the clause's closing ';'.
        const QString text = WithPasswordClause(u"Provider=PostgreSQL;User ID=u"_s, value);
        const platform::ConnectionText parsed = platform::ConnectionText::parse(text);
        QCOMPARE(parsed.password, value);
        QCOMPARE(parsed.user, u"u"_s);
        QCOMPARE(platform::maskPassword(text), u"Provider=PostgreSQL;User ID=u;Password=****;"_s);
    }

    // A password holding ';' and both quotes reaches the server whole and
    // shows no part of itself once masked.
    void passwordWithSemicolonOnPostgreSql()
    {
        MQ_REQUIRE_PG();
        const QString role = u"mq724_semicolon"_s;
        const QString password = u"a;b\"c'd;Leak-Tail-77"_s;
        {
            platform::Connection admin;
            admin.open(testenv::pgAdminText());
            // Dropped first so a rerun on the same server can create the role again.
            admin.execute(u"DROP ROLE IF EXISTS "_s + role);
            QString literal = password;
            // Apostrophes doubled for the SQL literal; the password holds one.
            literal.replace(u'\'', u"''"_s);
            admin.execute(u"CREATE ROLE "_s + role + u" LOGIN PASSWORD '"_s + literal + u'\'');
        }
        // Host, port and database come from the admin text; only the user and password differ.
        const platform::ConnectionText server = platform::ConnectionText::parse(testenv::pgAdminText());
        const QString text
            = WithPasswordClause(u"Provider=PostgreSQL;Data Source="_s + server.host + u";Port="_s
                    + server.port + u";Initial Catalog="_s + server.database + u";User ID="_s + role,
                password);
        platform::Connection cnn;
        cnn.open(text);
        // The password the driver receives must equal the original, with ';' and both quotes
        // intact.
        QCOMPARE(cnn.database().password(), password);
        platform::Recordset rs = cnn.openRecordset(u"SELECT current_user"_s);
        // current_user proves the server accepted the login as the role with that password.
        QCOMPARE(rs.text(0), role);
        rs.close();
        const QString masked = platform::maskPassword(text);
        // Each fragment, including the tail after the second ';', must be absent from the masked
        // text.
        for (const QString& part : {u"a;b"_s, u"c'd"_s, u"\"c"_s, u"Leak-Tail-77"_s})
            QVERIFY2(!masked.contains(part), qPrintable(masked));
        QVERIFY(masked.endsWith(u";Password=****;"_s));
    }

    void dialectByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dbKind");
        QTest::addColumn<QString>("nowFunc");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("identity");
        const QString ms = u" SELECT @@IDENTITY AS 'NewRNo' "_s;
        const QString pg = u" SELECT lastval() AS NewRNo "_s;
        // Each row maps a provider kind to the dialect Kind, the now function, gGlobal.DateQuote
        // and the query for the last identity; MSDASQL is taken as PG_SQL, and an unknown kind
        // gives SQL_DB with the MS SQL forms.
        QTest::newRow("SQLOLED") << u"SQLOLED"_s << u"MS_SQL"_s << u"getDate()"_s << u"'"_s << ms;
        QTest::newRow("MSDAORA") << u"MSDAORA"_s << u"ORACLE"_s << u"SYSDATE"_s << u"TO_DATE"_s << ms;
        QTest::newRow("MSDASQL") << u"MSDASQL"_s << u"PG_SQL"_s << u"now()"_s << u"'"_s << pg;
        QTest::newRow("MICROSO") << u"MICROSO"_s << u"ACCESS"_s << u"now()"_s << u"#"_s << ms;
        QTest::newRow("POSTGRE") << u"POSTGRE"_s << u"PG_SQL"_s << u"now()"_s << u"'"_s << pg;
        QTest::newRow("SQLITE") << u"SQLITE"_s << u"SQLITE"_s
                                << u"strftime('%Y/%m/%d %H:%M:%S','now','localtime')"_s << u"'"_s
                                << u" SELECT last_insert_rowid() AS NewRNo "_s;
        QTest::newRow("unknown") << u"FOO"_s << u"SQL_DB"_s << u"getDate()"_s << u"'"_s << ms;
    }

    void dialectByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dbKind);
        QFETCH(QString, nowFunc);
        QFETCH(QString, quote);
        QFETCH(QString, identity);
        // A connection is opened first; the kind then passed to SetDBType replaces the SQLITE
        // dialect the open chose.
        QVERIFY(testenv::openMain(testenv::sqliteText(m_suiteDb)));
        SetDBType(nullptr, kind);
        QCOMPARE(gDialect.Kind, dbKind);
        QCOMPARE(gDialect.NowFunc, nowFunc);
        QCOMPARE(gGlobal.DateQuote, quote);
        QCOMPARE(gDialect.IdentitySql, identity);
    }

    void dialectFromConnection()
    {
        QVERIFY(testenv::openMain(testenv::sqliteText(m_suiteDb)));
        QCOMPARE(gCnn().provider(), u"SQLite"_s);
        QCOMPARE(gDialect.Kind, u"SQLITE"_s);
        {
            // The embedded engine's date form sorts and compares as text.
            // The record set ends here: an open statement keeps SQLite from
            // closing the connection when the next one replaces it.
            platform::Recordset rs = gCnn().openRecordset(u"SELECT "_s + gDialect.NowFunc + u" AS T"_s);
            // Checks that the now function yields the form yyyy/MM/dd HH:mm:ss.
            QVERIFY(QRegularExpression(u"^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s)
                        .match(rs.text(0))
                        .hasMatch());
        }

        // The same SQLite file opens, but the text now names PostgreSQL, and the dialect follows
        // the text rather than the engine that opened it.
        QVERIFY(testenv::openMain(testenv::sqliteText(m_suiteDb) + u";Extended=PostgreSQL"_s));
        QCOMPARE(gDialect.Kind, u"PG_SQL"_s); // "PostgreSQL" after the first character wins
    }

    void dialectOnPostgreSql()
    {
        MQ_REQUIRE_PG();
        QVERIFY(testenv::openMain(testenv::pgAdminText()));
        QCOMPARE(gCnn().provider(), u"PostgreSQL"_s);
        QCOMPARE(gDialect.Kind, u"PG_SQL"_s);
        // dataSource reports the host from the admin text, the loopback address the run's server
        // listens on.
        QCOMPARE(gCnn().dataSource(), u"127.0.0.1"_s);
    }

    void quotDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("expected");
        // Month, day, hour, minute and second are all one digit in this value, so each row also
        // checks the zero padding.
        const QVariant july = QDateTime(QDate(2016, 7, 13), QTime(8, 5, 9));
        // An empty string, a null and a text that is not a date all give the literal NULL.
        QTest::newRow("empty") << u"SQLITE"_s << QVariant(u""_s) << QString() << u"NULL"_s;
        QTest::newRow("null") << u"SQLITE"_s << QVariant() << QString() << u"NULL"_s;
        QTest::newRow("not a date") << u"SQLITE"_s << QVariant(u"abc"_s) << QString() << u"NULL"_s;
        QTest::newRow("access") << u"MICROSO"_s << july << QString() << u"#2016/07/13 08:05:09#"_s;
        QTest::newRow("oracle") << u"MSDAORA"_s << july << QString()
                                << u"TO_DATE('2016/07/13 08:05:09','YYYY/MM/DD HH24:MI:SS')"_s;
        // A provider passed as an argument wins over the current SQLITE dialect.
        QTest::newRow("provider argument") << u"SQLITE"_s << july << u"MSDAORA"_s
                                           << u"TO_DATE('2016/07/13 08:05:09','YYYY/MM/DD HH24:MI:SS')"_s;
        QTest::newRow("postgres") << u"POSTGRE"_s << july << QString() << u"'2016/07/13 08:05:09'"_s;
        // A text date is parsed, padded and given midnight: 2016/7/13 becomes 2016/07/13 00:00:00.
        QTest::newRow("text date") << u"SQLITE"_s << QVariant(u"2016/7/13"_s) << QString()
                                   << u"'2016/07/13 00:00:00'"_s;
    }

    void quotDate()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, provider);
        QFETCH(QString, expected);
        // Reopened for each row, since init drops the connection.
        QVERIFY(testenv::openMain(testenv::sqliteText(m_suiteDb)));
        SetDBType(nullptr, kind);
        QCOMPARE(QuotDate(value, provider), expected);
    }

    void initGcntOpensTheProfile()
    {
        // Records message boxes instead of showing them, so boxes can be counted.
        platform::ScriptedInteraction ui;
        storeProfile(u"DEMO"_s, testenv::sqliteText(m_suiteDb), u"pw"_s);
        QVERIFY(InitGCNT());
        QVERIFY(gCnn().isOpen());
        // gCNT is the stored text with the password clause appended.
        QCOMPARE(gCNT, testenv::sqliteText(m_suiteDb) + u";Password=pw;"_s);
        QCOMPARE(gDBPWD, u"pw"_s);
        QCOMPARE(gDialect.Kind, u"SQLITE"_s);
        QVERIFY(ui.boxes.isEmpty());
        QVERIFY(!platform::programEnded());
    }

    void initGcntRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedBox");
        // Each row's box shows the text with the appended clause masked, so no stored password
        // appears.
        const QString notADb = QDir::tempPath() + u"/mq724-not-a-db.txt"_s;
        QTest::newRow("no profile") << QString() << u"未設定連線字串!\r\n請系統管理人員檢查主選單系統設定"_s;
        QTest::newRow("missing file")
            << u"Provider=SQLite;Data Source=/no/such/file.db"_s
            << u"連線失敗!\r\nProvider=SQLite;Data Source=/no/such/file.db;Password=****;\r\n"_s;
        QTest::newRow("not a database")
            << u"Provider=SQLite;Data Source="_s + notADb
            << u"連線失敗!\r\nProvider=SQLite;Data Source="_s + notADb + u";Password=****;\r\n"_s;
        QTest::newRow("unknown provider")
            << u"Provider=MSDAORA;Data Source=ora"_s
            << u"連線失敗!\r\nProvider=MSDAORA;Data Source=ora;Password=****;\r\n"_s;
        QTest::newRow("unreachable server")
            << u"Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u"_s
            << u"連線失敗!\r\nProvider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u;Password=****;\r\n"_s;
    }

    void initGcntRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, expectedBox);
        // A file of 4096 'j' bytes, so SQLite finds a file that is not a database; it is written
        // for every row and removed at the end.
        QFile junk(QDir::tempPath() + u"/mq724-not-a-db.txt"_s);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'j'));
        junk.close();
        platform::ScriptedInteraction ui;
        // The apostrophe in the password also exercises the quoting of the clause.
        storeProfile(u"P1"_s, text, u"s3cret'pw"_s);
        QVERIFY(!InitGCNT());
        // A refused connection also ends the program.
        QVERIFY(platform::programEnded());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, expectedBox);
        QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Critical);
        // The password appears nowhere: neither in the box nor in the error file.
        QFile err(gGlobal.ErrFile);
        // With no error file there is nothing to check there.
        if (err.open(QIODevice::ReadOnly))
            QVERIFY(!err.readAll().contains("s3cret"));
        QVERIFY(!ui.boxes[0].text.contains(u"s3cret"_s));
        junk.remove();
    }

    void explicitProfileKeyWins()
    {
        platform::ScriptedInteraction ui;
        storeProfile(u"OTHER"_s, testenv::sqliteText(m_suiteDb), QString());
        // Stored last, so APID names BROKEN.
        storeProfile(u"BROKEN"_s, u"Provider=SQLite;Data Source=/none"_s, QString());
        // The key passed in is opened instead of the one APID names, so no box appears.
        QVERIFY(InitGCNT(u"OTHER"_s));
        QVERIFY(ui.boxes.isEmpty());
    }
};

// No window is shown, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
