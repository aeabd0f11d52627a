/*
 * Data-driven QtTest checks for the byte-text helpers: each test slot has a _data slot whose rows
 * QtTest feeds in one at a time through QFETCH, and the test compares the helper's result with the
 * row's expected columns. File-name and padding rows name their helper as a string, so one test
 * body serves several helpers, through the nameOps table or a chain of comparisons. Byte inputs
 * are built by encoding readable text to the platform code page with cp, so every double-byte row
 * depends on that code page. The pads and strokeCount tests also check results against the code
 * page's own lengths and codes.
 */
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "util/ByteText.h"
#include "util/FileNames.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Lets rows state double-byte input as readable characters; their start and length columns then
// count encoded bytes, two for each double-byte character, as the double-byte rows of
// byteFields_data assume.
QByteArray cp(const QString& text)
{
    return platform::toCodePage(text);
}

// Maps the op column of fileNames_data to the helper it names; the static table is built on first
// use. QHash::value gives an empty std::function for a name that is not listed, and calling that
// throws std::bad_function_call, so every op used in the rows must appear here.
const QHash<QString, std::function<QString(const QString&)>>& nameOps()
{
    static const QHash<QString, std::function<QString(const QString&)>> ops {
        {u"GetPath"_s, GetPath},
        {u"GetFileName"_s, GetFileName},
        {u"GetFileNameNoExt"_s, GetFileNameNoExt},
        {u"GetFileExt"_s, GetFileExt},
    };
    return ops;
}

} // namespace

// QtTest runs each private slot as a test, and runs a slot ending in _data first to supply the
// rows for the slot of the same name.
class TestByteText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The path is everything before the last slash or backslash, whichever comes later, and the
    // name is what follows it. A separator at index 0 does not split: "/b.txt" has no path, and
    // "\\b.txt" keeps its backslash in the name. A trailing separator gives an empty name and
    // drops only that one separator from the path.
    void fileNames_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path of a drive path") << u"GetPath"_s << u"C:\\A\\b.txt"_s << u"C:\\A"_s;
        QTest::newRow("path of a bare name") << u"GetPath"_s << u"b.txt"_s << QString();
        QTest::newRow("path with slashes") << u"GetPath"_s << u"/usr/share/b.txt"_s << u"/usr/share"_s;
        QTest::newRow("path of a root file") << u"GetPath"_s << u"/b.txt"_s << QString();
        QTest::newRow("path takes the last of mixed separators")
            << u"GetPath"_s << u"a/b\\c.txt"_s << u"a/b"_s;
        QTest::newRow("path of a folder") << u"GetPath"_s << u"C:\\A\\"_s << u"C:\\A"_s;
        QTest::newRow("name of a drive path") << u"GetFileName"_s << u"C:\\A\\b.txt"_s << u"b.txt"_s;
        QTest::newRow("name of a bare name") << u"GetFileName"_s << u"b.txt"_s << u"b.txt"_s;
        QTest::newRow("name when the separator leads") << u"GetFileName"_s << u"\\b.txt"_s << u"\\b.txt"_s;
        QTest::newRow("name with slashes") << u"GetFileName"_s << u"/x/甲乙.dat"_s << u"甲乙.dat"_s;
        QTest::newRow("name of a folder") << u"GetFileName"_s << u"C:\\A\\"_s << QString();
        // The extension is what follows the last dot, and the bare name is what precedes it.
        // "archive.tar.gz" splits as "archive.tar" and "gz", a leading dot makes everything after
        // it the extension, and a final dot or no dot gives an empty extension.
        QTest::newRow("no ext of a name") << u"GetFileNameNoExt"_s << u"b.txt"_s << u"b"_s;
        QTest::newRow("no ext keeps inner dots")
            << u"GetFileNameNoExt"_s << u"archive.tar.gz"_s << u"archive.tar"_s;
        QTest::newRow("no ext without a dot") << u"GetFileNameNoExt"_s << u"README"_s << u"README"_s;
        QTest::newRow("no ext of a dot file") << u"GetFileNameNoExt"_s << u".profile"_s << QString();
        QTest::newRow("ext of a double ext") << u"GetFileExt"_s << u"archive.tar.gz"_s << u"gz"_s;
        QTest::newRow("ext without a dot") << u"GetFileExt"_s << u"README"_s << QString();
        QTest::newRow("ext after a final dot") << u"GetFileExt"_s << u"name."_s << QString();
        QTest::newRow("ext of a dot file") << u"GetFileExt"_s << u".profile"_s << u"profile"_s;
        QTest::newRow("ext of an empty name") << u"GetFileExt"_s << QString() << QString();
    }

    void fileNames()
    {
        QFETCH(QString, op);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(nameOps().value(op)(input), expected);
    }

    void addTrailChar_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("trail");
        QTest::addColumn<QString>("expected");
        // AddTrailChar appends the trail only when the path does not already end in that exact
        // character. An empty path stays empty rather than becoming a lone separator. A different
        // separator at the end does not count, so "/tmp\\" with '/' gains a slash after its
        // backslash.
        QTest::newRow("empty stays empty") << QString() << QChar(u'\\') << QString();
        QTest::newRow("appended") << u"C:\\A"_s << QChar(u'\\') << u"C:\\A\\"_s;
        QTest::newRow("already there") << u"C:\\A\\"_s << QChar(u'\\') << u"C:\\A\\"_s;
        QTest::newRow("other separator is no trail") << u"/tmp\\"_s << QChar(u'/') << u"/tmp\\/"_s;
    }

    void addTrailChar()
    {
        QFETCH(QString, path);
        QFETCH(QChar, trail);
        QFETCH(QString, expected);
        QCOMPARE(AddTrailChar(path, trail), expected);
    }

    void stripQuotes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // StripQuotes drops at most one quote mark, single or double, from each end independently,
        // and the two ends need not match. When stripping would leave nothing, the value comes
        // back unchanged, as the "" and '" rows show. A mark between the stripped ends stays, so
        // "'" becomes '.
        QTest::newRow("double quotes") << u"\"abc\""_s << u"abc"_s;
        QTest::newRow("apostrophe then double quote") << u"'abc\""_s << u"abc"_s;
        QTest::newRow("one character") << u"x"_s << u"x"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("would become empty") << u"\"\""_s << u"\"\""_s;
        QTest::newRow("mixed pair would become empty") << u"'\""_s << u"'\""_s;
        QTest::newRow("leading only") << u"'a"_s << u"a"_s;
        QTest::newRow("trailing only") << u"abc'"_s << u"abc"_s;
        QTest::newRow("one mark per end") << u"\"\"a\"\""_s << u"\"a\""_s;
        QTest::newRow("none") << u"甲乙"_s << u"甲乙"_s;
        QTest::newRow("inner quote kept") << u"\"'\""_s << u"'"_s;
    }

    void stripQuotes()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(StripQuotes(value), expected);
    }

    void byteFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("raw");
        // start is 1-based and length counts bytes. ByteFieldText trims trailing spaces and
        // full-width blanks but keeps tabs and NUL. ByteFieldRaw keeps one column per byte: NUL
        // becomes a space, a full-width blank becomes two, and half of a double-byte character cut
        // at either edge becomes one. For example, bytes 2 to 5 of cp("一二三") hold the second half
        // of 一, all of 二 and the first half of 三, giving "二" and " 二 ". A start below 1 or past
        // the end, or a zero length, gives empty text, and a length that runs past the end is
        // clipped.
        QTest::newRow("inner piece") << QByteArray("ABCDEF") << 2 << 3 << u"BCD"_s << u"BCD"_s;
        QTest::newRow("blanks trimmed") << QByteArray("  AB  ") << 1 << 6 << u"AB"_s << u"  AB  "_s;
        QTest::newRow("full-width blanks") << cp(u"　甲　"_s) << 1 << 6 << u"甲"_s << u"  甲  "_s;
        QTest::newRow("NUL") << QByteArray("A\0B", 3) << 1 << 3 << u"A\0B"_s << u"A B"_s;
        QTest::newRow("tab is no blank") << QByteArray("\tA ") << 1 << 3 << u"\tA"_s << u"\tA "_s;
        QTest::newRow("double-byte field") << cp(u"AB一二C"_s) << 3 << 4 << u"一二"_s << u"一二"_s;
        QTest::newRow("half a character at the end") << cp(u"AB一"_s) << 1 << 3 << u"AB"_s << u"AB "_s;
        QTest::newRow("half a character at the start") << cp(u"一二"_s) << 2 << 3 << u"二"_s << u" 二"_s;
        QTest::newRow("halves at both ends") << cp(u"一二三"_s) << 2 << 4 << u"二"_s << u" 二 "_s;
        QTest::newRow("past the end") << QByteArray("ABC") << 2 << 10 << u"BC"_s << u"BC"_s;
        QTest::newRow("start beyond the end") << QByteArray("ABC") << 4 << 1 << QString() << QString();
        QTest::newRow("start below 1") << QByteArray("ABC") << 0 << 2 << QString() << QString();
        QTest::newRow("zero length") << QByteArray("ABC") << 1 << 0 << QString() << QString();
    }

    void byteFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(QString, raw);
        QCOMPARE(ByteFieldText(bytes, start, length), text);
        QCOMPARE(ByteFieldRaw(bytes, start, length), raw);
    }

    void byteText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // ByteText, unlike ByteFieldText, turns NUL into a space and trims blanks, full-width ones
        // included, from both ends. A buffer holding only NULs therefore trims to empty.
        QTest::newRow("NUL and full-width blank") << cp(u" A\0B　"_s) << u"A B"_s;
        QTest::newRow("Big5") << cp(u"  甲乙 "_s) << u"甲乙"_s;
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("only NULs") << QByteArray(3, '\0') << QString();
    }

    void byteText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ByteText(bytes), expected);
    }

    void pads_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // Widths count code-page bytes, and a double-byte character takes two. All three helpers
        // cut an over-long value by keeping its front bytes, PadLeftB included. A double-byte
        // character that would straddle the width is left out and its byte filled with the pad
        // character: "一二三" in 5 bytes keeps "一二" plus one space, in front for PadLeftB. A
        // character outside the code page counts as one byte, and a width of zero or less gives
        // empty text.
        QTest::newRow("left") << u"PadLeftB"_s << u"12"_s << 5 << u"   12"_s;
        QTest::newRow("zero") << u"PadZeroB"_s << u"12"_s << 5 << u"00012"_s;
        QTest::newRow("right") << u"PadRightB"_s << u"12"_s << 5 << u"12   "_s;
        QTest::newRow("right cuts") << u"PadRightB"_s << u"ABCDEFGH"_s << 5 << u"ABCDE"_s;
        QTest::newRow("left cuts the same end") << u"PadLeftB"_s << u"ABCDEFGH"_s << 5 << u"ABCDE"_s;
        QTest::newRow("exact double-byte fit") << u"PadRightB"_s << u"一二"_s << 4 << u"一二"_s;
        QTest::newRow("double-byte counts two") << u"PadRightB"_s << u"一"_s << 5 << u"一   "_s;
        QTest::newRow("straddling character left out") << u"PadRightB"_s << u"一二三"_s << 5 << u"一二 "_s;
        QTest::newRow("straddling, padded in front") << u"PadLeftB"_s << u"一二三"_s << 5 << u" 一二"_s;
        QTest::newRow("straddling, zeros in front") << u"PadZeroB"_s << u"一二"_s << 3 << u"0一"_s;
        QTest::newRow("only half fits") << u"PadRightB"_s << u"A一"_s << 2 << u"A "_s;
        QTest::newRow("outside Big5 is one byte") << u"PadRightB"_s << u"😀A"_s << 3 << u"😀A "_s;
        QTest::newRow("zero width") << u"PadZeroB"_s << u"12"_s << 0 << QString();
        QTest::newRow("negative width") << u"PadLeftB"_s << u"12"_s << -3 << QString();
    }

    void pads()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        // Any op other than PadLeftB and PadZeroB falls through to PadRightB.
        const QString padded = op == u"PadLeftB"_s ? PadLeftB(value, width)
            : op == u"PadZeroB"_s                  ? PadZeroB(value, width)
                                                   : PadRightB(value, width);
        QCOMPARE(padded, expected);
        // Apart from matching the expected text, the result must measure exactly width bytes in
        // the code page, and a negative width is expected to give zero bytes.
        QCOMPARE(platform::codePageLength(padded), std::max(width, 0));
    }

    void strokeCount_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("strokes");
        // Each pair is a Big5 code and the count StrokeCountOfCode must return for it, with 0 for
        // codes that have none; ranges are probed at both ends and just past them.
        const QList<std::pair<int, int>> rows {
            // Ends of the frequently used block and of some of its ranges.
            {0xA440, 1},
            {0xA441, 1},
            {0xA442, 2},
            {0xA453, 2},
            {0xA454, 3},
            {0xA47E, 3},
            {0xA4A1, 4},
            {0xA4FD, 4},
            {0xA4FE, 5},
            {0xADBC, 10},
            {0xB0AD, 10},
            {0xB0AE, 11},
            {0xC679, 29},
            {0xC67C, 29},
            {0xC67D, 30},
            {0xC67E, 32},
            // A gap of no characters inside a range counts with it; one
            // between two ranges belongs to neither.
            {0xA67F, 6},
            {0xA6A0, 6},
            {0xA47F, 0},
            {0xA4A0, 0},
            // The less frequently used block.
            {0xC940, 2},
            {0xC944, 2},
            {0xC945, 3},
            {0xDCB1, 13},
            {0xE0EF, 13},
            {0xE0F0, 14},
            {0xF9C5, 28},
            {0xF9C6, 33},
            {0xF9C7, 29},
            {0xF9CB, 29},
            {0xF9CC, 30},
            {0xF9CF, 30},
            {0xF9D0, 31},
            {0xF9D1, 32},
            {0xF9D2, 33},
            {0xF9D3, 35},
            {0xF9D4, 36},
            {0xF9D5, 48},
            // The singles.
            {0xA259, 9},
            {0xA25A, 10},
            {0xA25B, 11},
            {0xA25C, 11},
            {0xA25D, 13},
            {0xA25E, 16},
            {0xA25F, 13},
            {0xA260, 8},
            {0xA261, 15},
            {0xC6A1, 13},
            {0xF9D6, 13},
            {0xF9D7, 16},
            {0xF9D8, 13},
            {0xF9D9, 16},
            {0xF9DA, 9},
            {0xF9DB, 12},
            {0xF9DC, 14},
            // Just outside.
            {0xA258, 0},
            {0xA262, 0},
            {0xA43F, 0},
            {0xC67F, 0},
            {0xC6A2, 0},
            {0xC93F, 0},
            {0xF9DD, 0},
            {0x41, 0},
            {0, 0},
        };
        // addRow names each row by its code in hexadecimal, so a failure is reported by the code
        // that caused it.
        for (const auto& [code, strokes] : rows)
            QTest::addRow("%X", code) << code << strokes;
    }

    void strokeCount()
    {
        QFETCH(int, code);
        QFETCH(int, strokes);
        QCOMPARE(StrokeCountOfCode(code), strokes);
        // Where the code is a character of the code page, the text form
        // must agree.
        const QChar c = platform::charFromCode(code);
        // The text check runs only when the code gives a real character that encodes back to the
        // same code. The appended "X" checks that StrokeCount reads only the leading character.
        if (c != QChar::ReplacementCharacter && platform::charCode(c) == code)
            QCOMPARE(StrokeCount(QString(c) + u"X"_s), strokes);
    }

    void strokeCountOfTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("strokes");
        // StrokeCount uses only the first character: "一二" gives the count of 一, while "A一" gives 0
        // because A has none. Empty text and characters outside the code page also give 0.
        QTest::newRow("A440") << u"一二"_s << 1;
        QTest::newRow("ASCII") << u"ABC"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("outside Big5") << u"😀"_s << 0;
        QTest::newRow("single A259") << u"兙"_s << 9;
        QTest::newRow("first character counts") << u"A一"_s << 0;
        QTest::newRow("less frequent block F9D5") << u"龘"_s << 48;
    }

    void strokeCountOfTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, strokes);
        QCOMPARE(StrokeCount(text), strokes);
    }

    void bArrayAppend_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<int>("count"); // -1: none given
        QTest::addColumn<QByteArray>("expected");
        // BArrayAppend adds source after the last byte of dest: all of it when no count is given,
        // otherwise its first count bytes. A count above the source length takes the whole source,
        // and NUL bytes are copied like any others.
        QTest::newRow("into nothing") << QByteArray("abc") << QByteArray() << -1 << QByteArray("abc");
        QTest::newRow("after the last byte")
            << QByteArray("abc") << QByteArray("xy") << -1 << QByteArray("xyabc");
        QTest::newRow("first count bytes")
            << QByteArray("abc") << QByteArray("xy") << 2 << QByteArray("xyab");
        QTest::newRow("count above the source")
            << QByteArray("abc") << QByteArray("xy") << 10 << QByteArray("xyabc");
        QTest::newRow("count zero") << QByteArray("abc") << QByteArray("xy") << 0 << QByteArray("xy");
        QTest::newRow("NUL bytes kept")
            << QByteArray("\0\1", 2) << QByteArray("x") << -1 << QByteArray("x\0\1", 3);
    }

    void bArrayAppend()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, dest);
        QFETCH(int, count);
        QFETCH(QByteArray, expected);
        // A count of -1 selects the overload without a count, and every row expects it to return
        // true.
        QVERIFY(count < 0 ? BArrayAppend(source, dest) : BArrayAppend(source, dest, count));
        QCOMPARE(dest, expected);
    }

    void bArrayMove_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("dest");
        QTest::addColumn<int>("offset"); // -1: none given
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("expected");
        // BArrayMove overwrites dest starting at offset, which is 0 when none is given. It grows
        // dest when source runs past its end and fills any gap before the offset with NUL bytes:
        // "ab" into "12" at 4 gives "12\0\0ab". A null source returns false and leaves dest alone,
        // while an empty but non-null one returns true, so these two rows tell QByteArray() apart
        // from QByteArray("").
        QTest::newRow("over the front")
            << QByteArray("abc") << QByteArray("12345") << -1 << true << QByteArray("abc45");
        QTest::newRow("inside") << QByteArray("abc") << QByteArray("12345") << 1 << true
                                << QByteArray("1abc5");
        QTest::newRow("grows") << QByteArray("abc") << QByteArray("12345") << 3 << true
                               << QByteArray("123abc");
        QTest::newRow("grows past a gap")
            << QByteArray("ab") << QByteArray("12") << 4 << true << QByteArray("12\0\0ab", 6);
        QTest::newRow("into nothing") << QByteArray("ab") << QByteArray() << -1 << true << QByteArray("ab");
        QTest::newRow("source never given bytes")
            << QByteArray() << QByteArray("12") << 0 << false << QByteArray("12");
        QTest::newRow("empty source") << QByteArray("") << QByteArray("12") << 0 << true << QByteArray("12");
    }

    void bArrayMove()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, dest);
        QFETCH(int, offset);
        QFETCH(bool, result);
        QFETCH(QByteArray, expected);
        QCOMPARE(offset < 0 ? BArrayMove(source, dest) : BArrayMove(source, dest, offset), result);
        QCOMPARE(dest, expected);
    }

    // These two leave their errors to the caller.
    void bArrayErrorsPassToCaller()
    {
        QByteArray dest("xy");
        // Runs the call and returns the number of the platform's current error if it throws, or 0
        // if it returns normally.
        const auto errorOf = [](const std::function<void()>& call) {
            try {
                call();
            } catch (...) {
                return platform::currentError().number;
            }
            return 0L;
        };
        // A count or offset of -1 passed explicitly must throw with ErrInvalidCall rather than
        // being read as "none given", unlike the -1 marker in the data rows, which picks the
        // shorter overload.
        QCOMPARE(errorOf([&] { BArrayAppend("abc", dest, -1); }), long(platform::ErrInvalidCall));
        QCOMPARE(errorOf([&] { BArrayMove("abc", dest, -1); }), long(platform::ErrInvalidCall));
        // Neither failed call may have touched dest.
        QCOMPARE(dest, QByteArray("xy"));
    }
};

// Generates a main that runs the test slots without a GUI application; the .moc include supplies
// the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestByteText)
#include "tst_bytetext.moc"
