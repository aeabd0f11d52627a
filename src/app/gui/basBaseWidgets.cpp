/*
 * Widget helpers: type-ahead completion for editable combo boxes, listing a folder's files,
 * loading and saving text boxes through the string overloads, and opening a file with the desktop.
 * CBOMatchFilter passes each single-character key press on a combo's line edit to CBOMatch.
 * CBOMatch edits the text itself and zeroes the code so that the event is swallowed.
 */
#include "app/gui/basBaseWidgets.h"

#include "app/ErrorReport.h"
#include "app/basBase.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "util/FileNames.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Owned by the combo box, so it is deleted with it, and installed on the box's line edit.
class CBOMatchFilter final : public QObject
{
public:
    CBOMatchFilter(QComboBox& box, Qt::CaseSensitivity mode)
        : QObject(&box)
        , m_box(box)
        , m_mode(mode)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() != 1)
            return false;
        int code = platform::charCode(text.front());
        CBOMatch(m_box, code, m_mode);
        // Codes of 32 and less come back unchanged, so those keys reach the line edit as usual.
        return code == 0;
    }

private:
    QComboBox& m_box;
    Qt::CaseSensitivity m_mode;
};

} // namespace

void CBOMatch(QComboBox& box, int& keyAscii, Qt::CaseSensitivity mode)
{
    Reported(u"basBase_CBOMatch"_s, [&] {
        if (keyAscii <= 32)
            return;
        QLineEdit* edit = box.lineEdit();
        if (!edit)
            platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
        const QString current = edit->text();
        // Without a selection the key is inserted at the cursor, replacing nothing. E.g. text
        // "Abcd" with "cd" selected and key x: start 2, length 2, typed "Abx".
        const qsizetype selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const qsizetype selLength = edit->selectedText().size();
        const QString typed
            = current.left(selStart) + platform::charFromCode(keyAscii) + current.mid(selStart + selLength);
        keyAscii = 0;

        int found = -1;
        // The first item in list order that begins with the typed text wins.
        for (int i = 0; i < box.count() && found < 0; ++i) {
            if (box.itemText(i).startsWith(typed, mode))
                found = i;
        }
        if (found >= 0) {
            box.setCurrentIndex(found);
            // The index may have been current already while the text differed.
            box.setEditText(box.itemText(found));
        } else {
            box.setEditText(typed);
        }

        // The cursor stays after the typed text; the completed rest is
        // selected behind it, so the next key replaces it.
        const int cursor = int(selStart) + 1;
        // E.g. typed "Abx" completed to the item "Abxyz": cursor 3, end 5, so setSelection(5, -2)
        // selects "yz" and leaves the cursor at 3.
        const int end = int(edit->text().size());
        if (end > cursor)
            edit->setSelection(end, cursor - end);
        else
            edit->setCursorPosition(end);
    });
}

void InstallCBOMatch(QComboBox& box, Qt::CaseSensitivity mode)
{
    if (QLineEdit* edit = box.lineEdit())
        edit->installEventFilter(new CBOMatchFilter(box, mode));
}

void ListFiles(QListWidget& list, const QString& folder)
{
    list.clear();
    const QDir dir(AddTrailChar(folder, u'/'));
    // Without QDir::Hidden, hidden files are left out of the list.
    list.addItems(dir.entryList(QDir::Files, QDir::Unsorted));
}

bool TxtLoadFile(const QString& path, QPlainTextEdit& box)
{
    QString text;
    if (!TxtLoadFile(path, text))
        return false;
    box.setPlainText(text.replace(u"\r\n"_s, u"\n"_s));
    return true;
}

bool TxtLoadFile(const QString& path, QLineEdit& box)
{
    QString text;
    if (!TxtLoadFile(path, text))
        return false;
    box.setText(text);
    return true;
}

bool TxtSaveFile(const QString& path, const QPlainTextEdit& box)
{
    return TxtSaveFile(path, box.toPlainText().replace(u"\n"_s, u"\r\n"_s));
}

bool TxtSaveFile(const QString& path, const QLineEdit& box)
{
    return TxtSaveFile(path, box.text());
}

bool OpenDocument(const QString& path)
{
    const QFileInfo file(path);
    // The desktop starts its opener detached and answers yes for any name.
    if (!file.exists())
        return false;
    // The absolute path keeps the URL independent of the working directory.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
