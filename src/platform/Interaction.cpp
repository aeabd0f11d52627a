#include "platform/Interaction.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Without a GUI (the suite tool, early start-up) boxes go to stderr.
class ConsoleInteraction final : public InteractionHandler {
public:
    MsgAnswer messageBox(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s\n", request.text.toLocal8Bit().constData());
        switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        case MsgButtons::Ok: break;
        }
        return MsgAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString fileDialog(const FileDialogRequest&) override { return {}; }
    void beep() override { }
    void restoreCursor() override { }
};

ConsoleInteraction g_console;
InteractionHandler* g_handler = nullptr;
ProgramEndHook g_endHook;
bool g_ended = false;

MsgAnswer firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: break;
    }
    return MsgAnswer::Ok;
}

} // namespace

void setInteractionHandler(InteractionHandler* handler)
{
    g_handler = handler;
}

InteractionHandler& interaction()
{
    return g_handler ? *g_handler : g_console;
}

QString appTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? u"MQ724"_s : name;
}

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return interaction().messageBox({text, buttons, icon, title.isEmpty() ? appTitle() : title});
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return interaction().inputBox(prompt, title.isEmpty() ? appTitle() : title, defaultText);
}

QString fileDialog(const FileDialogRequest& request)
{
    return interaction().fileDialog(request);
}

void beep()
{
    interaction().beep();
}

void restoreCursor()
{
    interaction().restoreCursor();
}

void setProgramEndHook(ProgramEndHook hook)
{
    g_endHook = std::move(hook);
}

void endProgram(int exitCode)
{
    g_ended = true;
    if (g_endHook) {
        g_endHook(exitCode);
        return;
    }
    if (QCoreApplication::instance())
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
    : m_previous(g_handler)
{
    g_handler = this;
}

ScriptedInteraction::~ScriptedInteraction()
{
    g_handler = m_previous;
}

MsgAnswer ScriptedInteraction::messageBox(const MessageBoxRequest& request)
{
    boxes.append(request);
    return answers.isEmpty() ? firstButton(request.buttons) : answers.takeFirst();
}

QString ScriptedInteraction::inputBox(const QString&, const QString&, const QString&)
{
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

QString ScriptedInteraction::fileDialog(const FileDialogRequest& request)
{
    fileRequests.append(request);
    return files.isEmpty() ? QString() : files.takeFirst();
}

} // namespace platform
