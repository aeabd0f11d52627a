#pragma once

#include "platform/Twips.h"

#include <QColor>
#include <QString>

class QLineEdit;
class QListWidget;
class QWidget;

// Entry-field behaviour shared by every window: Enter and the arrow keys move
// between fields, fields select their text on focus, and a window's fields
// lock, unlock and clear together with colours that tell whether they can be
// typed in. Control kinds are known by their name prefix (txt, cbo, opt, chk,
// lbl, cmd, fra); a text box without tab stop (focus policy without
// Qt::TabFocus) is display-only.

inline const QColor EditableColor {255, 255, 192};
inline const QColor LockedColor {224, 224, 224};
inline const QColor FlashColor {255, 0, 0};

using platform::TwipsPerPixel;

// Enter/Return and Down act as Tab, Up as Shift+Tab; true when the key moved
// the focus.
bool EnterToTab(QWidget* control, int qtKey);
// The same, for callers that hold the key code in a variable.
bool EnterToTab(QWidget* control, const int* qtKey);
void SelectAllText(QLineEdit* box);
// The keys and focus every entry box shares: its whole text is selected when
// it gets the focus, Enter and Down move on, Up moves back, and the Enter
// character itself types nothing.
void WatchEntryBox(QLineEdit* box);
void LockFields(QWidget* window);
void UnlockFields(QWidget* window);
void SetTxtLockByTabStop(QWidget* window);
void ClearFields(QWidget* window);
void FlashField(QWidget* control);
void CenterForm(QWidget* window);
void MoveFormLowerRight(QWidget* window);
void LoadCaptions(QWidget* window);
void SaveFormPlace(const QString& app, QWidget* window);
// Shows a window inside a container control, filling it.
void EmbedForm(QWidget* child, QWidget* container);
// Makes a window a child of a container control.
void SetFormParent(QWidget* child, QWidget* container);
// Puts the window's picture on the clipboard.
void CopyFormImage(QWidget* window);
// Moves the selected items (text and data) from one list to the other.
void MoveListSelection(QListWidget* source, QListWidget* target);
void RestoreFormPlace(const QString& app, QWidget* window);

// Sets a box's background and read-only state in one go.
void SetBoxLocked(QLineEdit* box, bool locked);
bool HasTabStop(const QWidget* control);
