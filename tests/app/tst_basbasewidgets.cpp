/*
 * Exercises the combo-box completion, folder listing, text-box load and save, and document-opening
 * helpers on real Qt widgets. The environment is set up once with strictScripts. Before each test,
 * init resets the globals, deletes the error file and clears the recorded URLs, so every case
 * starts with an empty error log. File URLs are routed through QDesktopServices to UrlRecorder, so
 * opening a document records its URL and launches nothing. Failure cases run under a
 * ScriptedInteraction, which answers each message box from its answers list and records the boxes
 * in boxes.
 */
#include "app/gui/basBaseWidgets.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::MsgAnswer;

// Stands in for the desktop: records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to openUrl, in arrival order; init clears it so each test compares only its
    // own requests.
    QList<QUrl> opened;
public Q_SLOTS:
    // Must stay a slot named openUrl, because setUrlHandler invokes it by that name; a rename
    // silently breaks the routing.
    void openUrl(const QUrl& url) { opened.append(url); }
};

class TestBasBaseWidgets : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    QTemporaryDir m_dir;
    UrlRecorder m_desktop;

    // The order matters: case-insensitively "a" reaches "Apple" at 0 first, while case-sensitively
    // it skips to "apricot" at 1. The two CJK items share their first character, so the last rows
    // can switch between them.
    const QStringList m_items {u"Apple"_s, u"apricot"_s, u"Banana"_s, u"香蕉"_s, u"香瓜"_s};

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool writeAll(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // Succeeds only if the file opened and every byte was written. Truncate drops any older,
        // longer content.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // An unreadable file yields an empty array, so the comparison fails instead of the test
        // aborting.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void fillCombo(QComboBox& box) const
    {
        box.setEditable(true);
        box.addItems(m_items);
        // Editable with no current item, so the edit text starts empty at index -1 until a match
        // selects a row.
        box.setCurrentIndex(-1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_env.setUp({.strictScripts = true}));
        // Only the file scheme is redirected. cleanupTestCase unsets it before m_desktop is
        // destroyed with the test object.
        QDesktopServices::setUrlHandler(u"file"_s, &m_desktop, "openUrl");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }

    void init()
    {
        m_env.resetGlobals();
        // Removing ErrFile makes any error-log check see only the entries written by this test.
        QFile::remove(gGlobal.ErrFile);
        m_desktop.opened.clear();
    }

    void cboMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("index"); // -2: not checked
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        // Case-sensitive "a" skips "Apple" and completes to "apricot" at 1. The typed "a" stays
        // before the cursor at 1, and the rest "pricot" is selected.
        QTest::newRow("first letter, exact case")
            << QString() << 0 << 0 << u"a"_s << true << u"apricot"_s << 1 << u"pricot"_s << 1;
        QTest::newRow("first letter, any case")
            << QString() << 0 << 0 << u"a"_s << false << u"Apple"_s << 0 << u"pple"_s << 1;
        // "pple" (start 1, length 4) is selected, and typing "p" replaces it to give "Ap". That
        // still matches "Apple", so "ple" is selected again, with the cursor at 2.
        QTest::newRow("replaces the completed rest")
            << u"Apple"_s << 1 << 4 << u"p"_s << true << u"Apple"_s << 0 << u"ple"_s << 2;
        // "ple" is replaced by "r", giving "Apr". Case-insensitively this matches "apricot", whose
        // own spelling replaces the typed text: cursor 3, "icot" selected.
        QTest::newRow("moves to the next item")
            << u"Apple"_s << 2 << 3 << u"r"_s << false << u"apricot"_s << 1 << u"icot"_s << 3;
        // Inserting "a" at 1 in "Bnana" gives "Banana". That whole text is the match, so the
        // characters after the cursor take part in it.
        QTest::newRow("text after the cursor counts")
            << u"Bnana"_s << 1 << 0 << u"a"_s << true << u"Banana"_s << 2 << u"nana"_s << 2;
        // "Apx" matches nothing, so the text stays as typed with the cursor after the key and
        // nothing selected.
        QTest::newRow("no item matches")
            << u"Ap"_s << 2 << 0 << u"x"_s << false << u"Apx"_s << -2 << QString() << 3;
        // With case sensitivity "b" does not match "Banana", so only the typed key remains.
        QTest::newRow("case decides no match")
            << QString() << 0 << 0 << u"b"_s << true << u"b"_s << -2 << QString() << 1;
        // A single double-byte character counts as one position: cursor 1, and "蕉" selected.
        QTest::newRow("double-byte key")
            << QString() << 0 << 0 << u"香"_s << true << u"香蕉"_s << 3 << u"蕉"_s << 1;
        // The typed "瓜" replaces the selected "蕉" and finishes "香瓜" exactly, so nothing is left to
        // select.
        QTest::newRow("double-byte completes fully")
            << u"香蕉"_s << 1 << 1 << u"瓜"_s << true << u"香瓜"_s << 4 << QString() << 2;
    }

    void cboMatch()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, key);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, result);
        QFETCH(int, index);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        QComboBox box;
        fillCombo(box);
        box.setEditText(text);
        // A zero length means no selection, so only the cursor is placed.
        if (selLength > 0)
            box.lineEdit()->setSelection(selStart, selLength);
        else
            box.lineEdit()->setCursorPosition(selStart);
        // CBOMatch takes the key code by reference; row 131 expects 0 back for a key it consumed.
        int code = platform::charCode(key.front());
        CBOMatch(box, code, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        QCOMPARE(code, 0);
        QCOMPARE(box.currentText(), result);
        if (index != -2)
            QCOMPARE(box.currentIndex(), index);
        QCOMPARE(box.lineEdit()->selectedText(), selected);
        QCOMPARE(box.lineEdit()->cursorPosition(), cursor);
    }

    void cboMatchLeavesControlKeys_data()
    {
        QTest::addColumn<int>("code");
        // Space, backspace and enter must come back unchanged and leave "Ap" uncompleted.
        QTest::newRow("blank") << 32;
        QTest::newRow("backspace") << 8;
        QTest::newRow("enter") << 13;
    }

    void cboMatchLeavesControlKeys()
    {
        QFETCH(int, code);
        QComboBox box;
        fillCombo(box);
        box.setEditText(u"Ap"_s);
        int key = code;
        CBOMatch(box, key, Qt::CaseInsensitive);
        QCOMPARE(key, code);
        QCOMPARE(box.currentText(), u"Ap"_s);
    }

    // The combo is not editable, so CBOMatch goes down its error path. The script answers the one
    // box, and the key code is returned unchanged.
    void cboMatchOnAFixedList()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QComboBox box;
        box.addItems(m_items);
        int code = 'a';
        CBOMatch(box, code, Qt::CaseInsensitive);
        QCOMPARE(code, int('a'));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (basBase_CBOMatch)"_s));
        // The error file is written in the code page, so it is decoded before the handler name is
        // searched for.
        QVERIFY(platform::fromCodePage(readAll(gGlobal.ErrFile)).contains(u"(basBase_CBOMatch)"_s));
    }

    // Keys typed into the box: each one completes, and none reaches the
    // line edit on its own.
    void cboMatchWhileTyping()
    {
        QComboBox box;
        fillCombo(box);
        // InstallCBOMatch hooks the combo's key handling, so real key events go through
        // completion. Keys are sent only once the window is exposed.
        InstallCBOMatch(box, Qt::CaseInsensitive);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClicks(box.lineEdit(), u"ap"_s);
        QCOMPARE(box.currentText(), u"Apple"_s);
        QCOMPARE(box.lineEdit()->selectedText(), u"ple"_s);
        QTest::keyClick(box.lineEdit(), Qt::Key_R);
        QCOMPARE(box.currentText(), u"apricot"_s);
        QCOMPARE(box.lineEdit()->selectedText(), u"icot"_s);
        QTest::keyClick(box.lineEdit(), Qt::Key_Backspace); // left to the line edit
        QCOMPARE(box.currentText(), u"apr"_s);
    }

    void listFiles()
    {
        const QString folder = path(u"list"_s);
        QVERIFY(QDir().mkpath(folder + u"/sub"_s));
        // The hidden file and the file inside sub must not appear in the list.
        for (const QString& name : {u"a.txt"_s, u"甲.dat"_s, u".hidden"_s, u"sub/inner.txt"_s})
            QVERIFY(writeAll(folder + u'/' + name, "x"));
        QListWidget list;
        // The folder is tried with and without a trailing slash. Adding "old" first checks that
        // ListFiles clears the list before filling it.
        for (const QString& given : {folder, QString(folder + u'/')}) {
            list.addItem(u"old"_s);
            ListFiles(list, given);
            QStringList names;
            for (int i = 0; i < list.count(); ++i)
                names.append(list.item(i)->text());
            // Sorted, because only the set of names is asserted, not the listing order.
            names.sort();
            QCOMPARE(names, (QStringList {u"a.txt"_s, u"甲.dat"_s}));
        }
        // A missing folder still clears the list and adds nothing.
        ListFiles(list, path(u"no-such-folder"_s));
        QCOMPARE(list.count(), 0);
    }

    void textBoxes()
    {
        const QString file = path(u"box.txt"_s);
        QVERIFY(writeAll(file, "\xa5\xd2\r\n\xa4\x41"));
        QPlainTextEdit memo;
        QVERIFY(TxtLoadFile(file, memo));
        // Loading decodes the code page and turns CRLF into the editor's single line break.
        QCOMPARE(memo.toPlainText(), u"甲\n乙"_s);
        QVERIFY(TxtSaveFile(file, memo));
        // Saving writes CRLF line ends and adds one after the last line too, so the file grows by
        // a CRLF.
        QCOMPARE(readAll(file), QByteArray("\xa5\xd2\r\n\xa4\x41\r\n"));

        QLineEdit line;
        line.setText(u"丙A"_s);
        QVERIFY(TxtSaveFile(file, line));
        QCOMPARE(readAll(file),
            QByteArray("\xa4\xfe"
                       "A\r\n"));
        line.clear();
        QVERIFY(TxtLoadFile(file, line));
        // A line edit is loaded verbatim, so the CRLF written by TxtSaveFile stays in its text.
        QCOMPARE(line.text(), u"丙A\r\n"_s);
    }

    void textBoxKeptOnFailure()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QPlainTextEdit memo;
        memo.setPlainText(u"typed"_s);
        // A failed load returns false, keeps what was typed, and shows one box named after
        // TxtLoadFile.
        QVERIFY(!TxtLoadFile(path(u"missing.txt"_s), memo));
        QCOMPARE(memo.toPlainText(), u"typed"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (TxtLoadFile)"_s));
    }

    void openDocument()
    {
        // A space and CJK characters in the name check that the path is turned into a proper file
        // URL.
        const QString file = path(u"報表 1.pdf"_s);
        QVERIFY(writeAll(file, "%PDF"));
        QVERIFY(OpenDocument(file));
        QCOMPARE(m_desktop.opened, (QList<QUrl> {QUrl::fromLocalFile(file)}));

        // A relative name is the file in the working folder.
        const QString before = QDir::currentPath();
        // The working folder is restored before any check, so a failing QVERIFY cannot leave it
        // changed for later tests.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const bool relative = OpenDocument(u"報表 1.pdf"_s);
        QDir::setCurrent(before);
        QVERIFY(relative);
        QCOMPARE(m_desktop.opened.size(), 2);
        QCOMPARE(m_desktop.opened[1], QUrl::fromLocalFile(file));

        // A missing file returns false and sends nothing to the desktop handler.
        QVERIFY(!OpenDocument(path(u"missing.pdf"_s)));
        QCOMPARE(m_desktop.opened.size(), 2);
    }
};

QTEST_MAIN(TestBasBaseWidgets)
#include "tst_basbasewidgets.moc"
