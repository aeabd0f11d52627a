/*
 * Starts a program through platform::StartedProgram and waits in one of four ways: until it ends,
 * until it ends while closing its window on a FINISHED title, until its first window appears, or
 * up to a time limit.
 */
#include "app/Shell.h"

#include "platform/Process.h"
#include "platform/X11Windows.h"

using namespace Qt::StringLiterals;
using platform::StartedProgram;

namespace {

constexpr int StyleHidden = 0;

} // namespace

int ShellWindowStyle(std::optional<int> style)
{
    // Values 0 to 6 pass through unchanged; no value, -1 or 7 all become 6.
    return style && *style >= 0 && *style <= 6 ? *style : 6;
}

long ShellAndWait(const QString& commandLine, std::optional<int> windowStyle)
{
    StartedProgram program(commandLine, ShellWindowStyle(windowStyle));
    if (!program.started())
        return ShellStartError(program.startError());
    program.wait();
    return program.exitCode();
}

long ShellAndClose(const QString& commandLine, std::optional<int> windowStyle)
{
    StartedProgram program(commandLine, ShellWindowStyle(windowStyle));
    if (!program.started())
        return ShellStartError(program.startError());
    const platform::X11Windows windows;
    quint32 window = 0;
    // The window is looked for in every pass until found: a program shows
    // it some time after it has started. The close request is repeated in
    // every pass while the title asks for it.
    program.wait(-1, [&] {
        if (!windows.connected())
            return false;
        if (!window)
            window = windows.windowOfProcess(program.processId(), program.windowStyle() == StyleHidden);
        if (window && windows.title(window).toUpper().startsWith(u"FINISHED"_s))
            windows.requestClose(window);
        return false;
    });
    return program.exitCode();
}

quint32 ShellGetWindow(const QString& commandLine, std::optional<int> windowStyle)
{
    StartedProgram program(commandLine, ShellWindowStyle(windowStyle));
    const platform::X11Windows windows;
    if (!program.started() || !windows.connected())
        return 0;
    quint32 window = 0;
    program.wait(ShellWindowWaitMs, [&] {
        window = windows.windowOfProcess(program.processId(), program.windowStyle() == StyleHidden);
        // The found window is kept for the result and ends the search. If no window is found,
        // window stays 0.
        return window != 0;
    });
    return window;
}

long ShellWaitTimeout(
    const QString& commandLine, std::optional<int> windowStyle, std::optional<int> timeoutMs)
{
    StartedProgram program(commandLine, ShellWindowStyle(windowStyle));
    if (!program.started())
        return ShellStartError(program.startError());
    const int limit = timeoutMs && *timeoutMs >= 0 ? *timeoutMs : -1;
    // A negative or absent timeout becomes -1, meaning no limit. Any wait result other than Ended
    // is given as WaitTimedOut.
    return program.wait(limit) == StartedProgram::WaitEnd::Ended ? WaitSignalled : WaitTimedOut;
}
