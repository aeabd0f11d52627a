#pragma once

#include "platform/Interaction.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

// A window that takes no input and shows the wait pointer while a command
// builds a report; end() gives both back early (before an error box or the
// preview), and the scope's end gives back whatever is left, the focus
// where it was included. The window may be gone by then.
class BusyWindow
{
public:
    explicit BusyWindow(QWidget* window)
        : m_window(window)
    {
        if (!m_window)
            return;
        m_focus = m_window->focusWidget();
        m_window->setEnabled(false);
    }
    ~BusyWindow() { end(); }
    Q_DISABLE_COPY_MOVE(BusyWindow)

    // The normal pointer again; the window stays disabled.
    void releaseCursor() { m_cursor.release(); }
    void end()
    {
        releaseCursor();
        if (!m_window)
            return;
        m_window->setEnabled(true);
        // A disabled window loses its focus; the keys go on where they were.
        QWidget* focus = QApplication::focusWidget();
        if (m_focus && focus != m_focus && !m_window->isAncestorOf(focus))
            m_focus->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    platform::WaitCursor m_cursor;
};
