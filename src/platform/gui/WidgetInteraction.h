#pragma once

#include "platform/Interaction.h"

#include <functional>

class QDialog;

namespace platform {

// The real dialogs behind the interaction seam.
class WidgetInteraction final : public InteractionHandler {
public:
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString fileDialog(const FileDialogRequest& request) override;
    void beep() override;
    void restoreCursor() override;
};

// Shows a window modally. Tests install a hook that runs while the window is
// open (and usually closes it); without a hook this is QDialog::exec().
using ModalHook = std::function<void(QDialog&)>;
void setModalHook(ModalHook hook);
int execModal(QDialog& dialog);

} // namespace platform
