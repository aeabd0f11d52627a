/*
 * Builds the isolated surroundings the tests run in. Environment::setUp moves the XDG folders into
 * a private home and can lay out an EXE/DAT/LOG program tree, build and open the message
 * catalogue, create and open a SQLite main database from SQL scripts, and make unscripted
 * interaction requests fail the test. Backends and createPgDatabase build the same scripts into
 * PostgreSQL when MQ724_TEST_PG names an admin connection, and PgServer runs a throwaway server.
 * DatabaseAway keeps a database unreachable while it lives, and SqlRecorder collects traced SQL.
 */
#include "common/TestEnv.h"

#include "app/Global.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "data/SqlScript.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"
#include "util/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

namespace testenv {

// Points the per-user store and the runtime folder at a private folder.
static void isolateUserDirs(const QString& root)
{
    // The runtime folder is made owner-only, as XDG_RUNTIME_DIR requires.
    QDir().mkpath(root + u"/config"_s);
    QDir().mkpath(root + u"/runtime"_s);
    QFile::setPermissions(
        root + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + u"/config"_s).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + u"/runtime"_s).toUtf8());
}

SuiteTree::SuiteTree()
{
    // Each SuiteTree has its own temporary root, removed along with it.
    root = temp.path();
    exe = root + u"/EXE"_s;
    dat = root + u"/DAT"_s;
    log = root + u"/LOG"_s;
    for (const QString& d : {exe, dat, log})
        QDir().mkpath(d);
    // Overwrites the global program identity so it names the tree's EXE folder and an MQ724 file
    // in it.
    ProgramIdentity& id = programIdentity();
    id.folder = exe;
    id.exeName = u"MQ724"_s;
    id.modulePath = exe + u"/MQ724"_s;
    // A file must exist at modulePath; only a shell header is written, and a failed open is
    // ignored.
    QFile program(id.modulePath);
    if (program.open(QIODevice::WriteOnly))
        program.write("#!/bin/sh\n");
}

QString sqlDir()
{
    return QStringLiteral(MQ724_SOURCE_DIR) + u"/db"_s;
}

QString sqliteText(const QString& file)
{
    return u"Provider=SQLite;Data Source="_s + file;
}

static void runScripts(platform::Connection& cnn, const QString& engine, const QStringList& scripts)
{
    for (const QString& script : scripts) {
        // Scripts under seed/ are shared by all engines and read from db itself, the rest from the
        // engine's subfolder: "suite" on SQLite is db/sqlite/suite.sql.
        const QString folder = script.startsWith(u"seed/") ? sqlDir() : sqlDir() + u'/' + engine;
        const QString path = folder + u'/' + script + u".sql"_s;
        QString error;
        // Any script failure ends the whole test process rather than letting tests run on a
        // half-built database.
        if (!RunSqlScript(cnn, path, &error))
            qFatal("%s", qPrintable(error));
    }
}

// An empty file is an empty SQLite database.
static void createEmptyFile(const QString& file)
{
    // Removing first means a database left by an earlier run is replaced, not added to.
    QFile::remove(file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(file));
}

// Returns the connection text for the caller to open; the connection used for the scripts is local
// to this function.
QString createSqliteDatabase(const QString& file, const QStringList& scripts)
{
    createEmptyFile(file);
    platform::Connection cnn;
    cnn.open(sqliteText(file));
    runScripts(cnn, u"sqlite"_s, scripts);
    return sqliteText(file);
}

void buildCatalogue(const QString& file)
{
    createEmptyFile(file);
    platform::Connection cnn;
    cnn.open(sqliteText(file));
    QString error;
    // The catalogue script is shared by all engines and always goes into a SQLite file.
    if (!RunSqlScript(cnn, sqlDir() + u"/zmmsg.sql"_s, &error))
        qFatal("%s", qPrintable(error));
}

void Backends::create(const QString& sqliteFile, const QString& pgName, const QStringList& scripts)
{
    sqlite = createSqliteDatabase(sqliteFile, scripts);
    // Without MQ724_TEST_PG, pg stays empty.
    if (!pgAdminText().isEmpty())
        pg = createPgDatabase(pgName, scripts);
}

QString Backends::text(const QString& backend) const
{
    // Any name other than postgresql selects SQLite.
    return backend == u"postgresql" ? pg : sqlite;
}

void Backends::addColumn()
{
    QTest::addColumn<QString>("backend");
}

void Backends::addRows()
{
    addColumn();
    QTest::newRow("sqlite") << u"sqlite"_s;
    QTest::newRow("postgresql") << u"postgresql"_s;
}

QString pgAdminText()
{
    return qEnvironmentVariable("MQ724_TEST_PG");
}

bool ciRun()
{
    // Only the exact value true counts as a CI run; anything else, or no value, is a local run.
    return qEnvironmentVariable("CI") == u"true";
}

QString createPgDatabase(const QString& name, const QStringList& scripts, const QString& adminText)
{
    // Drops the named database, forcing off its sessions, and recreates it in UTF-8 through the
    // admin connection.
    const QString admin = adminText.isEmpty() ? pgAdminText() : adminText;
    {
        platform::Connection cnn;
        cnn.open(admin);
        cnn.execute(u"DROP DATABASE IF EXISTS "_s + name + u" WITH (FORCE)"_s);
        cnn.execute(u"CREATE DATABASE "_s + name + u" ENCODING 'UTF8'"_s);
    }
    QString text = admin;
    // The admin text's Initial Catalog is swapped case-insensitively for the new name, or appended
    // when absent: Initial Catalog=postgres becomes Initial Catalog=mq724_sbankreport.
    const QString catalog = platform::ConnectionText::value(admin, u"Initial Catalog"_s);
    if (catalog.isEmpty())
        text += u";Initial Catalog="_s + name;
    else
        text.replace(u"Initial Catalog="_s + catalog, u"Initial Catalog="_s + name, Qt::CaseInsensitive);
    platform::Connection cnn;
    cnn.open(text);
    runScripts(cnn, u"postgresql"_s, scripts);
    return text;
}

DatabaseAway::DatabaseAway(const QString& connectionText)
    : m_name(platform::ConnectionText::value(connectionText, u"Initial Catalog"_s))
{
    platform::Connection admin;
    admin.open(pgAdminText());
    // New connections are refused from here until the destructor allows them again, so the
    // database is unreachable while the object lives.
    admin.execute(u"ALTER DATABASE "_s + m_name + u" ALLOW_CONNECTIONS false"_s);
    const QString sessions
        = u" FROM pg_stat_activity WHERE datname = '"_s + m_name + u"' AND pid <> pg_backend_pid()"_s;
    admin.execute(u"SELECT pg_terminate_backend(pid)"_s + sessions);
    // Ending a session is asked, not waited for: wait until they are gone.
    for (int i = 0; i < 100; ++i) {
        platform::Recordset rs = admin.openRecordset(u"SELECT count(*)"_s + sessions);
        if (rs.value(0).toInt() == 0)
            break;
        QThread::msleep(50);
    }
}

DatabaseAway::~DatabaseAway()
{
    platform::Connection admin;
    admin.open(pgAdminText());
    admin.execute(u"ALTER DATABASE "_s + m_name + u" ALLOW_CONNECTIONS true"_s);
}

PgServer::PgServer()
{
    // The last version folder in name order is used; with none, or without a temporary folder,
    // initdb is not run.
    const QStringList bins = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (bins.isEmpty() || !m_dir.isValid())
        return;
    m_bin = u"/usr/lib/postgresql/"_s + bins.last() + u"/bin/"_s;
    // A port from 26000 to 27999 chosen by pid, so parallel runs start apart: pid 4321 gives
    // 26321.
    m_port = 26000 + int(QCoreApplication::applicationPid() % 2000);
    // Opened to others so the postgres user can reach the folder when the tools run through
    // runuser.
    QFile::setPermissions(m_dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
            | QFile::ExeOther);
    // Trust authentication lets text() connect as postgres with no password.
    m_ok = run(u"initdb"_s,
        {u"-D"_s, data(), u"-U"_s, u"postgres"_s, u"--auth-host=trust"_s, u"--auth-local=trust"_s});
}

PgServer::~PgServer()
{
    if (m_ok)
        stop();
}

QString PgServer::text() const
{
    return u"Provider=PostgreSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=postgres;User ID=postgres"_s
        .arg(m_port);
}

bool PgServer::start()
{
    // The first start looks for a free port; later ones keep it, so that
    // connection texts stay valid.
    for (int attempt = 0; attempt < (m_started ? 1 : 5); ++attempt) {
        // -w waits until the server accepts connections; its socket goes into the temporary folder
        // and it listens on loopback only.
        if (run(u"pg_ctl"_s,
                {u"-D"_s, data(), u"-l"_s, m_dir.path() + u"/server.log"_s, u"-w"_s, u"-o"_s,
                    u"-p %1 -k %2 -c listen_addresses=127.0.0.1"_s.arg(m_port).arg(m_dir.path()),
                    u"start"_s})) {
            m_started = true;
            return true;
        }
        if (!m_started)
            m_port += 2000;
    }
    return false;
}

bool PgServer::stop()
{
    return run(u"pg_ctl"_s, {u"-D"_s, data(), u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s});
}

QString PgServer::data() const
{
    return m_dir.path() + u"/data"_s;
}

// The server refuses to run as root: run its tools as postgres then.
bool PgServer::run(const QString& tool, QStringList args)
{
    QString program = m_bin + tool;
    // Root is detected from USER or the home folder; the tool then runs as runuser -u postgres --
    // <bin>/<tool> <args>.
    if (qEnvironmentVariable("USER") == u"root" || QDir::homePath() == u"/root") {
        args.prepend(program);
        args = QStringList {u"-u"_s, u"postgres"_s, u"--"_s} + args;
        program = u"runuser"_s;
    }
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool openMain(const QString& connectionText)
{
    // The main connection goes into the global holder, and the database type is set from it at
    // once.
    if (!ConnectADO(connectionText, gCnnHolder()))
        return false;
    SetDBType(&gCnn());
    return true;
}

Environment::~Environment()
{
    // Undoes only what setUp did: the strict handler and the open catalogue.
    if (m_strict)
        platform::ScriptedInteraction::setStrict({});
    if (m_catalogueOpen)
        CloseMsgDB();
}

bool Environment::setUp(const Needs& needs)
{
    if (!m_home.isValid()) {
        qWarning("no temporary folder for the home");
        return false;
    }
    isolateUserDirs(m_home.path());
    // A catalogue needs the tree because its file goes into EXE.
    if (needs.tree || needs.catalogue != Catalogue::None)
        m_tree = std::make_unique<SuiteTree>();
    // Called once the tree exists, so the error and log files go to LOG rather than the home
    // folder.
    pointFiles();
    if (needs.catalogue != Catalogue::None)
        buildCatalogue(m_tree->exe + u"/ZMMSG.MDB"_s);
    if (needs.catalogue == Catalogue::Open) {
        m_catalogueOpen = InitMsgDB();
        if (!m_catalogueOpen) {
            qWarning("the message catalogue does not open");
            return false;
        }
    }
    if (!needs.mainScripts.isEmpty()) {
        // SUITE.DB lies in DAT when there is a tree, otherwise in the home folder.
        if (!openMain(createSqliteDatabase(file(u"SUITE.DB"_s), needs.mainScripts))) {
            qWarning("the main database does not open");
            return false;
        }
    }
    if (needs.strictScripts) {
        // From here any unscripted interaction request fails the current test with the request's
        // text.
        platform::ScriptedInteraction::setStrict(
            [](const QString& request) { QTest::qFail(qPrintable(request), __FILE__, __LINE__); });
        m_strict = true;
    }
    return true;
}

// Puts every global back to its defaults, then points the files again, since the fresh
// GlobalSettings has lost their paths.
void Environment::resetGlobals()
{
    platform::resetProgramEnded();
    gCnnHolder().reset();
    gGlobal = GlobalSettings();
    gUser = UserContext();
    gDialect = DbDialect();
    SetScramblerKey({});
    pointFiles();
}

QString Environment::file(const QString& name) const
{
    return (m_tree ? m_tree->dat : m_home.path()) + u'/' + name;
}

void Environment::pointFiles()
{
    const QString folder = m_tree ? m_tree->log : m_home.path();
    gGlobal.ErrFile = folder + u"/MQ724.ERR"_s;
    gGlobal.LogFile = folder + u"/MQ724.LOG"_s;
    if (m_tree)
        gGlobal.ParamFile = m_tree->paramFile();
}

SqlRecorder::SqlRecorder()
{
    // Each statement traced while the recorder lives is appended in order.
    platform::setSqlTrace([this](const QString& sql) { statements.append(sql); });
}

SqlRecorder::~SqlRecorder()
{
    // Clears the trace hook rather than restoring any earlier one.
    platform::setSqlTrace({});
}

} // namespace testenv
