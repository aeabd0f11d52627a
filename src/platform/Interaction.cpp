/*
 * Sends every user interaction (message and input boxes, file and printer dialogs, printing,
 * cursor, progress) through one replaceable InteractionHandler; while none is set, a console
 * handler writes boxes to stderr and answers with the declining button. InteractionScope swaps the
 * handler for a scope and puts the previous one back. The free functions fill a missing title with
 * the application's name and pick a default answer among the offered buttons. ScriptedInteraction
 * records each request and replays queued answers for tests, reporting unanswered ones when
 * strict. Ending the program goes through a hook or the Qt event loop and is remembered in a flag.
 */
#include "platform/Interaction.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Without a GUI (the suite tool, early start-up) boxes go to stderr.
class ConsoleInteraction final : public InteractionHandler
{
public:
    // The console answers with the button that declines: No, Cancel or Abort; Ok only when it is
    // the one button.
    MsgAnswer messageBox(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", request.text.toLocal8Bit().constData());
        switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::RetryCancel:
            return MsgAnswer::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        case MsgButtons::Ok:
            break;
        }
        return MsgAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString fileDialog(const FileDialogRequest&) override { return {}; }
    QStringList printerNames() override { return {}; }
    bool printerDialog(PrinterDialogRequest&) override { return false; }
    bool print(const PrintRequest&, QString* error) override
    {
        if (error)
            *error = u"No printer is available without a user interface."_s;
        return false;
    }
    void beep() override { }
    void restoreCursor() override { }
};

ConsoleInteraction g_console;
// Null means the console handler answers.
InteractionHandler* g_handler = nullptr;
ProgramEndHook g_endHook;
bool g_ended = false;

ScriptedInteraction::FailureReport g_strictReport;

} // namespace

void setInteractionHandler(InteractionHandler* handler)
{
    g_handler = handler;
}

InteractionHandler& interaction()
{
    return g_handler ? *g_handler : g_console;
}

// Each scope puts back the handler it saw when made, so nested scopes must end in reverse order.
InteractionScope::InteractionScope(InteractionHandler& handler)
    : m_previous(g_handler)
{
    g_handler = &handler;
}

InteractionScope::~InteractionScope()
{
    g_handler = m_previous;
}

// Answers come in button order; msgBox takes the first as default when no valid one is given.
QList<MsgAnswer> buttonAnswers(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
        return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    case MsgButtons::YesNoCancel:
        return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::YesNo:
        return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::RetryCancel:
        return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::Ok:
        break;
    }
    return {MsgAnswer::Ok};
}

QString appTitle()
{
    const QString name = QCoreApplication::applicationName();
    // A fixed title when the application has no name.
    return name.isEmpty() ? u"MQ724"_s : name;
}

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
    std::optional<MsgAnswer> defaultAnswer)
{
    const QList<MsgAnswer> offered = buttonAnswers(buttons);
    // A requested default counts only when one of the offered buttons gives it: YesNo with Cancel
    // asked falls back to Yes.
    const MsgAnswer byDefault
        = defaultAnswer && offered.contains(*defaultAnswer) ? *defaultAnswer : offered.first();
    return interaction().messageBox({text, buttons, icon, title.isEmpty() ? appTitle() : title, byDefault});
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return interaction().inputBox(prompt, title.isEmpty() ? appTitle() : title, defaultText);
}

QString passwordBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return interaction().passwordBox(prompt, title.isEmpty() ? appTitle() : title, defaultText);
}

QString fileDialog(const FileDialogRequest& request)
{
    return interaction().fileDialog(request);
}

QStringList printerNames()
{
    return interaction().printerNames();
}

bool printerDialog(PrinterDialogRequest& request)
{
    return interaction().printerDialog(request);
}

bool print(const PrintRequest& request, QString* error)
{
    QString ignored;
    // Handlers always receive a non-null error pointer.
    return interaction().print(request, error ? error : &ignored);
}

void beep()
{
    interaction().beep();
}

void restoreCursor()
{
    interaction().restoreCursor();
}

// Remembers the handler that showed the cursor, so the end goes to the same one even when a scope
// has changed the handler since.
WaitCursor::WaitCursor(bool on)
    : m_shownBy(on ? &interaction() : nullptr)
{
    if (m_shownBy)
        m_shownBy->waitCursor();
}

WaitCursor::~WaitCursor()
{
    release();
}

void WaitCursor::release()
{
    // Clearing the pointer before the call makes a second release, or the destructor after
    // release, end nothing.
    if (m_shownBy)
        std::exchange(m_shownBy, nullptr)->endWaitCursor();
}

// About 200 updates at most: a total of 1000 gives a stride of 5; a negative total counts as 0.
Progress::Progress(const QString& text, qint64 total)
    : m_total(std::max<qint64>(total, 0))
    , m_stride(std::max<qint64>(m_total / 200, 1))
{
    interaction().progressBegin({text, m_total});
}

Progress::~Progress()
{
    interaction().progressEnd();
}

bool Progress::advance(qint64 done)
{
    if (m_cancelled)
        return false;
    // Steps before the next stride point are skipped unless the total is reached, which is always
    // reported.
    if (done < m_next && done < m_total)
        return true;
    m_next = done + m_stride;
    // Once the handler refuses, the cancel sticks and later calls return false without asking.
    m_cancelled = !interaction().progressStep(done);
    return !m_cancelled;
}

void setProgramEndHook(ProgramEndHook hook)
{
    g_endHook = std::move(hook);
}

void endProgram(int exitCode)
{
    // Set before the hook runs, so code inside the hook already sees the program as ended.
    g_ended = true;
    if (g_endHook) {
        g_endHook(exitCode);
        return;
    }
    // Without a hook and without an application object only the flag records the end.
    if (qApp)
        QCoreApplication::exit(exitCode);
}

bool programEnded()
{
    return g_ended;
}

void resetProgramEnded()
{
    g_ended = false;
}

ScriptedInteraction::ScriptedInteraction()
    : strict(bool(g_strictReport))
{ }

void ScriptedInteraction::setStrict(FailureReport report)
{
    g_strictReport = std::move(report);
}

void ScriptedInteraction::noAnswer(const QString& request)
{
    // Every unanswered request is recorded; only strict mode also reports it, through the report
    // or as a critical message.
    unscripted.append(request);
    if (!strict)
        return;
    if (g_strictReport)
        g_strictReport(u"Unscripted "_s + request);
    else
        qCritical("Unscripted %s", qUtf8Printable(request));
}

MsgAnswer ScriptedInteraction::messageBox(const MessageBoxRequest& request)
{
    boxes.append(request);
    if (onBox)
        onBox(request);
    // Queued answers are used in order; when none are left the box's default answer is returned.
    if (!answers.isEmpty())
        return answers.takeFirst();
    noAnswer(u"message box: "_s + request.text);
    return request.defaultAnswer;
}

QString ScriptedInteraction::answerInput(const InputBoxRequest& request)
{
    inputRequests.append(request);
    if (!inputs.isEmpty())
        return inputs.takeFirst();
    noAnswer(u"input box: "_s + request.prompt);
    return {};
}

QString ScriptedInteraction::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return answerInput({prompt, title, defaultText, InputMode::Normal});
}

QString ScriptedInteraction::passwordBox(
    const QString& prompt, const QString& title, const QString& defaultText)
{
    return answerInput({prompt, title, defaultText, InputMode::Password});
}

void ScriptedInteraction::restoreCursor()
{
    ++cursorRestores;
    m_covered.restoreCursor();
}

void ScriptedInteraction::waitCursor()
{
    ++waitCursors;
    m_covered.waitCursor();
}

void ScriptedInteraction::endWaitCursor()
{
    ++waitCursorEnds;
    m_covered.endWaitCursor();
}

QString ScriptedInteraction::fileDialog(const FileDialogRequest& request)
{
    fileRequests.append(request);
    if (!files.isEmpty())
        return files.takeFirst();
    noAnswer(u"file dialog: "_s + request.title);
    return {};
}

bool ScriptedInteraction::printerDialog(PrinterDialogRequest& request)
{
    printerDialogs.append(request);
    if (printerAnswers.isEmpty()) {
        noAnswer(u"printer dialog"_s);
        return false;
    }
    const std::optional<PrinterDialogRequest> answer = printerAnswers.takeFirst();
    // A queued empty answer stands for a cancelled dialog: false, with the request left untouched.
    if (!answer)
        return false;
    request.fromPage = answer->fromPage;
    request.toPage = answer->toPage;
    request.printerName = answer->printerName;
    request.outputFile = answer->outputFile;
    return true;
}

bool ScriptedInteraction::progressStep(qint64 done)
{
    progressSteps.append(done);
    // Cancels once the reported count reaches cancelProgressAt.
    return !(cancelProgressAt && done >= *cancelProgressAt);
}

bool ScriptedInteraction::print(const PrintRequest& request, QString* error)
{
    printJobs.append(request);
    // With real printing the covered handler prints; otherwise onPrint decides, and without it
    // each job counts as printed.
    if (realPrinting)
        return m_covered.print(request, error);
    if (!onPrint)
        return true;
    const bool printed = onPrint(request);
    if (!printed && error)
        *error = u"The test refused the print job."_s;
    return printed;
}

} // namespace platform
