#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Shared fixtures: an isolated home for the per-user store, a suite folder
// tree (EXE/DAT/LOG), databases built from the project's SQL files, and the
// PostgreSQL server that scripts/test starts (MQ724_TEST_PG).
namespace testenv {

// Points the per-user store and the runtime folder at a private folder.
// Call first in initTestCase, before anything reads the store.
void isolateUserDirs(const QString& root);

// A suite tree under a temporary folder; the program identity points at
// EXE/MQ724 there, so start-up finds DAT and LOG beside it.
struct SuiteTree {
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
// scripts on it; returns its connection text.
QString createPgDatabase(const QString& name, const QStringList& scripts);

// Opens gCnn on a connection text and sets the dialect.
bool openMain(const QString& connectionText);

// One database per engine, for tests that run on both: a "backend" data
// column with a row per engine, and MQ_OPEN_BACKEND opening gCnn on the
// row's database.
struct Backends {
    QString sqlite;
    QString pg; // empty without a server
    void create(const QString& sqliteFile, const QString& pgName, const QStringList& scripts);
    QString text(const QString& backend) const;
    static void addColumn();
    static void addRows(); // the column and one row per engine
};

// Catalogue of SQL texts seen while the object lives.
class SqlRecorder {
public:
    SqlRecorder();
    ~SqlRecorder();
    QStringList statements;
};

} // namespace testenv

// Opens gCnn on the database of the current row's engine.
#define MQ_OPEN_BACKEND(backends)                                                                             \
    QFETCH(QString, backend);                                                                                 \
    if ((backends).text(backend).isEmpty()) {                                                                 \
        if (testenv::ciRun())                                                                                 \
            QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");                            \
        QSKIP("MQ724_TEST_PG is not set");                                                                    \
    }                                                                                                         \
    QVERIFY(testenv::openMain((backends).text(backend)))

// PostgreSQL tests skip without a server, but never under CI.
#define MQ_REQUIRE_PG()                                                                                       \
    do {                                                                                                      \
        if (testenv::pgAdminText().isEmpty()) {                                                               \
            if (testenv::ciRun())                                                                             \
                QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");                        \
            QSKIP("MQ724_TEST_PG is not set");                                                                \
        }                                                                                                     \
    } while (false)
