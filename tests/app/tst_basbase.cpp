/*
 * Tests basBase's line reading and writing, whole-file load and save, waiting, emptying files, hex
 * dumps and byte copying. Files live in one temporary folder kept for the whole case, so tests
 * that reuse a name write or remove it first. Each failing call is given one scripted Ok answer,
 * and verifyReported then checks that exactly one box and one error-file entry name the operation.
 * init resets the globals and deletes the error file, so those entry counts start from zero in
 * every test.
 */
#include "app/basBase.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "util/ProgramRecords.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using platform::MsgAnswer;

using ByteLines = QList<QByteArray>;

class TestBasBase : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase; init resets the globals it fills before each test.
    testenv::Environment m_env;
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An unopenable file reads as empty, so a missing error file counts as holding no entries.
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // True only when the file was truncated and every byte was written.
    static bool writeAll(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    // The one report a failing operation makes: its box and its entry in
    // the error file, both under the operation's name.
    static void verifyReported(
        const platform::ScriptedInteraction& ui, const QString& name, const QString& detail = {})
    {
        // The box must start with the header line ending in CR LF; the error file is decoded from
        // the code page and must hold that header exactly once.
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(
            ui.boxes[0].text.startsWith(u"處理程序: ("_s + name + u")\r\n"_s), qPrintable(ui.boxes[0].text));
        QVERIFY2(ui.boxes[0].text.contains(detail), qPrintable(ui.boxes[0].text));
        const QString errors = platform::fromCodePage(readAll(gGlobal.ErrFile));
        QCOMPARE(errors.count(u"處理程序: ("_s + name + u")"_s), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_env.setUp({.strictScripts = true}));
    }

    void init()
    {
        // Globals are reset before the error file is removed, so the path removed is the one this
        // test's reports will use.
        m_env.resetGlobals();
        QFile::remove(gGlobal.ErrFile);
    }

    // Only CR LF ends a line, a lone CR or a NUL becomes a space, a lone LF stays data, a last
    // line without a break is still returned, and bytes are passed on undecoded.
    void readLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ByteLines>("lines");
        QTest::newRow("CR LF lines") << QByteArray("a\r\nbc\r\n") << ByteLines {"a", "bc"};
        QTest::newRow("no final line break") << QByteArray("a\r\nbc") << ByteLines {"a", "bc"};
        QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb\r\n") << ByteLines {"a", "", "b"};
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n") << ByteLines {"", ""};
        QTest::newRow("empty file") << QByteArray() << ByteLines {};
        QTest::newRow("CR alone is a blank") << QByteArray("a\rb\r\n") << ByteLines {"a b"};
        QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << ByteLines {"a ", "b"};
        QTest::newRow("CR at the end") << QByteArray("a\r") << ByteLines {"a "};
        QTest::newRow("LF alone is data") << QByteArray("a\nb\r\n") << ByteLines {"a\nb"};
        // The length is given because the literal holds NULs; the trailing NUL alone forms the
        // second line, read as " ".
        QTest::newRow("NUL is a blank") << QByteArray("a\0b\r\n\0", 6) << ByteLines {"a b", " "};
        QTest::newRow("binary bytes")
            << QByteArray("\xff\x80\x1a\x7f\r\n\x01") << ByteLines {"\xff\x80\x1a\x7f", "\x01"};
        QTest::newRow("Big5") << platform::toCodePage(u"甲乙\r\n丙"_s)
                              << ByteLines {"\xa5\xd2\xa4\x41", "\xa4\xfe"};
        // A 100,000-byte line must come back whole, not split into pieces.
        QTest::newRow("100,000 bytes")
            << QByteArray(100000, 'x') + "\r\ny" << ByteLines {QByteArray(100000, 'x'), "y"};
    }

    void readLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(ByteLines, lines);
        const QString file = path(u"lines.txt"_s);
        QVERIFY(writeAll(file, content));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        ByteLines read;
        // Starting from "stale" shows that ReadLine clears the buffer when it finds no more lines.
        QByteArray line = "stale";
        while (ReadLine(in, line))
            read.append(line);
        QCOMPARE(read, lines);
        QCOMPARE(line, QByteArray());
        QVERIFY(!ReadLine(in, line)); // and stays at the end
    }

    void readLineOfAClosedFile()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QFile in(path(u"never-opened.txt"_s));
        QByteArray line = "stale";
        // A QFile that was never opened fails at once, clears the line and reports "Bad file name
        // or number".
        QVERIFY(!ReadLine(in, line));
        QCOMPARE(line, QByteArray());
        verifyReported(ui, u"ReadLine"_s, u"Bad file name or number"_s);
    }

    // What WriteStrCode writes, ReadLine reads back: line by line, empty
    // lines and double-byte texts included.
    void writeThenRead_data()
    {
        QTest::addColumn<ByteLines>("lines");
        QTest::newRow("plain") << ByteLines {"abc", "de"};
        QTest::newRow("empty lines kept") << ByteLines {"", "a", "", ""};
        QTest::newRow("Big5 with backslash trail bytes")
            << ByteLines {platform::toCodePage(u"許功蓋"_s), platform::toCodePage(u"　"_s)};
    }

    void writeThenRead()
    {
        QFETCH(ByteLines, lines);
        const QString file = path(u"written.txt"_s);
        // WriteStrCode appends, and rows share this name, so the file is removed before each row.
        QFile::remove(file);
        for (const QByteArray& line : lines)
            QVERIFY(WriteStrCode(line, file));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        ByteLines read;
        QByteArray line;
        while (ReadLine(in, line))
            read.append(line);
        QCOMPARE(read, lines);
    }

    void writeStrCodeAppends()
    {
        const QString file = path(u"append.txt"_s);
        QVERIFY(writeAll(file, "old\r\n"));
        QVERIFY(WriteStrCode(platform::toCodePage(u"甲"_s), file));
        QVERIFY(WriteStrCode("b", file));
        // Each call appends its bytes and a CR LF after whatever the file already holds.
        QCOMPARE(readAll(file), QByteArray("old\r\n\xa5\xd2\r\nb\r\n"));
    }

    void writeStrCodeIntoAMissingFolder()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        const QString file = path(u"no-such-folder/out.txt"_s);
        // The folder is not created; the report names the path that failed.
        QVERIFY(!WriteStrCode("abc", file));
        QVERIFY(!QFile::exists(file));
        verifyReported(ui, u"basBase_WriteStrCode"_s, u"no-such-folder"_s);
    }

    // A write the disk refuses is a failure, not a success.
    void writeStrCodeOnAFullDisk()
    {
        // /dev/full accepts the open but refuses every write, so it stands for a full disk;
        // systems without it skip the test.
        if (!QFileInfo(u"/dev/full"_s).isWritable())
            QSKIP("no /dev/full on this system");
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QVERIFY(!WriteStrCode("abc", u"/dev/full"_s));
        verifyReported(ui, u"basBase_WriteStrCode"_s, u"Device I/O error"_s);
    }

    void txtLoadFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        // The file is decoded from the code page; a lead byte with no trail byte becomes U+FFFD,
        // and an empty file yields an empty text.
        QTest::newRow("Big5 lines") << QByteArray("\xa5\xd2\r\n\xa4\x41") << u"甲\r\n乙"_s;
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("broken double-byte") << QByteArray("A\xa5") << u"A\uFFFD"_s;
    }

    void txtLoadFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        const QString file = path(u"load.txt"_s);
        QVERIFY(writeAll(file, content));
        QString loaded = u"before"_s;
        // The text starts as "before" to show it is replaced, even with an empty one.
        QVERIFY(TxtLoadFile(file, loaded));
        QCOMPARE(loaded, text);
    }

    void txtLoadFileFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        QTest::newRow("missing") << u"missing.txt"_s << u"File not found"_s;
        QTest::newRow("a folder") << u"folder"_s << u"Path/File access error"_s;
    }

    void txtLoadFileFails()
    {
        QFETCH(QString, name);
        QFETCH(QString, detail);
        // The "a folder" row needs this folder; mkpath also succeeds when it already exists from
        // an earlier row.
        QVERIFY(QDir(m_dir.path()).mkpath(u"folder"_s));
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QString text = u"before"_s;
        QVERIFY(!TxtLoadFile(path(name), text));
        // On failure the caller's text is left as it was.
        QCOMPARE(text, u"before"_s);
        verifyReported(ui, u"TxtLoadFile"_s, detail);
    }

    void txtSaveFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("content");
        // The saved text always ends with CR LF, so an empty text writes just "\r\n".
        QTest::newRow("Big5 lines") << u"甲\r\nA"_s << QByteArray("\xa5\xd2\r\nA\r\n");
        QTest::newRow("empty text") << QString() << QByteArray("\r\n");
    }

    void txtSaveFile()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, content);
        const QString file = path(u"save.txt"_s);
        QVERIFY(writeAll(file, QByteArray(1000, 'z'))); // replaced, not overwritten in place
        QVERIFY(TxtSaveFile(file, text));
        QCOMPARE(readAll(file), content);
    }

    void txtSaveFileRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        // A character the code page lacks is refused; the report quotes it with its position
        // counted from one.
        QTest::newRow("character outside Big5") << u"save.txt"_s << u"甲😀乙"_s << u"\"😀\" at position 2"_s;
        QTest::newRow("missing folder")
            << u"no-such-folder/save.txt"_s << u"A"_s << u"Path/File access error"_s;
    }

    void txtSaveFileRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        const QString file = path(name);
        // writeAll fails where the folder is missing, so that row expects no file afterwards, and
        // the other row expects "kept" untouched.
        const bool existed = writeAll(file, "kept");
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok};
        QVERIFY(!TxtSaveFile(file, text));
        verifyReported(ui, u"TxtSaveFile"_s, detail);
        QCOMPARE(QFile::exists(file), existed);
        if (existed)
            QCOMPARE(readAll(file), QByteArray("kept"));
    }

    // Only the lower bound is checked: a loaded machine may sleep longer.
    void waitSecondsSleepsTheWholeMilliseconds()
    {
        QElapsedTimer clock;
        clock.start();
        // 0.2509 seconds holds 250 whole milliseconds, so at least 250 ms must have passed.
        WaitSeconds(0.2509);
        QVERIFY(clock.elapsed() >= 250);
        WaitSeconds(-3); // nothing to wait
    }

    void emptyFile()
    {
        platform::ScriptedInteraction ui; // no box expected: errors are ignored
        const QString full = path(u"full.txt"_s);
        QVERIFY(writeAll(full, "content"));
        // An existing file is cut to zero bytes, a missing one is created, and a missing folder is
        // neither created nor reported.
        EmptyFile(full);
        QVERIFY(QFile::exists(full));
        QCOMPARE(QFileInfo(full).size(), 0);
        const QString fresh = path(u"fresh.txt"_s);
        QFile::remove(fresh);
        EmptyFile(fresh);
        QVERIFY(QFile::exists(fresh));
        EmptyFile(path(u"no-such-folder/x.txt"_s));
        QVERIFY(!QFile::exists(path(u"no-such-folder"_s)));
        QVERIFY(ui.boxes.isEmpty());
    }

    void hexDump_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("perLine"); // 0: the default
        QTest::addColumn<QString>("dump");
        // Ten bytes go on a line by default; each line starts with "." and each byte is two
        // upper-case hex digits and a space, lines are joined by CR LF with none at the end.
        QTest::newRow("two lines") << QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\xff", 12) << 0
                                   << u".00 01 02 03 04 05 06 07 08 09 \r\n.0A FF "_s;
        QTest::newRow("exact lines") << QByteArray("\x01\x02\x03\x04") << 2 << u".01 02 \r\n.03 04 "_s;
        QTest::newRow("one per line") << QByteArray("ab") << 1 << u".61 \r\n.62 "_s;
        QTest::newRow("empty") << QByteArray() << 0 << QString();
    }

    void hexDump()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, perLine);
        QFETCH(QString, dump);
        QCOMPARE(perLine == 0 ? HexDumpA(bytes) : HexDumpA(bytes, perLine), dump);
    }

    void hexDumpOfTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dump");
        // Each UTF-16 unit gives two bytes, low byte first, so six characters fill twelve bytes
        // over two lines, and a surrogate pair gives four.
        QTest::newRow("six characters") << u"abcdef"_s << u".61 00 62 00 63 00 64 00 65 00 \r\n.66 00 "_s;
        QTest::newRow("CJK low byte first") << u"一"_s << u".00 4E "_s;
        QTest::newRow("surrogate pair") << u"😀"_s << u".3D D8 00 DE "_s;
    }

    void hexDumpOfTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, dump);
        QCOMPARE(HexDump(text), dump);
    }

    void hexDumpWithoutBytesPerLine()
    {
        platform::ScriptedInteraction ui;
        ui.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        // A bytes-per-line of 0 or -1 yields an empty dump and "Invalid procedure call"; boxes and
        // error file are cleared between the two, so each check counts only its own report.
        QCOMPARE(HexDumpA("ab", 0), QString());
        verifyReported(ui, u"HexDumpA"_s, u"Invalid procedure call"_s);
        ui.boxes.clear();
        QFile::remove(gGlobal.ErrFile);
        QCOMPARE(HexDump(u"ab"_s, -1), QString());
        verifyReported(ui, u"HexDump"_s, u"Invalid procedure call"_s);
    }

    void bArrayCopy_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<int>("count"); // -2: none given
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("expected");
        // The first count bytes of the source, or all of it, overwrite the start of the
        // destination and the rest is kept; a source longer than the destination, or a count
        // negative or above the source size, fails and changes nothing.
        QTest::newRow("whole source")
            << QByteArray("ab") << QByteArray("12345") << -2 << true << QByteArray("ab345");
        QTest::newRow("first count") << QByteArray("ab") << QByteArray("12345") << 1 << true
                                     << QByteArray("a2345");
        QTest::newRow("count zero") << QByteArray("ab") << QByteArray("12") << 0 << true << QByteArray("12");
        QTest::newRow("same length") << QByteArray("ab") << QByteArray("12") << -2 << true
                                     << QByteArray("ab");
        QTest::newRow("destination too short")
            << QByteArray("abc") << QByteArray("12") << -2 << false << QByteArray("12");
        QTest::newRow("count above the source")
            << QByteArray("ab") << QByteArray("12345") << 3 << false << QByteArray("12345");
        QTest::newRow("negative count")
            << QByteArray("ab") << QByteArray("12345") << -1 << false << QByteArray("12345");
    }

    void bArrayCopy()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, dest);
        QFETCH(int, count);
        QFETCH(bool, result);
        QFETCH(QByteArray, expected);
        platform::ScriptedInteraction ui;
        // Only failing rows get an answer; succeeding rows must show no box at all.
        if (!result)
            ui.answers = {MsgAnswer::Ok};
        QCOMPARE(count == -2 ? BArrayCopy(source, dest) : BArrayCopy(source, dest, count), result);
        QCOMPARE(dest, expected);
        if (!result)
            verifyReported(ui, u"BArrayCopy"_s, u"Subscript out of range"_s);
        else
            QVERIFY(ui.boxes.isEmpty());
    }
};

// Runs without a GUI application; message boxes are recorded by ScriptedInteraction instead of
// being shown.
QTEST_GUILESS_MAIN(TestBasBase)
#include "tst_basbase.moc"
