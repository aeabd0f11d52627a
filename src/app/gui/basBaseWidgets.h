#pragma once

#include <QString>
#include <Qt>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The common module's operations on widgets, and OpenDocument, which needs
// the desktop services of the GUI library.

// Completes the text typed into an editable drop-down list from its items:
// the key (a code-page character code, as platform::charCode gives it) is
// taken into the text in place of the selection, the code is set to 0 so the
// key is swallowed, and the first item beginning with the text is chosen,
// the completed rest selected behind the cursor. Codes of 32 and less are
// left alone.
void CBOMatch(QComboBox& box, int& keyAscii, Qt::CaseSensitivity mode);
// Runs CBOMatch on every key pressed in the box's line edit.
void InstallCBOMatch(QComboBox& box, Qt::CaseSensitivity mode);

// Empties the list and adds the name of every plain file of the folder, in
// the order the file system lists them; a missing folder leaves it empty.
void ListFiles(QListWidget& list, const QString& folder);

// TxtLoadFile and TxtSaveFile of app/basBase.h on a text box; the multi-line
// box shows CR LF line breaks as its own and saves them as CR LF again.
bool TxtLoadFile(const QString& path, QPlainTextEdit& box);
bool TxtLoadFile(const QString& path, QLineEdit& box);
bool TxtSaveFile(const QString& path, const QPlainTextEdit& box);
bool TxtSaveFile(const QString& path, const QLineEdit& box);

// Asks the desktop to open the file with its associated program. False when
// the file does not exist or the desktop refused.
bool OpenDocument(const QString& path);
