#include "platform/Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr long ErrNoProgram = 5; // invalid procedure call
constexpr long ErrNotFound = 53; // file not found
constexpr long ErrRefused = 70; // permission denied
constexpr int PassMs = 100;

long startErrorOf(const QString& program)
{
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    return path.isEmpty() || !QFileInfo::exists(path) ? ErrNotFound : ErrRefused;
}

// Programs let go while still running, each listed until it ends. The list
// is never freed: a QProcess deleted would end its program, so those still
// running when we end are left running with their objects kept.
QList<QProcess*>& letGo()
{
    static auto* const list = new QList<QProcess*>;
    return *list;
}

} // namespace

StartedProgram::StartedProgram(const QString& commandLine, int windowStyle)
    : m_windowStyle(windowStyle)
{
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) {
        m_startError = ErrNoProgram;
        return;
    }
    const QString program = arguments.takeFirst();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->start(program, arguments);
    m_started = m_process->waitForStarted(-1);
    if (!m_started)
        m_startError = startErrorOf(program);
}

StartedProgram::~StartedProgram()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // QProcess ends its program when it goes; this one must live on, so the
    // object is let go and cleans itself up once the program has ended.
    QProcess* process = m_process.release();
    letGo().append(process);
    QObject::connect(process, &QProcess::finished, process, [process] {
        letGo().removeOne(process);
        process->deleteLater();
    });
}

qint64 StartedProgram::processId() const
{
    return m_process ? m_process->processId() : 0;
}

StartedProgram::WaitEnd StartedProgram::wait(int timeoutMs, const std::function<bool()>& eachPass)
{
    if (!m_started)
        return WaitEnd::Ended;
    const QDeadlineTimer deadline
        = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    for (;;) {
        if (eachPass && eachPass())
            return WaitEnd::Stopped;
        if (m_process->state() == QProcess::NotRunning)
            return WaitEnd::Ended;
        if (deadline.hasExpired())
            return WaitEnd::TimedOut;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        const qint64 slice
            = deadline.isForever() ? PassMs : std::min<qint64>(PassMs, deadline.remainingTime());
        if (m_process->waitForFinished(int(slice)))
            return WaitEnd::Ended;
    }
}

int StartedProgram::exitCode() const
{
    if (!m_process)
        return 0;
    // On a crash QProcess gives the number of the signal that ended it.
    return m_process->exitStatus() == QProcess::CrashExit ? 128 + m_process->exitCode()
                                                          : m_process->exitCode();
}

} // namespace platform
