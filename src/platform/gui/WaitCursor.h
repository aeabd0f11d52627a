#pragma once

#include <QCursor>
#include <QGuiApplication>

// The wait pointer for the length of a scope; with on false, or without a
// GUI application, nothing happens.
class WaitCursor
{
public:
    explicit WaitCursor(bool on = true)
        : m_shown(on && qGuiApp)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    Q_DISABLE_COPY_MOVE(WaitCursor)

private:
    const bool m_shown;
};
