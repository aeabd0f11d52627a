#pragma once

#include <QString>
#include <QtGlobal>

struct xcb_connection_t;

namespace platform {

// The top-level windows of the X server that DISPLAY names, as far as the
// programs we start need them: found by the process that owns them
// (_NET_WM_PID), their titles read, and asked to close (WM_DELETE_WINDOW).
// Without DISPLAY, or when the server cannot be reached (Wayland without
// XWayland, offscreen), connected() is false and nothing is ever found.
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();
    Q_DISABLE_COPY_MOVE(X11Windows)

    bool connected() const { return m_connection != nullptr; }
    // The first top-level window of the process, 0 when it has none. Only
    // windows on the screen count unless includeHidden, for a program started
    // hidden. Under a window manager that frames its clients the framed
    // window counts as top-level.
    quint32 windowOfProcess(qint64 pid, bool includeHidden) const;
    // _NET_WM_NAME, else WM_NAME; at most 256 characters.
    QString title(quint32 window) const;
    bool requestClose(quint32 window) const;

private:
    quint32 atom(const char* name) const;
    qint64 processOf(quint32 window) const;
    bool shown(quint32 window) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
};

} // namespace platform
