#pragma once

#include "app/ErrorReport.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <vector>

namespace keptwindows {

using Release = void (*)();

// The release calls of the kept windows alive now, oldest first.
inline std::vector<Release>& alive()
{
    static std::vector<Release> list;
    return list;
}

} // namespace keptwindows

// Releases every kept window alive, the newest first. Widgets must go before
// the application object does, so this runs before it ends (ReleaseAtExit).
inline void ReleaseKeptWindows()
{
    const std::vector<keptwindows::Release> list = keptwindows::alive();
    std::for_each(list.rbegin(), list.rend(), [](keptwindows::Release release) { release(); });
}

// A window created at its first use and afterwards only hidden, so that it
// keeps its state to the next use. The window derives from KeptWindow of
// itself, befriends it for its private constructor and names LoadErrorName,
// under which a failed creation is reported:
//
//     class frmSure final : public QDialog, public KeptWindow<frmSure> {
//         friend class KeptWindow<frmSure>;
//         static constexpr QStringView LoadErrorName = u"frmSure_Form_Load";
//         frmSure();
//         ...
template<class W> class KeptWindow
{
public:
    static W& instance()
    {
        std::unique_ptr<W>& window = holder();
        if (!window) {
            try {
                window.reset(new W);
            } catch (...) {
                ReportError(W::LoadErrorName.toString());
                throw;
            }
        }
        return *window;
    }

    // The next instance() creates the window anew.
    static void release() { holder().reset(); }

protected:
    // Every kept window is on the list while it lives.
    KeptWindow() { keptwindows::alive().push_back(&KeptWindow::release); }
    ~KeptWindow()
    {
        std::vector<keptwindows::Release>& list = keptwindows::alive();
        list.erase(std::remove(list.begin(), list.end(), &KeptWindow::release), list.end());
    }
    Q_DISABLE_COPY_MOVE(KeptWindow)

private:
    static std::unique_ptr<W>& holder()
    {
        static std::unique_ptr<W> window;
        return window;
    }
};
