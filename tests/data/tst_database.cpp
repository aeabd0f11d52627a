/*
 * Runs the database layer against SQLite and PostgreSQL using Qt Test data-driven slots. Backend
 * rows come from testenv::Backends; each matching test opens that engine with MQ_OPEN_BACKEND and
 * works through the global connection gCnn(). initTestCase must run first, because every backend
 * test reuses the databases it creates. Each test clears the tables it touches before inserting.
 * Other slots check connection-text parsing, variantText and the settings store without any
 * connection. Error tests send failures through ReportError, while a ScriptedInteraction collects
 * the message boxes that the tests then inspect.
 */
#include "app/ErrorReport.h"
#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "supplier/fdSUPP.h"
#include "util/Scrambler.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using platform::DataType;
using platform::EngineFault;

// The database layer on both engines: field type codes, values without loss,
// transactions, affected rows and provider errors.
class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Scratch environment; setUp in initTestCase must succeed before file() paths inside it are
    // used.
    testenv::Environment m_env;
    // Databases for each engine; text(backend), sqlite and pg give connection texts, and pg may be
    // empty, which listReadKeepsCacheSmall checks before using it.
    testenv::Backends m_db;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        // Receives the SQLite file path, the PostgreSQL database name and the suite script; the
        // tests below assume the tables it creates exist.
        m_db.create(m_env.file(u"suite.db"_s), u"mq724_database"_s, {u"suite"_s});
    }

    // One row per backend; the test body opens the engine named by the row.
    void fieldTypesAndValues_data() { testenv::Backends::addRows(); }

    void fieldTypesAndValues()
    {
        // Opens the row's engine as the main connection; the `backend` compared below names that
        // engine.
        MQ_OPEN_BACKEND(m_db);
        platform::Connection* cnn = &gCnn();
        // Clearing first leaves the inserted row as the only one, so a single moveNext must reach
        // eof.
        cnn->execute(u"DELETE FROM SUPP"_s);
        // The doubled quote stores one apostrophe. PayCount has 18 significant digits, more than a
        // double keeps, so only PostgreSQL's numeric column is checked digit for digit.
        cnn->execute(u"INSERT INTO SUPP (SuppNo, SuppName, PayCount, FileDate, UpdDate) VALUES "
                     "('S1', '洛馬''s', 12345678901234.5678, '2016/07/13 08:05:09', NULL)"_s);
        platform::Recordset rs
            = cnn->openRecordset(u"Select RNo, SuppName, PayCount, FileDate, UpdDate From SUPP"_s);
        QVERIFY(!rs.eof());
        // RNo is not in the insert, yet it is read back as an integer column.
        QCOMPARE(rs.fieldCount(), 5);
        QVERIFY(rs.fieldType(0) == DataType::Integer);
        QVERIFY(platform::isTextType(rs.fieldType(1)));
        // Either money type is accepted, because the engines report this column differently.
        QVERIFY(rs.fieldType(2) == DataType::Currency || rs.fieldType(2) == DataType::Numeric);
        QCOMPARE(rs.fieldType(3), DataType::DBTimeStamp);
        // A lower-case name still finds SuppName.
        QCOMPARE(rs.text(u"suppname"_s), u"洛馬's"_s); // names ignore case
        if (backend == u"postgresql") // numeric keeps every digit
            QCOMPARE(rs.text(u"PayCount"_s), u"12345678901234.5678"_s);
        // value gives a QDateTime; text gives the slash form with two-digit, zero-padded fields.
        QCOMPARE(rs.value(u"FileDate"_s).toDateTime(), QDateTime(QDate(2016, 7, 13), QTime(8, 5, 9)));
        QCOMPARE(rs.text(u"FileDate"_s), u"2016/07/13 08:05:09"_s);
        // NULL reads as a null QVariant and as empty text.
        QVERIFY(rs.value(u"UpdDate"_s).isNull());
        QCOMPARE(rs.text(u"UpdDate"_s), QString());
        // An unknown field name raises an AppError numbered 3265 rather than returning an empty
        // value.
        try {
            rs.value(u"NoSuchField"_s);
            QFAIL("an unknown field must raise");
        } catch (const platform::AppError& e) {
            QCOMPARE(e.number, 3265L);
        }
        // There is only one row, so one step ends the recordset.
        rs.moveNext();
        QVERIFY(rs.eof());
    }

    void textFormsAgree_data() { testenv::Backends::addRows(); }

    void textFormsAgree()
    {
        // Long lists read cells through the fast text path; it must give
        // exactly what the value's default text form gives.
        MQ_OPEN_BACKEND(m_db);
        // T1 holds an apostrophe, a tab and CJK text, with a midnight FileDate.
        gCnn().execute(u"DELETE FROM SUPP"_s);
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName, PayCount, FileDate, UpdDate) VALUES "
                       "('T1', '洛馬''s\t公司', 30, '2016/07/13 00:00:00', '2016/07/13 08:05:09')"_s);
        // T2 has an empty name, a fractional PayCount, a date written with dashes and unpadded
        // fields, and a NULL UpdDate.
        gCnn().execute(u"INSERT INTO SUPP (SuppNo, SuppName, PayCount, FileDate, UpdDate) VALUES "
                       "('T2', '', 0.5, '2016-7-3 8:05', NULL)"_s);
        // Ordering by SuppNo makes row 0 T1 and row 1 T2.
        platform::Recordset rs = gCnn().openRecordset(SuppBaseSQL + u" ORDER BY SuppNo"_s);
        for (int row = 0; !rs.eof(); rs.moveNext(), ++row) {
            QString line;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                // For every cell, text(i) must equal variantText of value(i), and appendText must
                // add that same text to the line.
                QCOMPARE(rs.text(i), platform::variantText(rs.value(i)));
                rs.appendText(i, &line);
                line += u'|';
            }
            // The fourth bar-separated field is expected to be the name. Its tab survives because
            // only bars split the line, and T2's empty name gives an empty field.
            QCOMPARE(line.split(u'|').value(3), row == 0 ? u"洛馬's\t公司"_s : QString());
            // A midnight timestamp prints as the date only, and '2016-7-3 8:05' comes back
            // normalised as 2016/07/03 08:05:00 on both engines.
            QCOMPARE(rs.text(u"FileDate"_s), row == 0 ? u"2016/07/13"_s : u"2016/07/03 08:05:00"_s);
        }
    }

    // These rows check variantText alone. An integral double drops its ".0", a midnight QDateTime
    // shows only the date, and an invalid QVariant gives a null string.
    void numbersInTextForm_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral double") << QVariant(30.0) << u"30"_s;
        QTest::newRow("fraction") << QVariant(0.5) << u"0.5"_s;
        QTest::newRow("negative") << QVariant(-1234.25) << u"-1234.25"_s;
        QTest::newRow("date only") << QVariant(QDateTime(QDate(2016, 1, 2), QTime(0, 0))) << u"2016/01/02"_s;
        QTest::newRow("null") << QVariant() << QString();
    }

    void numbersInTextForm()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(platform::variantText(value), text);
    }

    void transactions_data() { testenv::Backends::addRows(); }

    void transactions()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::Connection* cnn = &gCnn();
        // Starting empty means the eof check after rollback can only see the rolled-back insert.
        cnn->execute(u"DELETE FROM xxNO"_s);
        cnn->beginTrans();
        cnn->execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('A', '1', 1)"_s);
        cnn->rollbackTrans();
        // The rollback must discard the insert made inside the transaction.
        QVERIFY(cnn->openRecordset(u"SELECT * FROM xxNO"_s).eof());
        cnn->beginTrans();
        // execute returns the affected row count, 1 for each insert.
        QCOMPARE(cnn->execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('A', '1', 1)"_s), 1);
        QCOMPARE(cnn->execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('B', '1', 1)"_s), 1);
        cnn->commitTrans();
        // An UPDATE with no WHERE touches both committed rows, A and B, giving 2. The DELETE that
        // matches nothing returns 0.
        QCOMPARE(cnn->execute(u"UPDATE xxNO SET NoNext = 5"_s), 2);
        QCOMPARE(cnn->execute(u"DELETE FROM xxNO WHERE NoCode = 'none'"_s), 0);
        // The new record number reads back on the same connection.
        cnn->execute(u"INSERT INTO xxNO (NoCode, NoBy, NoNext) VALUES ('C', '1', 1)"_s);
        // Both identity queries report the last id generated on this connection, so they must run
        // on cnn right after the insert.
        const QString identity = backend == u"postgresql" ? u" SELECT lastval() AS NewRNo "_s
                                                          : u" SELECT last_insert_rowid() AS NewRNo "_s;
        // The number comes back as text and is appended unquoted to the WHERE clause.
        const QString rno = cnn->openRecordset(identity).text(0);
        QCOMPARE(cnn->openRecordset(u"SELECT NoCode FROM xxNO WHERE RNo = "_s + rno).text(0), u"C"_s);
    }

    void providerErrors_data() { testenv::Backends::addRows(); }

    void providerErrors()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::Connection* cnn = &gCnn();
        try {
            cnn->execute(u"INSERT INTO NoSuchTable VALUES (1)"_s);
            QFAIL("must raise");
        } catch (const platform::AppError& e) {
            // A failed statement gives the negative ErrDbCommand number and the engine's message,
            // which names the table in some letter case. errors() then holds exactly one entry.
            QCOMPARE(e.number, long(platform::ErrDbCommand));
            QVERIFY(e.number < 0);
            QVERIFY(e.description.contains(u"nosuchtable"_s, Qt::CaseInsensitive));
            QCOMPARE(cnn->errors().size(), 1);
        }
        // A failed statement inside a transaction rolls back cleanly.
        cnn->beginTrans();
        // The statement fails while the transaction is open; rolling back afterwards must still
        // work.
        QVERIFY_THROWS_EXCEPTION(platform::AppError, cnn->execute(u"SELECT * FROM NoSuchTable"_s));
        cnn->rollbackTrans();
        // count(*) always yields one row, so non-eof shows the connection still runs statements
        // after the rollback.
        QVERIFY(!cnn->openRecordset(u"SELECT count(*) FROM SUPP"_s).eof());
    }

    // The common engine errors reach the user as one plain sentence, the
    // engine's text below it; the error file keeps the entry alone.
    void engineFaults_data()
    {
        // Adds only the backend column; rows are then added by hand so each fault can choose its
        // engine.
        testenv::Backends::addColumn();
        QTest::addColumn<QStringList>("setup");
        // These statements run inside an open transaction on a second connection, so their locks
        // last while the failing statement runs.
        QTest::addColumn<QStringList>("blocker"); // held open on a second connection
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("fault");
        // Recreates T_F with the single key 1, so inserting 1 again breaks the primary key.
        const QStringList table {u"DROP TABLE IF EXISTS T_F"_s, u"CREATE TABLE T_F (K INTEGER PRIMARY KEY)"_s,
            u"INSERT INTO T_F VALUES (1)"_s};
        const QString insert = u"INSERT INTO T_F VALUES (1)"_s;
        const QString del = u"DELETE FROM T_F"_s;
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            const bool pg = backend == u"postgresql";
            QTest::addRow("%s unique", qPrintable(backend))
                << backend << table << QStringList() << insert << int(EngineFault::UniqueKey);
            // The session is made read-only through a session setting on PostgreSQL or query_only
            // on SQLite, so the DELETE must be refused.
            QTest::addRow("%s read-only", qPrintable(backend))
                << backend
                << table
                    + QStringList {pg ? u"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"_s
                                      : u"PRAGMA query_only=1"_s}
                << QStringList() << del << int(EngineFault::ReadOnly);
            // On PostgreSQL the second connection holds an exclusive table lock and a 200 ms
            // lock_timeout makes the SELECT give up. On SQLite the second connection's uncommitted
            // DELETE holds the write lock, and busy_timeout 0 makes the insert fail at once
            // instead of waiting.
            QTest::addRow("%s busy", qPrintable(backend))
                << backend
                << table + QStringList {pg ? u"SET lock_timeout='200ms'"_s : u"PRAGMA busy_timeout=0"_s}
                << QStringList {pg ? u"LOCK TABLE T_F IN ACCESS EXCLUSIVE MODE"_s : u"DELETE FROM T_F"_s}
                << (pg ? u"SELECT * FROM T_F"_s : insert) << int(EngineFault::Busy);
        }
        // SQLite only: max_page_count keeps the file from growing, so the new table cannot get a
        // page.
        QTest::newRow("sqlite disk full")
            << u"sqlite"_s << table + QStringList {u"PRAGMA max_page_count=1"_s} << QStringList()
            << u"CREATE TABLE T_FULL (X TEXT)"_s << int(EngineFault::DiskFull);
    }

    void engineFaults()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, blocker);
        QFETCH(QString, failing);
        QFETCH(int, fault);
        for (const QString& sql : setup)
            gCnn().openRecordset(sql);
        // Opened only when the row has blocker statements, so the closing rollback runs only for
        // the busy rows.
        platform::Connection second;
        if (!blocker.isEmpty()) {
            second.open(m_db.text(backend));
            second.beginTrans();
            for (const QString& sql : blocker)
                second.execute(sql);
        }
        // Removing the error file first means its contents afterwards come from this error alone.
        QFile::remove(gGlobal.ErrFile);
        platform::ScriptedInteraction ui;
        try {
            gCnn().execute(failing);
            QFAIL("must raise");
        } catch (const platform::AppError& e) {
            // engineFault must classify the raised error as the row's fault kind.
            QCOMPARE(int(platform::engineFault(e)), fault);
            // ReportError must show one box: the plain sentence, CRLF, then the engine's
            // description.
            ReportError(u"Save"_s, e);
            const QString sentence = EngineFaultSentence(e);
            QVERIFY(!sentence.isEmpty());
            QCOMPARE(ui.boxes.size(), 1);
            QVERIFY(ui.boxes[0].text.startsWith(sentence + u"\r\n"_s));
            QVERIFY(ui.boxes[0].text.contains(e.description));
            // The error file keeps the engine description but not the user sentence.
            QFile err(gGlobal.ErrFile);
            QVERIFY(err.open(QIODevice::ReadOnly));
            const QString file = platform::fromCodePage(err.readAll());
            QVERIFY(file.contains(e.description));
            QVERIFY(!file.contains(sentence));
        }
        // Rolling back releases the blocker's locks and undoes its DELETE before the next row.
        if (second.inTransaction())
            second.rollbackTrans();
    }

    // A connection the server dropped tells the user so, and the next
    // statement opens it again once the server is back.
    void lostConnectionReopens_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("ended by the server") << false;
        QTest::newRow("server stopped and started") << true;
    }

    void lostConnectionReopens()
    {
        // PostgreSQL is required, because the test stops and restarts a server.
        MQ_REQUIRE_PG();
        QFETCH(bool, restart);
        testenv::PgServer server;
        QVERIFY(server.ok());
        QVERIFY(server.start());
        // The main connection now points at this test's own server rather than the suite database.
        QVERIFY(testenv::openMain(server.text()));
        QCOMPARE(gCnn().openRecordset(u"SELECT 1"_s).value(0).toInt(), 1);

        platform::ScriptedInteraction ui;
        // Returns true only when the statement fails with ErrDbConnect and non-blank text. Each
        // call reports through ReportError, adding one box.
        const auto failsAsLost = [&] {
            try {
                gCnn().openRecordset(u"SELECT 2"_s);
                return false;
            } catch (const platform::AppError& e) {
                ReportError(u"ReQuery"_s, e);
                return e.number == platform::ErrDbConnect && !e.description.trimmed().isEmpty();
            }
        };
        if (restart) {
            QVERIFY(server.stop());
            QVERIFY(failsAsLost());
            QVERIFY(failsAsLost()); // still away: each command tries and tells again
            QVERIFY(server.start());
        } else {
            platform::Connection admin;
            admin.open(server.text());
            // Ends every other session named MQ724, which includes the main connection, while
            // keeping the admin session itself.
            admin.execute(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                          u"WHERE application_name = 'MQ724' AND pid <> pg_backend_pid()"_s);
            QVERIFY(failsAsLost());
        }
        // There is one box per failsAsLost call: two after the restart and one otherwise.
        QCOMPARE(ui.boxes.size(), restart ? 2 : 1);
        for (const auto& box : ui.boxes)
            QVERIFY(box.text.startsWith(EngineFaultSentence({platform::ErrDbConnect, u"x"_s})));
        // The next statement succeeds on its own, so the connection was reopened without any call
        // from the test.
        QCOMPARE(gCnn().openRecordset(u"SELECT 3"_s).value(0).toInt(), 3);
        QVERIFY(!gCnn().lost());
        // Drops the main connection before the local server goes out of scope.
        gCnnHolder().reset();
    }

    void preparedCommand_data() { testenv::Backends::addRows(); }

    void preparedCommand()
    {
        MQ_OPEN_BACKEND(m_db);
        platform::Connection* cnn = &gCnn();
        cnn->execute(u"DELETE FROM xxCODE WHERE CodeType = 'T'"_s);
        // The doubled quote stores the code a'b.
        cnn->execute(u"INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES ('T', 'a''b', '引號')"_s);
        platform::Command command(*cnn, u"Select Dscp From xxCODE Where CodeType = 'T' And Code = ?"_s);
        // run binds its argument to the ? placeholder, so the apostrophe needs no doubling.
        QCOMPARE(command.run(u"a'b"_s).text(0), u"引號"_s);
        // Injection-shaped text is bound as a plain value and matches no row.
        QVERIFY(command.run(u"' OR '1'='1"_s).eof());
    }

    // A list read holds SQLite's page cache small and gives its size back,
    // inside a transaction too; a cache already small stays as it is.
    void listReadKeepsCacheSmall_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("during");
        QTest::addColumn<bool>("inTransaction");
        // In SQLite a negative cache_size counts KiB and a positive one counts pages, so 5000
        // pages also drops to -256 (256 KiB). The value -100 is already under 256 KiB and is left
        // alone.
        QTest::newRow("default") << -2000 << -256 << false;
        QTest::newRow("in pages") << 5000 << -256 << false;
        QTest::newRow("in a transaction") << -2000 << -256 << true;
        QTest::newRow("already small") << -100 << -100 << false;
    }

    void listReadKeepsCacheSmall()
    {
        QFETCH(int, configured);
        QFETCH(int, during);
        QFETCH(bool, inTransaction);
        QVERIFY(testenv::openMain(m_db.sqlite));
        platform::Connection& cnn = gCnn();
        // Reads the current setting back through a recordset.
        const auto cacheSize = [&] { return cnn.openRecordset(u"PRAGMA cache_size"_s).value(0).toInt(); };
        cnn.execute(u"PRAGMA cache_size = %1"_s.arg(configured));
        if (inTransaction)
            cnn.beginTrans();
        {
            // While the scope lives the cache is held at `during`; leaving the block must restore
            // `configured` exactly.
            const platform::ListReadScope read(&cnn);
            QCOMPARE(cacheSize(), during);
        }
        QCOMPARE(cacheSize(), configured);
        if (inTransaction)
            cnn.rollbackTrans();
        // The PostgreSQL part runs only when a server is configured; the scope must do nothing
        // there and leave queries working.
        if (!m_db.pg.isEmpty()) {
            QVERIFY(testenv::openMain(m_db.pg));
            const platform::ListReadScope read(&gCnn()); // nothing to hold small there
            QCOMPARE(gCnn().openRecordset(u"SELECT 7"_s).text(0), u"7"_s);
        }
        // A null connection must also be accepted.
        const platform::ListReadScope none(nullptr);
    }

    void connectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Lookup ignores key case and blanks around keys and values. A quoted value keeps its
        // semicolons, and a missing key gives a null string.
        QTest::newRow("plain") << u"Provider=SQLite;Data Source=/a/b.db"_s << u"data source"_s
                               << u"/a/b.db"_s;
        QTest::newRow("quoted ;") << u"Provider=MSDASQL;Extended Properties=\"DSN=x;UID=y\""_s
                                  << u"Extended Properties"_s << u"DSN=x;UID=y"_s;
        QTest::newRow("blanks") << u" Provider = PostgreSQL ; Port = 5433 "_s << u"PORT"_s << u"5433"_s;
        QTest::newRow("missing") << u"Provider=SQLite"_s << u"Password"_s << QString();
    }

    void connectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(platform::ConnectionText::value(text, key), value);
    }

    void parsedConnectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("provider"); // the engine's provider name; empty: none here
        QTest::addColumn<QStringList>("parts"); // host, port, database, user, password
        QTest::newRow("postgresql")
            << u"Provider=PostgreSQL;Data Source=h;Port=5433;Initial Catalog=db;User ID=u;Password=p"_s
            << u"PostgreSQL"_s << QStringList {u"h"_s, u"5433"_s, u"db"_s, u"u"_s, u"p"_s};
        // Alias keys fill the same slots. Server keeps ",1500" whole, so port stays empty, and the
        // quoted password keeps its semicolon and apostrophe.
        QTest::newRow("other key names")
            << u"Provider=SQLOLEDB;Server=s,1500;Database=d;UID=u;PWD=\"a;'b\""_s << u"SQLOLEDB"_s
            << QStringList {u"s,1500"_s, QString(), u"d"_s, u"u"_s, u"a;'b"_s};
        // Aliases are tried in the parser's order, not the text's. The empty Data Source beats
        // Host=h, and User ID beats the earlier User.
        QTest::newRow("first key present wins, even empty")
            << u"Provider=MSDASQL;Data Source=;Host=h;User=x;User ID=y"_s << u"MSDASQL"_s
            << QStringList {QString(), QString(), QString(), u"y"_s, QString()};
        // The Jet provider maps to the SQLite engine, and its data source fills the host slot.
        QTest::newRow("jet is the file engine")
            << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb"_s << u"SQLite"_s
            << QStringList {u"/a.mdb"_s, QString(), QString(), QString(), QString()};
        // A SQLite provider is recognised before the word PostgreSQL is found in the path.
        QTest::newRow("file engine before PostgreSQL")
            << u"Provider=sqlite;Data Source=/PostgreSQL.db"_s << u"SQLite"_s
            << QStringList {u"/PostgreSQL.db"_s, QString(), QString(), QString(), QString()};
        // postgresql named in any value, in any case, selects the PostgreSQL engine.
        QTest::newRow("PostgreSQL named anywhere")
            << u"Provider=MSDASQL;Driver=postgresql unicode"_s << u"PostgreSQL"_s
            << QStringList {QString(), QString(), QString(), QString(), QString()};
        // An unrecognised provider gives no engine, yet its data source is still parsed.
        QTest::newRow("oracle") << u"Provider=MSDAORA;Data Source=ora"_s << QString()
                                << QStringList {u"ora"_s, QString(), QString(), QString(), QString()};
    }

    void parsedConnectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, provider);
        QFETCH(QStringList, parts);
        const platform::ConnectionText parsed = platform::ConnectionText::parse(text);
        QCOMPARE(parsed.engine.providerName, provider);
        // An empty provider name must go with Backend::None, and a non-empty one must not.
        QCOMPARE(parsed.engine.backend == platform::Backend::None, provider.isEmpty());
        QCOMPARE(
            (QStringList {parsed.host, parsed.port, parsed.database, parsed.user, parsed.password}), parts);
    }

    // A file that is missing or no database is a file fault; only a server
    // that cannot be reached is a lost connection.
    void openFailures_data()
    {
        QTest::addColumn<QString>("text"); // %1: a scratch folder holding junk.db, text bytes
        QTest::addColumn<long>("number");
        QTest::addColumn<int>("fault");
        const long connect = platform::ErrDbConnect;
        // Texts without a known provider fail with ErrDbNoProvider, and no engine fault is
        // attached.
        QTest::newRow("no provider") << u"Data Source=x"_s << long(platform::ErrDbNoProvider)
                                     << int(EngineFault::None);
        QTest::newRow("oracle") << u"Provider=MSDAORA;Data Source=x"_s << long(platform::ErrDbNoProvider)
                                << int(EngineFault::None);
        // Missing files, Jet paths included, fail as a connect error classified as a file fault.
        QTest::newRow("missing file")
            << u"Provider=SQLite;Data Source=/none/x.db"_s << connect << int(EngineFault::BadFile);
        QTest::newRow("jet missing file") << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/none/x.mdb"_s
                                          << connect << int(EngineFault::BadFile);
        QTest::newRow("not a database")
            << u"Provider=SQLite;Data Source=%1/junk.db"_s << connect << int(EngineFault::BadFile);
        // Nothing listens on port 1, so this is the only row classed as a lost connection.
        QTest::newRow("no server")
            << u"Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u"_s << connect
            << int(EngineFault::ConnectionLost);
    }

    void openFailures()
    {
        QFETCH(QString, text);
        QFETCH(long, number);
        QFETCH(int, fault);
        const QString folder = m_env.file(u"openFailures"_s);
        QVERIFY(QDir().mkpath(folder));
        QFile junk(folder + u"/junk.db"_s);
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 300 copies of a 16-byte line make 4800 bytes of text with no database header.
        junk.write(QByteArray("not a database\r\n").repeated(300));
        junk.close();
        platform::Connection cnn;
        try {
            // Only the junk-file row has %1 to fill in.
            cnn.open(text.contains(u"%1"_s) ? text.arg(folder) : text);
            QFAIL("must fail");
        } catch (const platform::AppError& e) {
            QCOMPARE(e.number, number);
            QCOMPARE(int(platform::engineFault(e)), fault);
        }
        // A failed open must leave the connection closed.
        QVERIFY(!cnn.isOpen());
        // Failing to open must not create the missing SQLite file.
        QVERIFY(!QFile::exists(u"/none/x.db"_s));
    }

    void storeKeepsAnyText()
    {
        // Scrambled passwords hold control characters; the store gives them back.
        const QString scrambled = Encrypt(u"pw\"=;\\ x"_s, u"pw\"=;\\"_s);
        // The scrambled text holds a NUL, which the store must round-trip.
        QVERIFY(scrambled.contains(QChar(0)));
        platform::SaveSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"K/1"_s, scrambled);
        QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"K/1"_s), scrambled);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // The settings file must have no read or write permission for group or others.
        QCOMPARE(QFile::permissions(platform::userSettingsFile()) & others, QFileDevice::Permissions());
        // A missing key returns the given default.
        QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"none"_s, u"dflt"_s), u"dflt"_s);
        platform::DeleteSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"K/1"_s);
        // After deletion the key reads back empty when no default is given.
        QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, u"K/1"_s), QString());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
