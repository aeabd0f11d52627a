#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <cstdio>

namespace platform {

// Installed on a window: once its first paint is done, prints the system's
// monotonic clock ("first-paint <ns>") and ends the event loop. The
// start-up benchmark times the program and its bare-window peers this way.
class FirstPaintExit : public QObject
{
public:
    // The clock it prints: whoever compares with it reads this one.
    static long long monotonicNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: the whole window is painted and flushed before it runs.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    std::printf("first-paint %lld\n", monotonicNs());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace platform
