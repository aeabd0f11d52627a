#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPagedPaintDevice;

// The one seam for every blocking interaction with the user. The GUI installs
// a handler that shows real dialogs; tests install a ScriptedInteraction that
// records what was shown and answers from a queue prepared in advance.
namespace platform {

enum class MsgIcon { None, Critical, Question, Warning, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest
{
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
    MsgAnswer defaultAnswer = MsgAnswer::Ok; // what Enter answers
};

// The answers of a box's buttons, in their order.
QList<MsgAnswer> buttonAnswers(MsgButtons buttons);

// An input box as it was asked; Password: the answer is typed unseen.
enum class InputMode { Normal, Password };
struct InputBoxRequest
{
    QString prompt;
    QString title;
    QString defaultText;
    InputMode mode = InputMode::Normal;
};

struct FileDialogRequest
{
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    bool save = true;
};

// The printer dialog: the pages on offer in, the user's choice out.
struct PrinterDialogRequest
{
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1; // chosen range, 1-based, inclusive
    int toPage = 1;
    bool landscape = false;
    QString printerName; // the chosen printer ("" the default one)
    QString outputFile; // set when the user chose to print into a PDF file
};

// One print job. The handler sets up the device (printer or file, paper,
// orientation) and calls render, which draws pages fromPage..toPage onto it,
// one device page each.
struct PrintRequest
{
    QString documentName;
    int pageCount = 0;
    int fromPage = 1;
    int toPage = 1;
    bool landscape = false;
    QString printerName; // "" the default printer
    QString outputFile; // non-empty: print into this PDF file
    std::function<bool(QPagedPaintDevice& device, int fromPage, int toPage)> render;
};

// Long work the user may stop: what it does and how many steps it takes.
struct ProgressRequest
{
    QString text;
    qint64 total = 0;
};

class InteractionHandler
{
public:
    virtual ~InteractionHandler() = default;
    virtual MsgAnswer messageBox(const MessageBoxRequest& request) = 0;
    // Empty result: the user cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual QString fileDialog(const FileDialogRequest& request) = 0;
    // Installed printers by name; the first is the default.
    virtual QStringList printerNames() = 0;
    // False: the user cancelled.
    virtual bool printerDialog(PrinterDialogRequest& request) = 0;
    // False with *error set when the job could not be printed.
    virtual bool print(const PrintRequest& request, QString* error) = 0;
    virtual void beep() = 0;
    // The normal pointer again, however many waits showed it (an error box's end).
    virtual void restoreCursor() = 0;
    // The same box with the answer masked. A handler that cannot ask unseen
    // answers as cancelled rather than echo a password.
    virtual QString passwordBox(
        const QString& /*prompt*/, const QString& /*title*/, const QString& /*defaultText*/)
    {
        return {};
    }
    // The wait pointer over whatever shows, until endWaitCursor() takes it
    // back or restoreCursor() takes back all.
    virtual void waitCursor() { }
    virtual void endWaitCursor() { }
    // Long work: begun, come to done of its total steps, ended. A step's
    // false means the user asked to stop.
    virtual void progressBegin(const ProgressRequest& /*request*/) { }
    virtual bool progressStep(qint64 /*done*/) { return true; }
    virtual void progressEnd() { }
};

// Installs a handler (not owned); nullptr restores the console fallback.
void setInteractionHandler(InteractionHandler* handler);
InteractionHandler& interaction();

// Installs a handler for the life of the scope, then puts back the one
// installed before.
class InteractionScope
{
public:
    explicit InteractionScope(InteractionHandler& handler);
    ~InteractionScope();
    Q_DISABLE_COPY_MOVE(InteractionScope)

private:
    InteractionHandler* m_previous;
};

// Application title shown in message boxes.
QString appTitle();

// The default button is the first one unless defaultAnswer names another
// button of the box.
MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
    const QString& title = {}, std::optional<MsgAnswer> defaultAnswer = std::nullopt);
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
QString passwordBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
QString fileDialog(const FileDialogRequest& request);
QStringList printerNames();
bool printerDialog(PrinterDialogRequest& request);
bool print(const PrintRequest& request, QString* error = nullptr);
void beep();
void restoreCursor();

// The wait pointer for the life of the scope, taken back however the scope
// ends; with on false nothing shows. release() takes it back early, before
// a question or a window the user works in.
class WaitCursor
{
public:
    explicit WaitCursor(bool on = true);
    ~WaitCursor();
    Q_DISABLE_COPY_MOVE(WaitCursor)

    void release();

private:
    InteractionHandler* m_shownBy; // nullptr once taken back
};

// Shows how far long work has come for the life of the scope, with a way to
// stop it. Steps reach the handler about two hundred times over the whole.
class Progress
{
public:
    Progress(const QString& text, qint64 total);
    ~Progress();
    Q_DISABLE_COPY_MOVE(Progress)

    // False once the user has asked to stop, and from then on.
    bool advance(qint64 done);
    bool cancelled() const { return m_cancelled; }

private:
    qint64 m_total;
    qint64 m_stride;
    qint64 m_next = 0;
    bool m_cancelled = false;
};

// Ends the program at once (the start-up refusals, the exit question). The
// default ends the event loop, or the process when no loop runs yet; tests
// replace it to observe the end.
using ProgramEndHook = std::function<void(int exitCode)>;
void setProgramEndHook(ProgramEndHook hook);
void endProgram(int exitCode = 0);
bool programEnded();
void resetProgramEnded();

// Test double: records every request and answers from queues. A request
// that finds its queue empty is unscripted: a lenient script answers it
// with the default button, a cancelled input box or no file; a strict one
// also reports it as a failure of the running test.
class ScriptedInteraction final : public InteractionHandler
{
public:
    ScriptedInteraction();
    Q_DISABLE_COPY_MOVE(ScriptedInteraction)

    // While a report is set, new scripts start strict and report to it;
    // the test support wires it to the test framework's failure.
    using FailureReport = std::function<void(const QString& request)>;
    static void setStrict(FailureReport report);

    bool strict;
    QList<MessageBoxRequest> boxes;
    QList<MsgAnswer> answers; // taken from the front
    QStringList inputs; // answers to input boxes, password boxes included
    QList<InputBoxRequest> inputRequests; // as shown
    QStringList files; // answers to file dialogs
    QList<FileDialogRequest> fileRequests;
    QStringList printers; // what printerNames() answers (none by default)
    // Printer names and print jobs go on to the handler the script covers,
    // so that a real print queue takes the jobs (onPrint is not asked).
    bool realPrinting = false;
    // Answers to printer dialogs: nullopt cancels, a request confirms with
    // its range, printer and output file.
    QList<std::optional<PrinterDialogRequest>> printerAnswers;
    QList<PrinterDialogRequest> printerDialogs; // as shown
    QList<PrintRequest> printJobs; // every job, render callback included
    // Runs for each job (tests draw it into a PDF they read back); without
    // it a job only counts. Its result is the job's.
    std::function<bool(const PrintRequest&)> onPrint;
    // Runs as each message box is shown, before it is answered.
    std::function<void(const MessageBoxRequest&)> onBox;
    QStringList unscripted; // the requests that found no answer
    int beeps = 0;
    // The pointer is no question to answer: a script counts it and hands it
    // on to the handler it covers, so that windows under test show the real one.
    int waitCursors = 0;
    int waitCursorEnds = 0;
    int cursorRestores = 0;
    QList<ProgressRequest> progress; // every piece of long work begun
    QList<qint64> progressSteps; // the steps reported, over all of them
    int progressEnds = 0;
    // The user stops long work once it reports this many steps done.
    std::optional<qint64> cancelProgressAt;

    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString fileDialog(const FileDialogRequest& request) override;
    QStringList printerNames() override { return realPrinting ? m_covered.printerNames() : printers; }
    bool printerDialog(PrinterDialogRequest& request) override;
    bool print(const PrintRequest& request, QString* error) override;
    void beep() override { ++beeps; }
    void restoreCursor() override;
    QString passwordBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void waitCursor() override;
    void endWaitCursor() override;
    void progressBegin(const ProgressRequest& request) override { progress.append(request); }
    bool progressStep(qint64 done) override;
    void progressEnd() override { ++progressEnds; }

private:
    void noAnswer(const QString& request);
    QString answerInput(const InputBoxRequest& request);

    InteractionHandler& m_covered = interaction();
    InteractionScope m_installed {*this};
};

} // namespace platform
