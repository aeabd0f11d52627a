#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLineEdit;
class QWidget;

// The leave checks of a window's boxes: a box's check runs when the focus
// moves from it to another control of the window, except to the buttons
// that may be pressed without validating. A refused box takes the focus
// back with its text selected, and a command that asked in the meantime
// does not run.
class LeaveChecks final : public QObject
{
public:
    using Check = std::function<bool(QLineEdit*)>;

    LeaveChecks(QWidget* window, Check check, QStringList uncheckedButtons);

    void watch(QLineEdit* box);
    // For a validating command: false when a box refused its value, or when
    // the box that still has the focus refuses it now.
    bool passes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(QLineEdit* box);

    QWidget* m_window;
    Check m_check;
    QStringList m_unchecked;
    QList<QLineEdit*> m_boxes;
    QPointer<QLineEdit> m_refused;
};
