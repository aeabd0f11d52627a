#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The one seam for every blocking interaction with the user. The GUI installs
// a handler that shows real dialogs; tests install a ScriptedInteraction that
// records what was shown and answers from a queue prepared in advance.
namespace platform {

enum class MsgIcon { None, Critical, Question, Warning, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    QString title;
};

struct FileDialogRequest {
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    bool save = true;
};

class InteractionHandler {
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

// Application title shown in message boxes.
QString appTitle();

MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = {});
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

// Test double: records every request and answers from queues.
class ScriptedInteraction final : public InteractionHandler {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    Q_DISABLE_COPY_MOVE(ScriptedInteraction)

    QList<MessageBoxRequest> boxes;
    QList<MsgAnswer> answers; // taken from the front; empty: the first button
    QStringList inputs; // answers to input boxes
    QStringList files; // answers to file dialogs
    QList<FileDialogRequest> fileRequests;
    int beeps = 0;

    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString fileDialog(const FileDialogRequest& request) override;
    void beep() override { ++beeps; }
    void restoreCursor() override { }

private:
    InteractionHandler* m_previous;
};

} // namespace platform
