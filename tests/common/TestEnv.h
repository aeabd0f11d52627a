#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Shared fixtures: an isolated home for the per-user store, a suite folder
// tree (EXE/DAT/LOG), databases built from the project's SQL files, and the
// PostgreSQL server that scripts/test starts (MQ724_TEST_PG). Tests of the
// core link only this; common/gui adds what tests of windows need.
namespace testenv {

// A suite tree under a temporary folder; the program identity points at
// EXE/MQ724 there, so start-up finds DAT and LOG beside it.
struct SuiteTree
{
    SuiteTree();
    QTemporaryDir temp;
    QString root, exe, dat, log;
    QString paramFile() const { return dat + QStringLiteral("/ZMPARAM.INI"); }
};

QString sqlDir();
// Creates (or empties) an SQLite file with the schema; seed adds the demo rows.
QString createSqliteDatabase(const QString& file, const QStringList& scripts);
QString sqliteText(const QString& file);
void buildCatalogue(const QString& file);

// PostgreSQL: the server's admin connection text, or "" when none is set.
QString pgAdminText();
bool ciRun();
// Creates a fresh database (dropping an old one of that name) and runs the
// scripts on it; returns its connection text. admin: another server's admin
// text than the shared one.
QString createPgDatabase(const QString& name, const QStringList& scripts, const QString& admin = {});

// A PostgreSQL server of the test's own on the loopback address, to stop and
// start at will; the shared one of the run is never stopped. Stopped when
// the object goes.
class PgServer
{
public:
    PgServer();
    ~PgServer();
    Q_DISABLE_COPY_MOVE(PgServer)

    bool ok() const { return m_ok; }
    // Its admin connection text (trust: no password).
    QString text() const;
    bool start();
    bool stop();

private:
    QString data() const;
    bool run(const QString& tool, QStringList args);

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_ok = false;
    bool m_started = false;
};

// A PostgreSQL database whose server is away for the life of the object, as
// when the server stops: its sessions are ended and new ones refused. The
// run's shared server itself keeps serving the other tests.
class DatabaseAway
{
public:
    explicit DatabaseAway(const QString& connectionText);
    ~DatabaseAway();
    Q_DISABLE_COPY_MOVE(DatabaseAway)

private:
    QString m_name;
};

// Opens gCnn on a connection text and sets the dialect.
bool openMain(const QString& connectionText);

enum class Catalogue { None, Built, Open };

// What a test case asks of its environment besides the private home.
struct Needs
{
    bool tree = false; // a suite tree, holding the settings, error and log files
    Catalogue catalogue = Catalogue::None; // ZMMSG.MDB in the tree's EXE; Open: InitMsgDB
    QStringList mainScripts {}; // an SQLite database of these scripts, opened as gCnn
    bool strictScripts = false; // a request that no script answers fails the test
};

// The preamble of every test case: the per-user store in a private home,
// the error and log files in a private folder, and what Needs asks for.
// A member of the test object, so that what it opened closes before the
// application object goes.
class Environment
{
public:
    Environment() = default;
    ~Environment();
    Q_DISABLE_COPY_MOVE(Environment)

    // Call first in initTestCase, before anything reads the per-user store.
    [[nodiscard]] bool setUp(const Needs& needs = {});
    // Program-wide state as before a start: no connection, no program end,
    // default settings, user, dialect and scrambler key, and the files
    // pointed at the private folder again.
    void resetGlobals();

    // A file in the tree's DAT, or in the home without a tree.
    QString file(const QString& name) const;
    SuiteTree& tree() const { return *m_tree; }

private:
    void pointFiles();

    QTemporaryDir m_home;
    std::unique_ptr<SuiteTree> m_tree;
    bool m_catalogueOpen = false;
    bool m_strict = false;
};

// One database per engine, for tests that run on both: a "backend" data
// column with a row per engine, and MQ_OPEN_BACKEND opening gCnn on the
// row's database.
struct Backends
{
    QString sqlite;
    QString pg; // empty without a server
    void create(const QString& sqliteFile, const QString& pgName, const QStringList& scripts);
    QString text(const QString& backend) const;
    static void addColumn();
    static void addRows(); // the column and one row per engine
    // For each case of a table, one data row per engine: rows gets a
    // function that adds the row "engine: name" with the engine filled in.
    template<typename Rows> static void perBackend(Rows rows)
    {
        for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
            rows([backend](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(backend), name) << backend;
            });
    }
};

// Catalogue of SQL texts seen while the object lives.
class SqlRecorder
{
public:
    SqlRecorder();
    ~SqlRecorder();
    QStringList statements;
};

} // namespace testenv

// Opens gCnn on the database of the current row's engine.
#define MQ_OPEN_BACKEND(backends)                                                                            \
    QFETCH(QString, backend);                                                                                \
    if ((backends).text(backend).isEmpty()) {                                                                \
        if (testenv::ciRun())                                                                                \
            QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");                           \
        QSKIP("MQ724_TEST_PG is not set");                                                                   \
    }                                                                                                        \
    QVERIFY(testenv::openMain((backends).text(backend)))

// PostgreSQL tests skip without a server, but never under CI.
#define MQ_REQUIRE_PG()                                                                                      \
    do {                                                                                                     \
        if (testenv::pgAdminText().isEmpty()) {                                                              \
            if (testenv::ciRun())                                                                            \
                QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");                       \
            QSKIP("MQ724_TEST_PG is not set");                                                               \
        }                                                                                                    \
    } while (false)
