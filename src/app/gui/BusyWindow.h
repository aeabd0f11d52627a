#pragma once

#include "platform/Interaction.h"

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
    }
    ~BusyWindow() { end(); }
    Q_DISABLE_COPY_MOVE(BusyWindow)

    // The normal pointer again; the window stays disabled.
    void releaseCursor() { m_cursor.release(); }
    void end()
    {
        releaseCursor();
        if (m_window)
            m_window->setEnabled(true);
    }

private:
    QPointer<QWidget> m_window;
    platform::WaitCursor m_cursor;
};
