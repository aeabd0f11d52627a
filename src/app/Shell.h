#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Starting other programs and waiting for them. The command line is the
// program and its arguments, blank separated, double quotes grouping; it is
// never handed to a shell.
//
// Window styles: 0 hidden, 1 normal with focus, 2 minimized with focus,
// 3 maximized with focus, 4 normal without focus, 5 shown as it is,
// 6 minimized without focus; none or any other value is 6.

int ShellWindowStyle(std::optional<int> style);

// The negative result of a failed start: the run-time error number minus
// 2147221504. The numbers: 5 an empty command line, 53 the program was not
// found, 70 it was found but could not be started (not executable).
constexpr long ShellErrorBase = 2147221504L;
constexpr long ShellStartError(long number)
{
    return number - ShellErrorBase;
}

// The program's exit code (128 + the signal when a signal ended it), or the
// negative start error. Waits on the program itself, processing events every
// 100 ms.
long ShellAndWait(const QString& commandLine, std::optional<int> windowStyle = std::nullopt);

// As ShellAndWait; meanwhile, while an X server is reachable, it watches the
// program's top-level window and asks it to close once its title, in upper
// case, begins with "FINISHED". Without an X server (Wayland, offscreen) it
// waits plainly.
long ShellAndClose(const QString& commandLine, std::optional<int> windowStyle = std::nullopt);

// The X window of the started program's first top-level window, or 0: when
// it does not start, when no X server is reachable (Wayland, offscreen), or
// when it shows no window within ShellWindowWaitMs or ends first. The program
// keeps running.
constexpr int ShellWindowWaitMs = 10000;
quint32 ShellGetWindow(const QString& commandLine, std::optional<int> windowStyle = std::nullopt);

// What ShellWaitTimeout gives besides a start error. A process is never
// abandoned; the value is kept for callers that test for it.
enum ShellWaitResult : long {
    WaitSignalled = 0, // the program ended
    WaitAbandoned = 0x80,
    WaitTimedOut = 0x102, // still running; it keeps running
    WaitFailed = -1,
};
// Waits for the program to end or timeoutMs to pass (none or negative: no
// limit), processing events every 100 ms.
long ShellWaitTimeout(const QString& commandLine, std::optional<int> windowStyle = std::nullopt,
    std::optional<int> timeoutMs = std::nullopt);
