/*
 * Runs a window's check on a watched line edit when the focus leaves it for another control of
 * that window, and keeps a refusal until the box has the focus again. The refused box is held in a
 * QPointer, which clears itself if the box is destroyed. passes() reads that record, so a command
 * fails while a refusal is pending.
 */
#include "app/gui/LeaveChecks.h"

#include "app/gui/FieldBehaviour.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

// The window is the parent, so the checker is deleted with it.
LeaveChecks::LeaveChecks(QWidget* window, Check check, QStringList uncheckedButtons)
    : QObject(window)
    , m_window(window)
    , m_check(std::move(check))
    , m_unchecked(std::move(uncheckedButtons))
{ }

void LeaveChecks::watch(QLineEdit* box)
{
    m_boxes.append(box);
    box->installEventFilter(this);
    // A later box may be built at the same address.
    connect(box, &QObject::destroyed, this, [this, box] { m_boxes.removeOne(box); });
}

void LeaveChecks::refuse(QLineEdit* box)
{
    m_refused = box;
    box->setFocus();
    SelectAllText(box);
}

bool LeaveChecks::passes()
{
    if (m_refused) {
        refuse(m_refused);
        return false;
    }
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (focused && m_boxes.contains(focused) && !m_check(focused)) {
        refuse(focused);
        return false;
    }
    return true;
}

bool LeaveChecks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    // Null while the box is being destroyed: its check must not run then.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Regaining the focus, including through refuse(), clears the refusal; the box is checked
        // again the next time it is left.
        if (box == m_refused)
            m_refused = nullptr;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false; // another window opened: the box is not left
        QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != m_window || m_unchecked.contains(next->objectName()))
            return false;
        if (!m_check(box)) {
            m_refused = box;
            // Deferred until the focus change has finished; skipped if the box got the focus back
            // or another refusal replaced it in the meantime.
            QTimer::singleShot(0, box, [this, box] {
                if (m_refused == box)
                    refuse(box);
            });
        }
    }
    return false;
}
