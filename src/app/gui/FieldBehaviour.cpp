/*
 * Gives the suite's windows their shared field and window behaviour. Entry boxes get a filter that
 * turns Enter and the arrow keys into Tab moves and selects their text on focus. Fields are
 * locked, unlocked and cleared by object-name prefix or type, and locking shows itself in the
 * background colour. Windows are placed centred or lower right from a guess at their frame, and
 * then placed again by a helper object once the window manager has framed them. Captions come from
 * a Caption.txt profile, and positions are saved to and restored from user settings in twips.
 */
#include "app/gui/FieldBehaviour.h"

#include "app/Global.h"
#include "platform/Os.h"
#include "platform/PrivateProfile.h"
#include "platform/UserSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMargins>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

void setBackground(QWidget* control, const QColor& color)
{
    // Only the Base role changes, which is the background of entry boxes and drop-down lists.
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, color);
    control->setPalette(palette);
}

QList<QWidget*> controls(QWidget* window)
{
    // This includes every descendant, nested ones too; a null window gives an empty list.
    return window ? window->findChildren<QWidget*>() : QList<QWidget*>();
}

// The part of the screen that windows may take: without the task bars and
// panels of the desktop.
QRect screenArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a fixed 1024 by 768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

enum class Placement { Centre, LowerRight };

// Where the frame of a window of that frame size goes: 375 twips are kept
// free below it, as the suite has always done.
QPoint placeFrame(const QRect& area, const QSize& frame, Placement where)
{
    // For an area of 0,0 1920x1040 and a frame of 800x600 with gap g, the centre is ((1920-800)/2,
    // (1040-600-g)/2) = (560, (440-g)/2) and the lower right is (1120, 440-g).
    constexpr int BottomGap = 375 / TwipsPerPixel;
    if (where == Placement::LowerRight)
        return {area.left() + area.width() - frame.width(),
            area.top() + area.height() - frame.height() - BottomGap};
    return {area.left() + (area.width() - frame.width()) / 2,
        area.top() + (area.height() - frame.height() - BottomGap) / 2};
}

// A window not shown yet takes its final size now, as showing it would give
// it: the size its layout fixes, or the size it asks for when nothing set
// one. Placed at its size of the moment, it would be placed as a window of
// Qt's default size.
void settleSize(QWidget* window)
{
    if (window->isVisible())
        return;
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    if (!window->testAttribute(Qt::WA_Resized)) {
        // adjustSize marks the window as resized; the flag is cleared so a later show still sizes
        // it as an unsized window.
        window->adjustSize();
        window->setAttribute(Qt::WA_Resized, false); // as showing leaves it
    }
}

// None when Qt knows no frame of the window yet.
QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // Before the window manager has framed the window, the differences can be negative; null
    // margins then stand for "unknown".
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
}

// The window manager's frame around the window: as it was when the window
// last showed; before its first showing, as around another window of the
// program, which the window manager frames alike.
QMargins frameMargins(const QWidget* window)
{
    // A visible window's own margins are used even when null.
    if (const QMargins own = marginsOf(window); !own.isNull() || window->isVisible())
        return own;
    QMargins maximised;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() == Qt::Popup
            || other->windowType() == Qt::ToolTip)
            continue;
        const QMargins margins = marginsOf(other);
        if (margins.isNull())
            continue;
        // The first framed normal window wins; a maximised one is used only when no other is
        // found, and the last such one is kept.
        if (!(other->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return margins;
        maximised = margins; // a maximised window may lose its borders
    }
    return maximised;
}

bool unmovable(const QWidget* window)
{
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
}

// A window placed before it shows is placed once more when the window
// manager has framed it, by its frame as it then is: before, the frame was
// only a guess. One per window, kept with it.
class PlaceWhenFramed final : public QObject
{
public:
    static void follow(QWidget* window, Placement where)
    {
        // Looking the helper up by object name among direct children makes repeated calls reuse
        // one helper per window; it is parented to the window and goes with it.
        QObject* kept = window->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly);
        auto* pending = kept ? static_cast<PlaceWhenFramed*>(kept) : new PlaceWhenFramed(window);
        pending->m_where = where;
        pending->m_pending = true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window exists only once the widget is shown, so the filter moves to it then;
        // on a later show with a new handle it moves again.
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()
            && m_watched != m_window->windowHandle()) {
            m_watched = m_window->windowHandle();
            m_watched->installEventFilter(this);
        } else if (watched == m_watched && event->type() == QEvent::Expose && m_pending
            && m_watched->isExposed()) {
            // Pending is cleared before placing, so each follow call leads to at most one
            // placement on the next exposure.
            m_pending = false;
            placeFramed();
        }
        return false;
    }

private:
    static constexpr QLatin1StringView Name {"PlaceWhenFramed"};

    explicit PlaceWhenFramed(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(Name);
        window->installEventFilter(this);
    }

    void placeFramed()
    {
        if (unmovable(m_window))
            return;
        // By now the native window reports the real frame margins, so the frame size no longer
        // rests on frameMargins' guess.
        const QSize frame = m_watched->size().grownBy(m_watched->frameMargins());
        const QPoint place = placeFrame(screenArea(m_window), frame, m_where);
        if (m_watched->framePosition() != place)
            m_watched->setFramePosition(place);
    }

    QWidget* m_window;
    QPointer<QWindow> m_watched;
    Placement m_where = Placement::Centre;
    bool m_pending = false;
};

// Centre or lower right of the screen's free area, by the window's final
// size and frame. A maximised or minimised window cannot be moved; it stays
// as it is.
void placeWindow(QWidget* window, Placement where)
{
    if (!window || unmovable(window))
        return;
    settleSize(window);
    const QSize frame = window->size().grownBy(frameMargins(window));
    window->move(placeFrame(screenArea(window), frame, where));
    // Only a window not yet shown needs the second placement; a visible one was placed with its
    // real frame.
    if (!window->isVisible())
        PlaceWhenFramed::follow(window, where);
}

// Name of a control for captions: element i of an array is "name" + i.
QString captionKey(const QWidget* control)
{
    const QVariant index = control->property("index");
    // For example, "lblName" with an index property of 2 gives the key "lblName2".
    return index.isValid() ? control->objectName() + QString::number(index.toInt()) : control->objectName();
}

class EntryKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast rests on WatchEntryBox, which installs this filter only on a line edit and
        // parents it to that box.
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, [box] { SelectAllText(box); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
                EnterToTab(box, key);
                // Returning true swallows the key, so the box itself never sees Enter or the
                // arrows.
                return true;
            }
        }
        return false;
    }
};

} // namespace

void WatchEntryBox(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new EntryKeys(box));
}

bool HasTabStop(const QWidget* control)
{
    // Only the TabFocus bit counts; StrongFocus and WheelFocus include it.
    return control->focusPolicy() & Qt::TabFocus;
}

void SetBoxLocked(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    setBackground(box, locked ? LockedColor : EditableColor);
}

bool EnterToTab(QWidget* control, int qtKey)
{
    if (!control)
        return false;
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Return, Enter and Down become Tab, and Up becomes Shift+Backtab; any other key returns false
    // and sends nothing.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        key = Qt::Key_Tab;
        break;
    case Qt::Key_Up:
        key = Qt::Key_Backtab;
        modifiers = Qt::ShiftModifier;
        break;
    default:
        return false;
    }
    // The same event a Tab press delivers, so the move equals Tab exactly.
    QKeyEvent tab(QEvent::KeyPress, key, modifiers);
    // The event goes to the control itself, whose focus handling moves on as it would for a real
    // key press.
    QCoreApplication::sendEvent(control, &tab);
    return true;
}

bool EnterToTab(QWidget* control, const int* qtKey)
{
    // A null key pointer gives false without touching the control.
    return qtKey && EnterToTab(control, *qtKey);
}

void SelectAllText(QLineEdit* box)
{
    if (box)
        box->setSelection(0, int(box->text().size()));
}

void LockFields(QWidget* window)
{
    // Only name prefixes decide: "txt" locks line edits, "cbo" disables and colours, and "opt" or
    // "chk" only disables; other controls are left alone.
    for (QWidget* control : controls(window)) {
        const QString name = control->objectName();
        if (name.startsWith(u"txt")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                SetBoxLocked(box, true);
        } else if (name.startsWith(u"cbo")) {
            control->setEnabled(false);
            setBackground(control, LockedColor);
        } else if (name.startsWith(u"opt") || name.startsWith(u"chk")) {
            control->setEnabled(false);
        }
    }
}

void SetTxtLockByTabStop(QWidget* window)
{
    for (QWidget* control : controls(window)) {
        if (!control->objectName().startsWith(u"txt"))
            continue;
        if (auto* box = qobject_cast<QLineEdit*>(control))
            SetBoxLocked(box, !HasTabStop(box));
    }
}

void UnlockFields(QWidget* window)
{
    for (QWidget* control : controls(window)) {
        // Unlike LockFields this goes by type, not name: line edits follow their tab stop, and
        // only combo boxes and radio buttons are enabled again.
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            if (qobject_cast<QComboBox*>(box->parentWidget()))
                continue; // the edit field inside a drop-down list
            SetBoxLocked(box, !HasTabStop(box));
        } else if (qobject_cast<QComboBox*>(control)) {
            control->setEnabled(true);
            setBackground(control, EditableColor);
        } else if (qobject_cast<QRadioButton*>(control)) {
            control->setEnabled(true);
        }
    }
}

void ClearFields(QWidget* window)
{
    for (QWidget* control : controls(window)) {
        const QString name = control->objectName();
        if (name.startsWith(u"txt")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->clear();
        } else if (name.startsWith(u"cbo")) {
            if (auto* list = qobject_cast<QComboBox*>(control))
                list->setCurrentIndex(-1);
        }
    }
}

void FlashField(QWidget* control)
{
    if (!control)
        return;
    const QPalette original = control->palette();
    // Two flashes of 200 ms on and 200 ms off, about 800 ms in all, with events processed
    // meanwhile; the original palette is restored, then the field takes the focus.
    for (int i = 0; i < 2; ++i) {
        setBackground(control, FlashColor);
        platform::waitProcessingEvents(200);
        control->setPalette(original);
        platform::waitProcessingEvents(200);
    }
    control->setFocus();
}

void CenterForm(QWidget* window)
{
    placeWindow(window, Placement::Centre);
}

void MoveFormLowerRight(QWidget* window)
{
    placeWindow(window, Placement::LowerRight);
}

void LoadCaptions(QWidget* window)
{
    if (!window)
        return;
    const QString file = ProgramFolder() + u"/Caption.txt"_s;
    // Without Caption.txt in the program folder nothing changes; the section is the window's
    // object name, and frmCaption is the title key.
    if (!QFileInfo(file).isFile())
        return;
    const QString section = window->objectName();
    const QString title = platform::profile::getString(file, section, u"frmCaption"_s, {}, 128);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    for (QWidget* control : controls(window)) {
        const QString name = control->objectName();
        if (!(name.startsWith(u"lbl") || name.startsWith(u"cmd") || name.startsWith(u"fra")))
            continue;
        const QString caption = platform::profile::getString(file, section, captionKey(control), {}, 128);
        // A missing or empty caption leaves the control's current text as it is.
        if (caption.isEmpty())
            continue;
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(caption);
        else if (auto* frame = qobject_cast<QGroupBox*>(control))
            frame->setTitle(caption);
    }
}

void SaveFormPlace(const QString& app, QWidget* window)
{
    if (!window)
        return;
    // For a maximised or minimised window, normalGeometry is its restored place, which is what
    // gets stored; pixels are multiplied by TwipsPerPixel.
    const QRect place = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    const QString section = window->objectName();
    platform::SaveSetting(app, section, u"Left"_s, QString::number(place.x() * TwipsPerPixel));
    platform::SaveSetting(app, section, u"Top"_s, QString::number(place.y() * TwipsPerPixel));
    platform::SaveSetting(app, section, u"Width"_s, QString::number(place.width() * TwipsPerPixel));
    platform::SaveSetting(app, section, u"Height"_s, QString::number(place.height() * TwipsPerPixel));
    // Window states are stored as 1 for minimised, 2 for maximised and 0 otherwise, read back the
    // same way by RestoreFormPlace.
    const int state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    platform::SaveSetting(app, section, u"WindowState"_s, QString::number(state));
}

void RestoreFormPlace(const QString& app, QWidget* window)
{
    if (!window)
        return;
    const Qt::WindowStates noted = window->windowState();
    // Clearing the state first makes setGeometry apply to the normal, unmaximised place.
    if (noted != Qt::WindowNoState)
        window->setWindowState(Qt::WindowNoState);
    const QString section = window->objectName();
    auto read = [&](const QString& key, int current) {
        bool ok = false;
        const int twips = platform::GetSetting(app, section, key).toInt(&ok);
        // A missing or non-numeric value keeps the current coordinate; twips are divided back into
        // pixels with integer division.
        return ok ? twips / TwipsPerPixel : current;
    };
    const QRect place = window->geometry();
    window->setGeometry(read(u"Left"_s, place.x()), read(u"Top"_s, place.y()),
        read(u"Width"_s, place.width()), read(u"Height"_s, place.height()));
    bool ok = false;
    const int state = platform::GetSetting(app, section, u"WindowState"_s).toInt(&ok);
    // Without a saved state, the window gets back the state it had on entry.
    if (!ok)
        window->setWindowState(noted);
    else
        window->setWindowState(state == 1 ? Qt::WindowMinimized
                : state == 2              ? Qt::WindowMaximized
                                          : Qt::WindowNoState);
}

void SetFormParent(QWidget* child, QWidget* container)
{
    if (!child || !container)
        return;
    // Qt::Widget makes the form a child inside the container instead of a window of its own.
    child->setParent(container, Qt::Widget);
}

void EmbedForm(QWidget* child, QWidget* container)
{
    if (!child || !container)
        return;
    QCoreApplication::processEvents();
    SetFormParent(child, container);
    QCoreApplication::processEvents();
    // The form fills the container from its top-left corner, at the container's size of the
    // moment.
    child->setGeometry(0, 0, container->width(), container->height());
    child->show();
}

void CopyFormImage(QWidget* window)
{
    if (!window)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The window is rendered with grab and put on the clipboard as a pixmap, replacing what was
    // cleared.
    clipboard->clear();
    clipboard->setPixmap(window->grab());
}

void MoveListSelection(QListWidget* source, QListWidget* target)
{
    if (!source || !target)
        return;
    // Going backwards keeps the indices still to be visited valid after takeItem; as a result,
    // rows 1 and 3 arrive in the target as 3, then 1.
    for (int i = source->count() - 1; i >= 0; --i) {
        if (!source->item(i)->isSelected())
            continue;
        std::unique_ptr<QListWidgetItem> item(source->takeItem(i));
        // Only the text and the UserRole data move to a fresh item; the taken item is deleted by
        // the unique_ptr.
        auto* moved = new QListWidgetItem(item->text());
        moved->setData(Qt::UserRole, item->data(Qt::UserRole));
        target->addItem(moved);
    }
}
