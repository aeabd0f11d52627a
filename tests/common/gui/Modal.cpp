#include "common/gui/Modal.h"

#include <QDialog>

namespace testenv {

platform::ModalHookScope whenModal(const QString& objectName, std::function<void(QDialog&)> action)
{
    return platform::ModalHookScope([objectName, action = std::move(action)](QDialog& dialog) {
        if (dialog.objectName() == objectName)
            action(dialog);
        else
            dialog.reject();
    });
}

} // namespace testenv
