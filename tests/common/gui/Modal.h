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

} // namespace testenv
