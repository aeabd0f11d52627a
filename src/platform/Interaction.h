#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

struct FileDialogRequest
{
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    bool save = true;
};

class InteractionHandler
{
public:
    virtual ~InteractionHandler() = default;
    virtual MsgAnswer messageBox(const MessageBoxRequest& request) = 0;
    // Empty result: the user cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual QString fileDialog(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
    virtual void restoreCursor() = 0;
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
QString fileDialog(const FileDialogRequest& request);
void beep();
void restoreCursor();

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
    QStringList inputs; // answers to input boxes
    QStringList files; // answers to file dialogs
    QList<FileDialogRequest> fileRequests;
    QStringList unscripted; // the requests that found no answer
    int beeps = 0;

    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString fileDialog(const FileDialogRequest& request) override;
    void beep() override { ++beeps; }
    void restoreCursor() override { }

private:
    void noAnswer(const QString& request);

    InteractionScope m_installed {*this};
};

} // namespace platform
