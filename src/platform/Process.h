#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QProcess;

namespace platform {

// A program started from a command line: the program and its arguments,
// separated by blanks, double quotes grouping. It gets no pipes: its output
// goes where ours goes and its input is empty, so it never stalls on a full
// pipe nobody reads.
//
// The window style (0-6, as the suite passes it) is kept for the window
// look-up only: a started program's first window cannot be told how to show
// itself through QProcess.
class StartedProgram
{
public:
    StartedProgram(const QString& commandLine, int windowStyle);
    // A program still running is left running, also past our own end.
    ~StartedProgram();
    Q_DISABLE_COPY_MOVE(StartedProgram)

    bool started() const { return m_started; }
    // Why it did not start, as a run-time error number: 5 no program named,
    // 53 the program file was not found, 70 it was found but refused to run.
    long startError() const { return m_startError; }
    qint64 processId() const;
    int windowStyle() const { return m_windowStyle; }

    enum class WaitEnd { Ended, Stopped, TimedOut };
    // Waits until the program ends, timeoutMs passes (negative: no limit) or
    // eachPass answers true. Every 100 ms it processes pending events and
    // calls eachPass, so that a window stays responsive meanwhile.
    WaitEnd wait(int timeoutMs = -1, const std::function<bool()>& eachPass = {});
    // The exit code of an ended program; 128 + the signal number when a
    // signal ended it, as shells report it, so a crash never reads as 0.
    int exitCode() const;

private:
    std::unique_ptr<QProcess> m_process;
    bool m_started = false;
    long m_startError = 0;
    int m_windowStyle = 0;
};

} // namespace platform
