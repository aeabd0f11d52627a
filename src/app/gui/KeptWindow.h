#pragma once

#include "app/ErrorReport.h"

#include <QString>
#include <memory>

// A window created at its first use and afterwards only hidden, so that it
// keeps its state to the next use; released before the application object
// ends (ReleaseAtExit).
template<class W> class KeptWindow
{
public:
    // create: returns a new window (the class's own constructor may be
    // private); a failure is reported under loadErrorName and passed on.
    template<class Create> static W& instance(const QString& loadErrorName, Create create)
    {
        std::unique_ptr<W>& window = holder();
        if (!window) {
            try {
                window.reset(create());
            } catch (...) {
                ReportError(loadErrorName);
                throw;
            }
        }
        return *window;
    }

    static void release() { holder().reset(); }

private:
    static std::unique_ptr<W>& holder()
    {
        static std::unique_ptr<W> window;
        return window;
    }
};
