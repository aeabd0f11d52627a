#pragma once

#include "platform/gui/WaitCursor.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

// A window that takes no input and shows the wait pointer while a command
// builds a report; end() gives both back early (before an error box or the
// preview), and the scope's end gives back whatever is left. The window may
// be gone by then.
class BusyWindow
{
public:
    explicit BusyWindow(QWidget* window)
        : m_window(window)
    {
        if (m_window)
            m_window->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindow() { end(); }
    Q_DISABLE_COPY_MOVE(BusyWindow)

    // The normal pointer again; the window stays disabled.
    void releaseCursor()
    {
        if (m_cursor) {
            QGuiApplication::restoreOverrideCursor();
            m_cursor = false;
        }
    }
    void end()
    {
        releaseCursor();
        if (m_window)
            m_window->setEnabled(true);
    }

private:
    QPointer<QWidget> m_window;
    bool m_cursor = true;
};
