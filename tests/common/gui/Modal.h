#pragma once

#include "platform/gui/WidgetInteraction.h"

#include <QString>
#include <functional>

class QDialog;

namespace testenv {

// Runs the action while the modal window of that name is open and closes
// any other modal window at once; until the returned scope ends.
[[nodiscard]] platform::ModalHookScope whenModal(
    const QString& objectName, std::function<void(QDialog&)> action);

// A real modal message box with the text, closed a moment later: like the
// box a user sees, it takes the focus from whatever had it. For a script's
// onBox, where a scripted box alone would leave the focus in place.
void realBox(const QString& text);

} // namespace testenv
