#pragma once

#include "platform/Interaction.h"

#include <QPointer>
#include <functional>
#include <memory>

class QDialog;
class QProgressDialog;

namespace platform {

// The real dialogs behind the interaction seam.
class WidgetInteraction final : public InteractionHandler
{
public:
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString fileDialog(const FileDialogRequest& request) override;
    QStringList printerNames() override;
    bool printerDialog(PrinterDialogRequest& request) override;
    bool print(const PrintRequest& request, QString* error) override;
    void beep() override;
    void restoreCursor() override;
    QString passwordBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void waitCursor() override;
    void endWaitCursor() override;
    void progressBegin(const ProgressRequest& request) override;
    bool progressStep(qint64 done) override;
    void progressEnd() override;

private:
    QPointer<QProgressDialog> m_progress;
    qint64 m_progressTotal = 0;
    // Drops clicks and keys meant for other windows while long work runs.
    std::unique_ptr<QObject> m_inputBlock;
};

// Shows a window modally. Tests install a hook that runs while the window is
// open (and usually closes it); without a hook this is QDialog::exec().
using ModalHook = std::function<void(QDialog&)>;
void setModalHook(ModalHook hook);
int execModal(QDialog& dialog);

// Installs a modal hook for the life of the scope, then puts back the one
// installed before; a hook set inside another hook's run thus ends with it.
class ModalHookScope
{
public:
    explicit ModalHookScope(ModalHook hook);
    ~ModalHookScope();
    Q_DISABLE_COPY_MOVE(ModalHookScope)

private:
    ModalHook m_previous;
};

} // namespace platform
