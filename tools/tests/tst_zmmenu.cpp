/*
 * Checks the zmmenu tool functions with QtTest, against SQLite files in one temporary folder and,
 * when MQ724_TEST_PG names a server, against PostgreSQL databases. initTestCase points
 * XDG_CONFIG_HOME into that folder before anything reads the per-user settings, so profiles and
 * log-in hand-overs stay inside it. That store and the folder are shared by all test functions in
 * run order. Data-driven rows name their own subfolders after the data tag, and makeMenuDb
 * rebuilds a menu database for each check that needs one. Functions whose code may raise use a
 * function try block, so an AppError becomes a QFAIL with its number and description.
 */
#include "platform/Database.h"
#include "platform/PrivateProfile.h"
#include "platform/UserSettings.h"
#include "tools/Accounts.h"
#include "tools/DemoTree.h"
#include "tools/Profiles.h"
#include "tools/SchemaSetup.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace zmmenu;

using TableCounts = QMap<QString, int>;

class TestZmmenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void seedFiles_data();
    void seedFiles();

    void initDbSqliteTwice_data();
    void initDbSqliteTwice();
    void initDbSeedsOnlyWhileSuppEmpty();
    void initDbRollsBack_data();
    void initDbRollsBack();
    void initDbPostgresTwice_data();
    void initDbPostgresTwice();

    void profileRoundTrip_data();
    void profileRoundTrip();
    void profileRefusesPasswordInText_data();
    void profileRefusesPasswordInText();

    void login_data();
    void login();
    void userPasswd_data();
    void userPasswd();
    void userNeedsExistingGroup();

    void rightFlags_data();
    void rightFlags();
    void rightFlagsRefused_data();
    void rightFlagsRefused();

    void demoTreeFirstRun_data();
    void demoTreeFirstRun();
    void demoTreeRerunKeepsEdits();

private:
    // Each name becomes an SQLite connection text for a file inside the temporary folder.
    QString sqliteText(const QString& name) const
    {
        return u"Provider=SQLite;Data Source="_s + m_dir.filePath(name);
    }
    // A fresh menu database with groups ADMIN and CLERK and one user in each.
    QString makeMenuDb(const QString& name);
    static TableCounts tableCounts(platform::Connection& connection);
    // Returns the path on success and an empty string when the file cannot be opened, so callers
    // can QVERIFY on the result.
    static QString writeFile(const QString& path, const QString& text);
    // Errors the code under test raises end the test function with a failure.
    static QString describe(const platform::AppError& error)
    {
        return u"error %1: %2"_s.arg(error.number).arg(error.description);
    }

    // Holds every file of the run and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_sqlDir = QStringLiteral(ZMMENU_SQL_DIR);
    // Captured in initTestCase before any test sets a key of its own.
    QString m_builtInKey;
};

void TestZmmenu::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Before the first access to the per-user store.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(u"config"_s)));
    // Confirms that the store now resolves inside the temporary folder, so no test reaches the
    // user's real settings.
    QVERIFY(platform::userSettingsFile().startsWith(m_dir.path()));
    // Read while no key has been set, so this is the built-in key.
    m_builtInKey = ScramblerKey();
    QVERIFY(!m_builtInKey.isEmpty());
}

QString TestZmmenu::writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate lets a later call replace a file's content completely, as the demo-tree rerun does
    // with the fake program.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

TableCounts TestZmmenu::tableCounts(platform::Connection& connection)
{
    // sqlite_ names are SQLite's internal tables and are left out; on PostgreSQL only the public
    // schema is listed.
    const QString sql = connection.backend() == platform::Backend::SQLite
        ? u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s
        : u"SELECT table_name AS name FROM information_schema.tables WHERE table_schema = 'public'"_s;
    QStringList tables;
    for (platform::Recordset rs = connection.openRecordset(sql); !rs.eof(); rs.moveNext())
        tables.append(rs.text(u"name"_s));
    TableCounts counts;
    for (const QString& table : tables)
        counts.insert(table.toUpper(), countRows(connection, table));
    return counts;
}

QString TestZmmenu::makeMenuDb(const QString& name)
{
    const QString text = sqliteText(name);
    // Removing the file first makes initDatabase create it anew. Without seed the database holds
    // exactly the two groups and two users added below, which userNeedsExistingGroup counts on.
    QFile::remove(m_dir.filePath(name));
    initDatabase(text, Schema::Menu, m_sqlDir, false);
    platform::Connection menu;
    menu.open(text);
    addGroup(menu, u"ADMIN"_s, u"系統管理"_s);
    addGroup(menu, u"CLERK"_s, u"一般職員"_s);
    addUser(menu, u"ZMSA"_s, u"管理者"_s, u"ADMIN"_s, u"1234"_s);
    addUser(menu, u"CLERK01"_s, u"王小明"_s, u"CLERK"_s, u"abc"_s);
    return text;
}

// ------------------------------------------------------------ SQL scripts

void TestZmmenu::seedFiles_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("present");
    // Rows expecting a refusal leave expected empty.
    QTest::addColumn<QStringList>("expected"); // empty: refused

    const QStringList suite {
        u"codes.sql"_s, u"banks.sql"_s, u"params.sql"_s, u"suppliers.sql"_s, u"history.sql"_s};
    // The files exist in a shuffled order, with menu.sql and extra.sql among them. The result must
    // still follow the fixed suite order and ignore the others.
    QTest::newRow("suite in dependency order")
        << u"suite"_s
        << QStringList {u"history.sql"_s, u"suppliers.sql"_s, u"params.sql"_s, u"menu.sql"_s, u"banks.sql"_s,
               u"codes.sql"_s, u"extra.sql"_s}
        << suite;
    // history.sql is missing, so the suite list must be refused.
    QTest::newRow("suite with a file missing")
        << u"suite"_s << QStringList {u"codes.sql"_s, u"banks.sql"_s, u"params.sql"_s, u"suppliers.sql"_s}
        << QStringList {};
    // The suite files present in the folder do not leak into the menu list.
    QTest::newRow("menu") << u"menu"_s << (QStringList(suite) << u"menu.sql"_s)
                          << QStringList {u"menu.sql"_s};
    QTest::newRow("message catalogue has none")
        << u"zmmsg"_s << QStringList {u"zmmsg.sql"_s} << QStringList {};
}

void TestZmmenu::seedFiles()
{
    QFETCH(QString, schema);
    QFETCH(QStringList, present);
    QFETCH(QStringList, expected);

    // Each row gets its own folder, so files written for one row cannot satisfy another.
    const QString dir = m_dir.filePath(u"seedfiles/"_s + QString::fromLatin1(QTest::currentDataTag()));
    for (const QString& name : present)
        QVERIFY(!writeFile(dir + u"/seed/"_s + name, u"SELECT 1;\n"_s).isEmpty());

    QStringList names;
    bool refused = false;
    try {
        const QStringList files = zmmenu::seedFiles(dir, schemaFromName(schema));
        for (const QString& file : files)
            names.append(QFileInfo(file).fileName());
    } catch (const platform::AppError&) {
        refused = true;
    }
    // names stays empty on a refusal because it is filled only after seedFiles returns.
    QCOMPARE(refused, expected.isEmpty());
    QCOMPARE(names, expected);
}

// -------------------------------------------------------------- init-db

void TestZmmenu::initDbSqliteTwice_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("seed");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("hasRows");

    QTest::newRow("suite with seed") << u"suite"_s << true << u"SUPP"_s << true;
    QTest::newRow("suite without seed") << u"suite"_s << false << u"SUPP"_s << false;
    QTest::newRow("menu") << u"menu"_s << false << u"ZM_RIGHT"_s << false;
    QTest::newRow("menu with seed") << u"menu"_s << true << u"ZM_USER"_s << true;
    // The catalogue row expects MSG rows without seed, so zmmsg.sql itself must insert them.
    QTest::newRow("message catalogue") << u"zmmsg"_s << false << u"MSG"_s << true;
}

void TestZmmenu::initDbSqliteTwice()
try {
    QFETCH(QString, schema);
    QFETCH(bool, seed);
    QFETCH(QString, table);
    QFETCH(bool, hasRows);

    const QString file
        = m_dir.filePath(u"twice/"_s + QString::fromLatin1(QTest::currentDataTag()) + u".db"_s);
    // The file must not exist yet, so the first run also covers creating it.
    QVERIFY(!QFileInfo::exists(file));
    const QString text = u"Provider=SQLite;Data Source="_s + file;

    const InitDbResult first = initDatabase(text, schemaFromName(schema), m_sqlDir, seed);
    QVERIFY(first.statements > 0);
    QCOMPARE(first.seeded.isEmpty(), !seed);
    TableCounts afterFirst;
    {
        platform::Connection connection;
        connection.open(text);
        afterFirst = tableCounts(connection);
    }
    // On failure the message lists the tables that were found.
    QVERIFY2(afterFirst.contains(table), qPrintable(QStringList(afterFirst.keys()).join(u' ')));
    QCOMPARE(afterFirst.value(table) > 0, hasRows);

    // The second run repeats the schema file on a filled database and must neither fail nor change
    // any count. Seeding is skipped because the guard table now holds rows, or seed is off.
    const InitDbResult second = initDatabase(text, schemaFromName(schema), m_sqlDir, seed);
    QVERIFY(second.seeded.isEmpty());
    platform::Connection connection;
    connection.open(text);
    QCOMPARE(tableCounts(connection), afterFirst);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::initDbSeedsOnlyWhileSuppEmpty()
try {
    const QString text = sqliteText(u"guard.db"_s);
    initDatabase(text, Schema::Suite, m_sqlDir, false);
    {
        platform::Connection connection;
        connection.open(text);
        // One row in SUPP makes the guard table non-empty before the seeded run.
        connection.execute(u"INSERT INTO SUPP (SuppNo, SuppSName) VALUES ('S001', '既有廠商')"_s);
    }
    const InitDbResult result = initDatabase(text, Schema::Suite, m_sqlDir, true);
    QVERIFY(result.seeded.isEmpty());

    platform::Connection connection;
    connection.open(text);
    const TableCounts counts = tableCounts(connection);
    QCOMPARE(counts.value(u"SUPP"_s), 1);
    // XXCODE staying empty shows that codes.sql, the first seed file, did not run.
    QCOMPARE(counts.value(u"XXCODE"_s), 0);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::initDbRollsBack_data()
{
    QTest::addColumn<QString>("suiteSql");
    QTest::addColumn<QString>("historySql"); // empty: no seed
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<QString>("where");

    // The schema defines only SUPP and xxCODE, so statement 3 of each broken variant fails.
    const QString goodSchema
        = u"CREATE TABLE SUPP (SuppNo varchar(30));\nCREATE TABLE xxCODE (Code varchar(20));\n"_s;
    QTest::newRow("schema error, new file") << goodSchema + u"INSERT INTO NoSuchTable VALUES (1);\n"_s
                                            << QString() << false << u"suite.sql, statement 3:"_s;
    QTest::newRow("schema error, existing file")
        << goodSchema + u"-- a comment\nINSERT INTO NoSuchTable VALUES (1);\n"_s << QString() << true
        << u"suite.sql, statement 3:"_s;
    QTest::newRow("last seed file fails")
        << goodSchema << u"INSERT INTO SUPP VALUES ('S1');\nINSERT INTO xxCODE VALUES (1, 2, 3);\n"_s << true
        << u"history.sql, statement 2:"_s;
}

void TestZmmenu::initDbRollsBack()
try {
    QFETCH(QString, suiteSql);
    QFETCH(QString, historySql);
    QFETCH(bool, fileBefore);
    QFETCH(QString, where);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString sqlDir = m_dir.filePath(u"broken/"_s + tag);
    // A private sqlDir holds only the SQLite schema file and, for seeded rows, the seed files.
    QVERIFY(!writeFile(sqlDir + u"/sqlite/suite.sql"_s, suiteSql).isEmpty());
    const bool seed = !historySql.isEmpty();
    if (seed) {
        // The earlier files succeed: codes.sql adds a row the failure must take away.
        QVERIFY(
            !writeFile(sqlDir + u"/seed/codes.sql"_s, u"INSERT INTO xxCODE VALUES ('01');\n"_s).isEmpty());
        for (const QString& name : {u"banks.sql"_s, u"params.sql"_s, u"suppliers.sql"_s})
            QVERIFY(!writeFile(sqlDir + u"/seed/"_s + name, u"SELECT 1;\n"_s).isEmpty());
        QVERIFY(!writeFile(sqlDir + u"/seed/history.sql"_s, historySql).isEmpty());
    }
    const QString file = sqlDir + u"/target.db"_s;
    if (fileBefore)
        QVERIFY(!writeFile(file, QString()).isEmpty());
    const QString text = u"Provider=SQLite;Data Source="_s + file;

    QString description;
    try {
        initDatabase(text, Schema::Suite, sqlDir, seed);
    } catch (const platform::AppError& error) {
        description = error.description;
    }
    QVERIFY2(description.contains(where), qPrintable(description));

    // The file is deleted only when this run created it. A file that was there before stays, and
    // the rollback leaves it without tables, created ones included.
    QCOMPARE(QFileInfo::exists(file), fileBefore);
    if (fileBefore) {
        platform::Connection connection;
        connection.open(text);
        // An empty TableCounts means no table at all remains.
        QCOMPARE(tableCounts(connection), TableCounts());
    }
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::initDbPostgresTwice_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("seed");

    QTest::newRow("suite with seed") << u"suite"_s << true;
    QTest::newRow("menu") << u"menu"_s << false;
}

void TestZmmenu::initDbPostgresTwice()
try {
    QFETCH(QString, schema);
    QFETCH(bool, seed);

    const QString server = qEnvironmentVariable("MQ724_TEST_PG");
    if (server.isEmpty()) {
        // Under CI a missing server counts as a failure instead of a skip.
        if (qEnvironmentVariable("CI") == u"true")
            QFAIL("MQ724_TEST_PG is not set: scripts/test starts the PostgreSQL server these tests need");
        QSKIP("MQ724_TEST_PG is not set (scripts/test starts a PostgreSQL server)");
    }

    const QString database = u"tst_zmmenu_"_s + schema;
    {
        platform::Connection admin;
        admin.open(server);
        // Each row starts from a freshly created database; the admin connection ends with its
        // block.
        admin.execute(u"DROP DATABASE IF EXISTS "_s + database);
        admin.execute(u"CREATE DATABASE "_s + database);
    }
    QStringList pairs;
    const QStringList serverPairs = server.split(u';', Qt::SkipEmptyParts);
    // Any database key of the server text is dropped and the test's own is appended. Example:
    // "Provider=PostgreSQL;Data Source=h;Database=postgres" becomes "Provider=PostgreSQL;Data
    // Source=h;Initial Catalog=tst_zmmenu_menu".
    for (const QString& pair : serverPairs) {
        const QString key = pair.section(u'=', 0, 0).trimmed();
        if (key.compare(u"Initial Catalog", Qt::CaseInsensitive) != 0
            && key.compare(u"Database", Qt::CaseInsensitive) != 0)
            pairs.append(pair);
    }
    const QString text = pairs.join(u';') + u";Initial Catalog="_s + database;

    const InitDbResult first = initDatabase(text, schemaFromName(schema), m_sqlDir, seed);
    QCOMPARE(first.seeded.isEmpty(), !seed);
    TableCounts afterFirst;
    {
        platform::Connection connection;
        connection.open(text);
        afterFirst = tableCounts(connection);
    }
    if (seed)
        QVERIFY(afterFirst.value(u"SUPP"_s) > 0);
    else
        QVERIFY(afterFirst.contains(u"ZM_USER"_s));

    const InitDbResult second = initDatabase(text, schemaFromName(schema), m_sqlDir, seed);
    QVERIFY(second.seeded.isEmpty());
    {
        platform::Connection connection;
        connection.open(text);
        QCOMPARE(tableCounts(connection), afterFirst);

        if (schema == u"menu") {
            // The account statements on this engine.
            addGroup(connection, u"ADMIN"_s, u"系統管理"_s);
            addUser(connection, u"ZMSA"_s, u"管理者"_s, u"ADMIN"_s, u"1234"_s);
            setRight(connection, u"ADMIN"_s, u"MQ724"_s, parseRightFlags(u"RAQU"_s));
            QCOMPARE(listUsers(connection).size(), 1);
            // addUser records a password date on this engine as well.
            QVERIFY(!listUsers(connection).constFirst().pwdUpdDate.isEmpty());
        }
    }
    if (schema == u"menu") {
        QString message;
        QVERIFY2(zmmenu::login(text, u"ZMSA"_s, u"1234"_s, &message), qPrintable(message));
        QVERIFY(!zmmenu::login(text, u"ZMSA"_s, u"4321"_s, &message));
    }

    platform::Connection admin;
    admin.open(server);
    // Dropped only when every check passed; after a failure the next run's DROP DATABASE IF EXISTS
    // clears it.
    admin.execute(u"DROP DATABASE "_s + database);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

// ------------------------------------------------------------- profiles

void TestZmmenu::profileRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    // An empty pwdKey writes nothing, so the built-in key applies.
    QTest::addColumn<QString>("pwdKey"); // PARAM/PwdKey; empty: the built-in key

    QTest::newRow("built-in key") << u"DEMO"_s << u"Provider=SQLite;Data Source=/srv/suite/DAT/SUITE.DB"_s
                                  << u"secret"_s << QString();
    QTest::newRow("PwdKey from ZMPARAM.INI")
        << u"PG1"_s
        << u"Provider=PostgreSQL;Data Source=10.0.0.5;Port=5432;Initial Catalog=suite;User ID=mq"_s
        << u"s3cr3t!"_s << u"K9x!2z"_s;
    // ; and = in the password do not matter, because it is stored apart from the connection text.
    QTest::newRow("password with ; and =")
        << u"PG2"_s << u"Provider=PostgreSQL;Data Source=db;Initial Catalog=x;User ID=u"_s << u"a;b=c d"_s
        << QString();
    QTest::newRow("no password") << u"LOCAL"_s << u"Provider=SQLite;Data Source=/tmp/x.db"_s << QString()
                                 << QString();
}

void TestZmmenu::profileRoundTrip()
try {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(QString, pwdKey);

    // Each row has its own settings file, so a key written for one row does not reach another.
    const QString paramFile = m_dir.filePath(u"profiles/"_s + key + u"/ZMPARAM.INI"_s);
    QDir().mkpath(QFileInfo(paramFile).absolutePath());
    if (!pwdKey.isEmpty())
        QVERIFY(platform::profile::writeString(paramFile, u"PARAM"_s, u"PwdKey"_s, pwdKey));
    useSuiteScramblerKey(paramFile);

    setProfile(key, text, password);
    useProfile(key);

    QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key), text);
    QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"APID"_s), key);
    const QString stored = platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, key);
    // Scrambling keeps the password's length; an empty password stays empty.
    QCOMPARE(stored.size(), password.size());
    if (!password.isEmpty())
        QVERIFY(stored != password);
    const QString expectedKey = pwdKey.isEmpty() ? m_builtInKey : pwdKey;
    // Applying Encrypt again with the same key gives the password back, so the same call both
    // scrambles and unscrambles.
    QCOMPARE(Encrypt(stored, expectedKey), password);
    if (!pwdKey.isEmpty())
        QVERIFY(Encrypt(stored, m_builtInKey) != password);

    bool listed = false;
    const QList<ProfileInfo> profiles = listProfiles();
    // Profiles from earlier rows stay in the shared store; only the one used last may be marked
    // current.
    for (const ProfileInfo& profile : profiles) {
        if (profile.key == key) {
            listed = true;
            QVERIFY(profile.current);
            // The masked text equals the stored text because these texts hold no password clause.
            QCOMPARE(profile.maskedText, text);
            QCOMPARE(profile.hasPassword, !password.isEmpty());
        } else {
            QVERIFY(!profile.current);
        }
    }
    QVERIFY(listed);
    // Returns to the built-in key so that later tests are not affected by this row's key.
    useSuiteScramblerKey({});
    QCOMPARE(ScramblerKey(), m_builtInKey);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::profileRefusesPasswordInText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    // Each row carries a different password clause that maskPassword has to find: upper case,
    // lower case, PWD= and the Jet database password.
    QTest::newRow("Password=") << u"R1"_s << u"Provider=PostgreSQL;Data Source=h;User ID=u;Password=x"_s;
    QTest::newRow("lower case") << u"R2"_s << u"Provider=PostgreSQL;Data Source=h;User ID=u;password=x"_s;
    QTest::newRow("PWD=") << u"R3"_s << u"Provider=MSDASQL;DSN=suite;UID=u;PWD=x"_s;
    QTest::newRow("Jet database password")
        << u"R4"_s << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=x"_s;
}

void TestZmmenu::profileRefusesPasswordInText()
{
    QFETCH(QString, key);
    QFETCH(QString, text);

    bool refused = false;
    try {
        setProfile(key, text, u"pw"_s);
    } catch (const platform::AppError& error) {
        // Only the error that points to --password counts, so a refusal for another reason fails
        // the row.
        refused = error.description.contains(u"--password"_s);
    }
    QVERIFY(refused);
    // Nothing stored under the key, neither the text nor a password.
    QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"ADOCntStr"_s, key), QString());
    QCOMPARE(platform::GetSetting(u"ZM_NOX"_s, u"DBPWD"_s, key), QString());
}

// ------------------------------------------------------- users and log-in

void TestZmmenu::login_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("grpId");

    QTest::newRow("administrator") << u"ZMSA"_s << u"1234"_s << true << u"ADMIN"_s;
    QTest::newRow("clerk") << u"CLERK01"_s << u"abc"_s << true << u"CLERK"_s;
    // Blanks around the ID are trimmed, and the hand-over stores the trimmed ID.
    QTest::newRow("blanks around the ID") << u" ZMSA "_s << u"1234"_s << true << u"ADMIN"_s;
    QTest::newRow("wrong password") << u"ZMSA"_s << u"12345"_s << false << QString();
    QTest::newRow("password of another user") << u"ZMSA"_s << u"abc"_s << false << QString();
    // Passwords compare with letter case.
    QTest::newRow("password letter case") << u"CLERK01"_s << u"ABC"_s << false << QString();
    QTest::newRow("unknown user") << u"NOBODY"_s << u"1234"_s << false << QString();
    QTest::newRow("empty user") << QString() << QString() << false << QString();
    // An ID carrying a quoted condition must be refused like any unknown user.
    QTest::newRow("apostrophe in the ID") << u"ZMSA' OR '1'='1"_s << u"1234"_s << false << QString();
}

void TestZmmenu::login()
try {
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(QString, grpId);

    const QString menuText = makeMenuDb(u"login.db"_s);
    const QStringList keys {u"ZMMENUCNTSTR"_s, u"GrpID"_s, u"UserID"_s};
    // Presetting "before" lets a refused log-in be seen to leave the hand-over untouched.
    for (const QString& key : keys)
        platform::SaveSetting(u"SYS"_s, u"ZM"_s, key, u"before"_s);
    // gUser is reset, so an accepted log-in must have set it.
    gUser = UserContext();

    QString message;
    QCOMPARE(zmmenu::login(menuText, userId, password, &message), accepted);
    if (accepted) {
        QVERIFY(message.isEmpty());
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s), menuText);
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s), grpId);
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s), userId.trimmed());
        QCOMPARE(gUser.UserID, userId.trimmed());
        QCOMPARE(gUser.GrpID, grpId);
        QCOMPARE(gUser.MenuCntStr, menuText);
    } else {
        QVERIFY(!message.isEmpty());
        for (const QString& key : keys)
            QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, key), u"before"_s);
        QVERIFY(gUser.UserID.isEmpty());
    }
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::userPasswd_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");

    QTest::newRow("digits") << u"abc"_s << u"5678"_s;
    QTest::newRow("apostrophe and blank") << u"abc"_s << u"it's me"_s;
    QTest::newRow("longest") << u"abc"_s << u"abcdefghijklmnopqrstuvwxy"_s;
}

void TestZmmenu::userPasswd()
try {
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);

    const QString menuText = makeMenuDb(u"passwd.db"_s);
    {
        platform::Connection menu;
        menu.open(menuText);
        // The date is cleared first, so the check below sees that setUserPassword set it.
        menu.execute(u"UPDATE ZM_User SET PwdUpdDate = NULL"_s);
        setUserPassword(menu, u"CLERK01"_s, newPassword);

        platform::Recordset rs
            = menu.openRecordset(u"SELECT UserPwd, PwdUpdDate FROM ZM_User WHERE UserID = 'CLERK01'"_s);
        QVERIFY(!rs.eof());
        // The stored value is the scrambled password and does not contain the plain one.
        QCOMPARE(rs.text(u"UserPwd"_s), ScramblePwd(newPassword));
        QVERIFY(!rs.text(u"UserPwd"_s).contains(newPassword));
        QVERIFY(!rs.text(u"PwdUpdDate"_s).isEmpty());
        rs.close();

        bool refused = false;
        try {
            // An unknown user ID raises instead of changing nothing in silence.
            setUserPassword(menu, u"NOBODY"_s, newPassword);
        } catch (const platform::AppError&) {
            refused = true;
        }
        QVERIFY(refused);
    }
    QString message;
    // After the change the old password is refused and the new one accepted.
    QVERIFY(!zmmenu::login(menuText, u"CLERK01"_s, oldPassword, &message));
    QVERIFY2(zmmenu::login(menuText, u"CLERK01"_s, newPassword, &message), qPrintable(message));
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::userNeedsExistingGroup()
try {
    const QString menuText = makeMenuDb(u"nogroup.db"_s);
    platform::Connection menu;
    menu.open(menuText);
    bool refused = false;
    try {
        addUser(menu, u"GHOST"_s, QString(), u"NOSUCHGROUP"_s, u"x"_s);
    } catch (const platform::AppError& error) {
        // The refusal must name the missing group, and the user count stays at makeMenuDb's two.
        refused = error.description.contains(u"NOSUCHGROUP"_s);
    }
    QVERIFY(refused);
    QCOMPARE(listUsers(menu).size(), 2);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

// --------------------------------------------------------------- rights

void TestZmmenu::rightFlags_data()
{
    QTest::addColumn<QString>("letters");
    // Expected flags, one letter per column in that order.
    QTest::addColumn<QString>("flags"); // RFlag AFlag QFlag UFlag DFlag PFlag

    QTest::newRow("everything") << u"RAQUDP"_s << u"YYYYYY"_s;
    QTest::newRow("clerk: no delete, no print") << u"RAQU"_s << u"YYYYNN"_s;
    QTest::newRow("query only") << u"RQ"_s << u"YNYNNN"_s;
    QTest::newRow("nothing") << QString() << u"NNNNNN"_s;
    // Example: "pdr" sets R, D and P, giving Y N N N Y Y; case and order do not matter.
    QTest::newRow("lower case, any order") << u"pdr"_s << u"YNNNYY"_s;
    // A repeated letter counts once.
    QTest::newRow("repeated letters") << u"RRAA"_s << u"YYNNNN"_s;
}

void TestZmmenu::rightFlags()
try {
    QFETCH(QString, letters);
    QFETCH(QString, flags);

    const QString menuText = makeMenuDb(u"rights.db"_s);
    platform::Connection menu;
    menu.open(menuText);
    // A second setting replaces the first.
    QCOMPARE(setRight(menu, u"CLERK"_s, u"MQ724"_s, parseRightFlags(u"AD"_s)), Saved::Added);
    // The second call reports Updated and the query must find a single row, so a setting replaces
    // the earlier one rather than adding another.
    QCOMPARE(setRight(menu, u"CLERK"_s, u"MQ724"_s, parseRightFlags(letters)), Saved::Updated);

    QString read;
    int rows = 0;
    for (
        platform::Recordset rs = menu.openRecordset(
            u"SELECT RFlag, AFlag, QFlag, UFlag, DFlag, PFlag FROM ZM_Right WHERE GrpID = 'CLERK' AND ProgID = 'MQ724'"_s);
        !rs.eof(); rs.moveNext()) {
        ++rows;
        // Concatenates the six flag columns in SELECT order for one comparison.
        for (int i = 0; i < rs.fieldCount(); ++i)
            read += rs.text(i);
    }
    QCOMPARE(rows, 1);
    QCOMPARE(read, flags);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::rightFlagsRefused_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("bad");

    // The message must quote the first bad character: X, the blank, or L in "ALL" after A was
    // accepted.
    QTest::newRow("unknown letter") << u"RX"_s << u"X"_s;
    QTest::newRow("blank") << u"R A"_s << u" "_s;
    QTest::newRow("word") << u"ALL"_s << u"L"_s;
}

void TestZmmenu::rightFlagsRefused()
{
    QFETCH(QString, letters);
    QFETCH(QString, bad);

    QString description;
    try {
        parseRightFlags(letters);
    } catch (const platform::AppError& error) {
        description = error.description;
    }
    QVERIFY2(description.contains(u'\'' + bad + u'\''), qPrintable(description));
}

// ------------------------------------------------------------ demo tree

void TestZmmenu::demoTreeFirstRun_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("CustName") << u"CustName"_s << u"示範實業股份有限公司"_s;
    QTest::newRow("CorpName") << u"CorpName"_s << u"示範實業"_s;
    QTest::newRow("Calendar") << u"Calendar"_s << u"YYYY/MM/DD"_s;
    QTest::newRow("DateSep") << u"DateSep"_s << u"/"_s;
    // Against the default "missing", an empty result shows that LogoFile was written with an empty
    // value.
    QTest::newRow("LogoFile") << u"LogoFile"_s << QString();
    QTest::newRow("ZMMSG") << u"ZMMSG"_s << u"ZMMSG.MDB"_s;
}

void TestZmmenu::demoTreeFirstRun()
try {
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QString dir = m_dir.filePath(u"tree-"_s + key);
    const QString exe = writeFile(m_dir.filePath(u"fake/MQ724"_s), u"#!/bin/sh\necho MQ724\n"_s);
    QVERIFY(!exe.isEmpty());

    const DemoTreeResult result = makeDemoTree(dir, m_sqlDir, exe);
    // A fresh tree gets six keys; each data row checks the value of one of them.
    QCOMPARE(result.paramKeysWritten, 6);
    for (const QString& folder : {u"EXE"_s, u"DAT"_s, u"LOG"_s})
        QVERIFY(QFileInfo(dir + u'/' + folder).isDir());

    QFile copy(dir + u"/EXE/MQ724"_s);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("#!/bin/sh\necho MQ724\n"));
    // The copy keeps its content and is executable.
    QVERIFY(QFileInfo(copy).isExecutable());

    const QString paramFile = dir + u"/DAT/ZMPARAM.INI"_s;
    // The reported path is absolute even though dir is built from the temporary folder's path.
    QCOMPARE(result.paramFile, QFileInfo(paramFile).absoluteFilePath());
    QCOMPARE(platform::profile::getString(paramFile, u"PARAM"_s, key, u"missing"_s), value);

    platform::Connection msg;
    msg.open(u"Provider=SQLite;Data Source="_s + dir + u"/EXE/ZMMSG.MDB"_s);
    // ZMMSG.MDB opens as an SQLite file with rows in Msg.
    QVERIFY(countRows(msg, u"Msg"_s) > 0);
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

void TestZmmenu::demoTreeRerunKeepsEdits()
try {
    const QString dir = m_dir.filePath(u"tree-rerun"_s);
    // Same fake program path as demoTreeFirstRun; writeFile truncates, so its content here is
    // "first\n".
    const QString exe = writeFile(m_dir.filePath(u"fake/MQ724"_s), u"first\n"_s);
    makeDemoTree(dir, m_sqlDir, exe);

    const QString paramFile = dir + u"/DAT/ZMPARAM.INI"_s;
    const QString msgText = u"Provider=SQLite;Data Source="_s + dir + u"/EXE/ZMMSG.MDB"_s;
    QVERIFY(platform::profile::writeString(paramFile, u"PARAM"_s, u"CustName"_s, u"自家公司"_s));
    QVERIFY(platform::profile::writeString(paramFile, u"PARAM"_s, u"LogoFile"_s, u"/srv/logo.png"_s));
    // An empty value deletes the key, so the rerun has exactly one key to add back.
    QVERIFY(platform::profile::writeString(paramFile, u"PARAM"_s, u"DateSep"_s, QString())); // removed
    int messages = 0;
    {
        platform::Connection msg;
        msg.open(msgText);
        messages = countRows(msg, u"Msg"_s);
        // The extra row must be gone after the rerun, which shows that the catalogue is rebuilt
        // rather than kept.
        msg.execute(u"INSERT INTO Msg (MsgID, MsgText) VALUES ('Stale', 'left over')"_s);
    }
    // The rerun must replace the earlier copy with this content.
    writeFile(exe, u"second\n"_s);

    const DemoTreeResult result = makeDemoTree(dir, m_sqlDir, exe);
    QCOMPARE(result.paramKeysWritten, 1);
    QCOMPARE(platform::profile::getString(paramFile, u"PARAM"_s, u"CustName"_s), u"自家公司"_s);
    QCOMPARE(platform::profile::getString(paramFile, u"PARAM"_s, u"LogoFile"_s), u"/srv/logo.png"_s);
    QCOMPARE(platform::profile::getString(paramFile, u"PARAM"_s, u"DateSep"_s), u"/"_s);

    platform::Connection msg;
    msg.open(msgText);
    QCOMPARE(countRows(msg, u"Msg"_s), messages);

    QFile copy(dir + u"/EXE/MQ724"_s);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("second\n"));
} catch (const platform::AppError& error) {
    QFAIL(qPrintable(describe(error)));
}

QTEST_GUILESS_MAIN(TestZmmenu)
#include "tst_zmmenu.moc"
