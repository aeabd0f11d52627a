/*
 * Sets up a private CUPS scheduler for printing tests. start() checks for cupsd, the cups-pdf back
 * end and its PPD, and for root, then writes a scheduler configuration into the object's temporary
 * folder. It points the CUPS client environment at a private socket, starts cupsd in the
 * foreground and polls lpstat until it answers. Then it writes the cups-pdf settings file under
 * /etc/cups and adds a cups-pdf queue as the default. run() carries every CUPS tool call, and the
 * destructor stops cupsd and removes the settings file.
 */
#include "common/CupsServer.h"

#include "common/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace testenv {
namespace {

// Paths laid down by the Debian packages; start() fails, naming the path, when any of the first
// three is missing.
const QString Cupsd = u"/usr/sbin/cupsd"_s;
const QString CupsPdfBackend = u"/usr/lib/cups/backend/cups-pdf"_s;
const QString CupsPdfPpd = u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s;
const QString BackendSettingsFolder = u"/etc/cups"_s;

// True only when the whole UTF-8 text was written; truncating first means a rewrite leaves no old
// tail behind.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

CupsServer::CupsServer()
{
    // The pid keeps parallel test processes from sharing a queue or its settings file under
    // /etc/cups, e.g. MQ724TEST4321 for pid 4321.
    m_queue = u"MQ724TEST%1"_s.arg(QCoreApplication::applicationPid());
}

CupsServer::~CupsServer()
{
    // Terminate first so cupsd can shut down; it is killed only after 20 seconds without exiting.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(20000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // The settings file lies outside the temporary folder and must be removed by hand; the name
    // stays empty until start() gets that far.
    if (!m_backendSettings.isEmpty())
        QFile::remove(m_backendSettings);
}

bool CupsServer::start(QString* why)
{
    const auto fail = [&](const QString& reason) {
        *why = reason;
        return false;
    };
    // A second call on a running scheduler returns at once, without rewriting any configuration.
    if (m_cupsd.state() == QProcess::Running)
        return true;
    for (const QString& needed : {Cupsd, CupsPdfBackend, CupsPdfPpd}) {
        if (!QFileInfo::exists(needed))
            return fail(needed + u" is missing (Debian packages cups, printer-driver-cups-pdf)"_s);
    }
    if (geteuid() != 0)
        return fail(u"cupsd and the cups-pdf back end need root"_s);
    if (!m_dir.isValid())
        return fail(u"no temporary folder"_s);
    const QString root = m_dir.path();
    // The scheduler's filters run as lp: they must reach the spool.
    QFile::setPermissions(root,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    // These are the folders that the configuration files and the cups-pdf settings below point
    // into.
    for (const QString& folder :
        {u"etc/ppd"_s, u"spool/tmp"_s, u"cache"_s, u"state"_s, u"log"_s, u"out"_s, u"pdf-spool"_s}) {
        if (!QDir().mkpath(root + u'/' + folder))
            return fail(u"cannot create "_s + root + u'/' + folder);
    }
    // A Unix socket inside the temporary folder is the scheduler's only listener.
    const QString socket = root + u"/cups.sock"_s;
    const QString conf = root + u"/etc/cupsd.conf"_s;
    const QString files = root + u"/etc/cups-files.conf"_s;
    // Only the private socket, and every operation open to whoever reaches it.
    if (!writeFile(conf,
            u"LogLevel info\nListen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"_s.arg(socket))
        || !writeFile(files,
            u"ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
            "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
            "PageLog %1/log/page_log\nFileDevice No\nSystemGroup root\n"_s.arg(root)))
        return fail(u"cannot write the scheduler's configuration in "_s + root);

    // Set before the first CUPS tool runs, so lpstat, lpadmin and the test's own printing reach
    // this scheduler; PRINTER and LPDEST are cleared so that the default queue set below applies.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(root + u"/etc"_s)); // no system client.conf or lpoptions
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardOutputFile(root + u"/log/cupsd.out"_s);
    // -f keeps cupsd in the foreground as this QProcess's child, so the destructor can stop it.
    m_cupsd.start(Cupsd, {u"-f"_s, u"-c"_s, conf, u"-s"_s, files});
    if (!m_cupsd.waitForStarted(10000))
        return fail(u"cupsd does not start: "_s + m_cupsd.errorString());
    QString state;
    const QDeadlineTimer deadline(30000);
    // cupsd can be started but not yet listening: lpstat -r is retried every 100 ms for up to 30
    // seconds, and start() gives up early if cupsd exits.
    while (!run(u"lpstat"_s, {u"-r"_s}, &state) || !state.contains(u"is running"_s)) {
        if (deadline.hasExpired() || m_cupsd.state() != QProcess::Running)
            return fail(u"cupsd does not answer on "_s + socket);
        QThread::msleep(100);
    }

    // cups-pdf takes the settings file named after the last part of the
    // device URI: the PDF files go to this run's folder.
    const QString instance = m_queue.toLower();
    // The queue name in lower case: cups-pdf:/mq724test4321 reads
    // /etc/cups/cups-pdf-mq724test4321.conf.
    m_backendSettings = BackendSettingsFolder + u"/cups-pdf-"_s + instance + u".conf"_s;
    if (!writeFile(m_backendSettings,
            u"Out %1/out\nAnonDirName %1/out\nSpool %1/pdf-spool\nLog %1/log\nGrp root\nLabel 1\n"_s.arg(
                root)))
        return fail(u"cannot write "_s + m_backendSettings);
    QString output;
    // pdftocairo makes the PostScript cups-pdf takes with the text kept as
    // text: the default renderer turns the letters into shapes that no PDF
    // reader reads back.
    if (!run(u"lpadmin"_s,
            {u"-p"_s, m_queue, u"-E"_s, u"-v"_s, u"cups-pdf:/"_s + instance, u"-P"_s, CupsPdfPpd, u"-o"_s,
                u"pdftops-renderer-default=pdftocairo"_s},
            &output))
        return fail(u"lpadmin cannot add the queue: "_s + output);
    // As the default, printing with no named printer lands in this queue.
    if (!run(u"lpadmin"_s, {u"-d"_s, m_queue}, &output))
        return fail(u"lpadmin cannot make the queue the default: "_s + output);
    return true;
}

// QDir::Time sorts newest first, and Reversed turns that into oldest first; only regular files
// matching *.pdf are listed.
QStringList CupsServer::pdfFiles() const
{
    QStringList paths;
    const QFileInfoList found
        = QDir(outFolder()).entryInfoList({u"*.pdf"_s}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : found)
        paths.append(info.absoluteFilePath());
    return paths;
}

bool CupsServer::setAccepting(bool accepting)
{
    return run(accepting ? u"cupsaccept"_s : u"cupsreject"_s, {m_queue});
}

QString CupsServer::acceptState() const
{
    QString output;
    // The tool's success is not checked; a failure shows up as its message in the result.
    run(u"lpstat"_s, {u"-a"_s, m_queue}, &output);
    return output.trimmed();
}

// Merged channels put errors into output too, which is filled even on failure; success needs an
// exit within 30 seconds, a normal exit and code 0.
bool CupsServer::run(const QString& tool, const QStringList& args, QString* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    const bool finished = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace testenv
