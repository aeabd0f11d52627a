#pragma once

#include <QDate>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// Operating-system services the program asks for by name.
namespace platform {

QString logonName(); // the current user's login name
QString computerName(); // the workstation's host name
QString moduleFileName(); // full path of the running executable
QString programFolder(); // its folder

// One running copy per user and workstation: the first copy holds the lock
// until it ends; a stale lock of a crashed copy is taken over.
class RunningCopyLock
{
public:
    explicit RunningCopyLock(const QString& programId);
    bool acquired() const { return m_acquired; }
    static QString lockPath(const QString& programId);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// Sleeps while the GUI keeps processing events (when an event loop exists).
void waitProcessingEvents(int milliseconds);

// The clock every time stamp and every "today" of the program reads; tests
// may replace it.
QDateTime now();
QDate today(); // the date of now()
void setClock(std::function<QDateTime()> clock); // empty: the system clock

} // namespace platform
