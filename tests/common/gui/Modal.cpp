/*
 * Test helpers for modal windows: whenModal builds a platform hook that runs the action only on
 * the dialog of that object name and rejects any other, and realBox shows a message box that
 * closes itself.
 */
#include "common/gui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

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

void realBox(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
    // The box is the timer's context object, so the timer is dropped with the box; the accept ends
    // exec.
    QTimer::singleShot(100, &box, [&box] { box.accept(); });
    box.exec();
}

} // namespace testenv
