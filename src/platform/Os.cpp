/*
 * Answers questions about the user, the host and the executable, keeps a per-program lock file
 * against a second running copy, sleeps while still pumping events, and sends every reading of the
 * time through one clock that can be replaced.
 */
#include "platform/Os.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

QString logonName()
{
    // Names the effective user from the password database, falling back to USER when no entry or
    // name is found.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString moduleFileName()
{
    return QCoreApplication::applicationFilePath();
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString RunningCopyLock::lockPath(const QString& programId)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temporary folder when the platform has no runtime location; mkpath makes
    // sure the folder exists so the lock file can be created.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + u'/' + programId + u".lock"_s;
}

RunningCopyLock::RunningCopyLock(const QString& programId)
    : m_lock(std::make_unique<QLockFile>(lockPath(programId)))
{
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale
    // A zero timeout returns at once, so a copy already holding the lock makes acquired() false.
    m_acquired = m_lock->tryLock(0);
}

void waitProcessingEvents(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    if (!QCoreApplication::instance()) {
        QThread::msleep(ulong(milliseconds));
        return;
    }
    // Without an application object, plain sleeping is all that can be done. Otherwise each round
    // processes events for at most the time left, then sleeps 10 ms, so the wait may run up to
    // about 10 ms past the deadline.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(
            QEventLoop::AllEvents, int(std::max<qint64>(1, deadline.remainingTime())));
        QThread::msleep(10);
    }
}

namespace {
std::function<QDateTime()> g_clock;
}

QDateTime now()
{
    // An empty g_clock means the system clock.
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

} // namespace platform
