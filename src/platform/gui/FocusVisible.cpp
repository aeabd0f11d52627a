/*
 * Makes every window draw its keyboard focus by setting WA_KeyboardFocusChange on the focused
 * widget's window. This happens once at the call and again on each later focus change.
 */
#include "platform/gui/FocusVisible.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

void markFocus(QWidget* focus)
{
    if (!focus)
        return;
    QWidget* window = focus->window();
    // The window is repainted only the first time it gets the attribute; after that, only the
    // focused widget is updated.
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        window->update();
    }
    focus->update();
}

} // namespace

void showFocusAlways()
{
    // A second call, or a call before the application exists, does nothing.
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { markFocus(now); });
    markFocus(QApplication::focusWidget());
}

} // namespace platform
