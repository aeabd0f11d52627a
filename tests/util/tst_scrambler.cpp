/*
 * Data-driven Qt tests that fix the behaviour of the util scrambling and number helpers. They
 * cover IdCkNum's fit check and formatted output, FormatNumber on text and on doubles, Encrypt's
 * per-character key mixing, ScramblePwd's hex form under the settable key, and HexOut's byte
 * order. Each test slot reads one row at a time from its matching _data slot through QFETCH, so a
 * new case is one newRow with a value for every declared column, in column order. The scrambler
 * key is set through a free function and read by ScramblePwd, so it outlives a single test;
 * cleanup puts it back after each test function.
 */
#include "util/NumberFormat.h"
#include "util/Scrambler.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestScrambler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void idCkNum_data();
    void idCkNum();

    void formatNumber_data();
    void formatNumber();
    void formatDouble_data();
    void formatDouble();

    void encryptKnown_data();
    void encryptKnown();
    void encryptProperties_data();
    void encryptProperties();

    void scramblePwd_data();
    void scramblePwd();
    void scramblePwdFollowsKeySetting();

    void hexOut_data();
    void hexOut();
};

void TestScrambler::cleanup()
{
    // QTest calls this after every test function, so each one starts from this key.
    // scramblePwdFollowsKeySetting asserts this key at its start, and the scramblePwd rows expect
    // it.
    SetScramblerKey(u"ZmN0x7"_s);
}

void TestScrambler::idCkNum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    // The rows show 0 when the text fits the format's positions and 1 when it does not or cannot
    // be read.
    QTest::addColumn<int>("result");
    // This is what IdCkNum leaves in its out string, even when it rejects the text. It is empty
    // for stray characters, and it is the text itself for "1.2.3", which FormatNumber leaves
    // unchanged.
    QTest::addColumn<QString>("formatted");

    const QString amount = u"#,##0.00"_s;
    QTest::newRow("fits") << u"1234.5"_s << amount << 0 << u"1,234.50"_s;
    QTest::newRow("three fraction digits") << u"1234.567"_s << amount << 1 << u"1,234.57"_s;
    QTest::newRow("five integer digits") << u"12345"_s << amount << 1 << u"12,345.00"_s;
    // The minus sign uses one of the two # positions, so "-12" needs three and gives 1, while the
    // formatted text still shows all of it.
    QTest::newRow("sign takes a position") << u"-12"_s << u"##"_s << 1 << u"-12"_s;
    QTest::newRow("negative fits") << u"-1"_s << u"##"_s << 0 << u"-1"_s;
    // The plus sign likewise fills the only position and gives 1, but it is dropped from the
    // output.
    QTest::newRow("plus sign") << u"+5"_s << u"0"_s << 1 << u"5"_s;
    QTest::newRow("sign inside") << u"1-2"_s << u"##"_s << 1 << QString();
    QTest::newRow("letter") << u"12a"_s << u"##"_s << 1 << QString();
    QTest::newRow("comma typed") << u"1,234"_s << amount << 1 << QString();
    // Empty text, a lone point and a lone sign are all accepted as zero and formatted as such.
    QTest::newRow("empty text") << QString() << u"0.00"_s << 0 << u"0.00"_s;
    QTest::newRow("lone point") << u"."_s << u"0.00"_s << 0 << u"0.00"_s;
    QTest::newRow("lone sign") << u"-"_s << u"0"_s << 0 << u"0"_s;
    // An empty format rejects even empty text.
    QTest::newRow("empty format") << QString() << QString() << 1 << QString();
    QTest::newRow("blank format") << u"12"_s << u"   "_s << 1 << QString();
    // Both the text and the format are trimmed before the check; only a blank inside the text
    // rejects it (next row).
    QTest::newRow("blanks trimmed") << u"  12 "_s << u" ## "_s << 0 << u"12"_s;
    QTest::newRow("inner blank") << u"1 2"_s << u"###"_s << 1 << QString();
    QTest::newRow("two points: not a number to format") << u"1.2.3"_s << amount << 1 << u"1.2.3"_s;
    // The 1 comes from the third fraction digit, as in "three fraction digits". The formatted text
    // still shows the rounding carry into a fourth integer digit.
    QTest::newRow("rounds up into a new digit") << u"999.995"_s << amount << 1 << u"1,000.00"_s;
    QTest::newRow("grouped integer format") << u"1234"_s << u"#,###"_s << 0 << u"1,234"_s;
    QTest::newRow("fraction only format") << u".5"_s << u".##"_s << 0 << u".5"_s;
    // A format with no digit positions rejects any digit, yet the number is still formatted.
    QTest::newRow("format without positions") << u"5"_s << u","_s << 1 << u"5"_s;
}

void TestScrambler::idCkNum()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(int, result);
    QFETCH(QString, formatted);

    // The out string is seeded with "stale", so the compare proves IdCkNum overwrites it in every
    // row, rejected ones included.
    QString out = u"stale"_s;
    QCOMPARE(IdCkNum(text, format, &out), result);
    QCOMPARE(out, formatted);
    // The second call checks that a null out pointer is accepted and gives the same result.
    QCOMPARE(IdCkNum(text, format, nullptr), result);
}

void TestScrambler::formatNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // The rows show '#' as an optional digit, '0' as a forced digit, ',' as grouping by three and
    // '.' as the decimal point: 1234567.891 gives 1,234,567.89.
    QTest::newRow("amount") << u"1234567.891"_s << u"#,##0.00"_s << u"1,234,567.89"_s;
    QTest::newRow("negative amount") << u"-1234"_s << u"#,##0.00"_s << u"-1,234.00"_s;
    QTest::newRow("zero amount") << u"0"_s << u"#,##0.00"_s << u"0.00"_s;
    QTest::newRow("half up") << u"2.5"_s << u"0"_s << u"3"_s;
    // Halves round away from zero, so -2.5 gives -3 and not -2.
    QTest::newRow("half away from zero") << u"-2.5"_s << u"0"_s << u"-3"_s;
    QTest::newRow("below half") << u"2.49999"_s << u"0"_s << u"2"_s;
    // 9.995 carries through every digit, giving 10.00.
    QTest::newRow("carry through") << u"9.995"_s << u"0.00"_s << u"10.00"_s;
    // -0.001 rounds to zero, and the minus sign is dropped with it.
    QTest::newRow("rounds to zero, no sign") << u"-0.001"_s << u"0.00"_s << u"0.00"_s;
    QTest::newRow("optional fraction digits") << u"1.5"_s << u"0.0#"_s << u"1.5"_s;
    QTest::newRow("optional fraction used") << u"1.25"_s << u"0.0#"_s << u"1.25"_s;
    QTest::newRow("optional fraction rounded") << u"1.256"_s << u"0.0#"_s << u"1.26"_s;
    // With "#.##" the point stays even when no fraction digit is shown, so 1 gives "1.".
    QTest::newRow("no forced digits") << u"1"_s << u"#.##"_s << u"1."_s;
    QTest::newRow("no integer digit") << u"0.5"_s << u"#.##"_s << u".5"_s;
    QTest::newRow("minimum integer digits") << u"7"_s << u"000"_s << u"007"_s;
    // The pattern's digit count is a minimum, not a cap.
    QTest::newRow("more digits than pattern") << u"1234567"_s << u"0"_s << u"1234567"_s;
    QTest::newRow("leading zeros dropped") << u"00012"_s << u"#"_s << u"12"_s;
    QTest::newRow("no grouping") << u"1234567"_s << u"0.0"_s << u"1234567.0"_s;
    QTest::newRow("group of exactly three") << u"123"_s << u"#,##0"_s << u"123"_s;
    QTest::newRow("plus sign") << u"+12"_s << u"0"_s << u"12"_s;
    // Literal text around the digits is kept, and the minus sign goes in front of the '$' prefix.
    QTest::newRow("prefix and suffix") << u"-1234.5"_s << u"$#,##0.0 元"_s << u"-$1,234.5 元"_s;
    // Text that is not a single number comes back unchanged.
    QTest::newRow("not a number") << u"abc"_s << u"0.00"_s << u"abc"_s;
    QTest::newRow("two points") << u"1.2.3"_s << u"0.00"_s << u"1.2.3"_s;
}

void TestScrambler::formatNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);

    QCOMPARE(FormatNumber(number, pattern), expected);
}

void TestScrambler::formatDouble_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Rounding works on the shortest decimal form, so 1.005 rounds up.
    QTest::newRow("1.005") << 1.005 << u"0.00"_s << u"1.01"_s;
    // As a double this sum is slightly above 0.3, but its shortest decimal form still rounds to
    // 0.30.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"0.00"_s << u"0.30"_s;
    // Large doubles are written out in full digits with grouping, never with an exponent.
    QTest::newRow("large") << 1e20 << u"#,##0"_s << u"100,000,000,000,000,000,000"_s;
    QTest::newRow("negative half") << -2.5 << u"0"_s << u"-3"_s;
    // The shortest form of 0.000015 has its 5 at the sixth place, so it rounds up to 0.00002.
    QTest::newRow("small") << 0.000015 << u"0.00000"_s << u"0.00002"_s;
}

void TestScrambler::formatDouble()
{
    QFETCH(double, number);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);

    QCOMPARE(FormatNumber(number, pattern), expected);
}

void TestScrambler::encryptKnown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Each text character is XORed with the key character at the same position: 'A' (0x41) ^ 'B'
    // (0x42) = 0x03.
    QTest::newRow("one character") << u"A"_s << u"B"_s << QString(QChar(0x03));
    // The key repeats over the text: a^a = 0, b^a = 0x62^0x61 = 0x03, c^a = 0x63^0x61 = 0x02.
    QTest::newRow("key repeats") << u"abc"_s << u"a"_s << QString::fromUtf16(u"\0\x03\x02", 3);
    // Extra key characters go unused; the output is always as long as the text.
    QTest::newRow("key longer than text") << u"ab"_s << u"abcdef"_s << QString(2, QChar(0));
    QTest::newRow("CJK against itself") << u"廠商"_s << u"廠商"_s << QString(2, QChar(0));
    // 廠 is 0xBC74; with key code 0x01 it becomes 0xBC75, the next Big5 character.
    QTest::newRow("CJK code stays double-byte") << u"廠"_s << u"\x01"_s << u"彈"_s;
    QTest::newRow("empty text") << QString() << u"key"_s << QString();
    // An empty key gives an empty result, not the text unchanged.
    QTest::newRow("empty key") << u"abc"_s << QString() << QString();
}

void TestScrambler::encryptKnown()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QCOMPARE(Encrypt(text, key), expected);
}

void TestScrambler::encryptProperties_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("password, built-in key") << u"Secret#2016"_s << u"ZmN0x7"_s;
    QTest::newRow("text shorter than key") << u"pw"_s << u"ZmN0x7"_s;
    QTest::newRow("control characters") << u"a\tb\r\n\x01\x7f"_s << u"k1"_s;
    // The "all ASCII" row covers all 128 codes from NUL to 0x7F.
    QTest::newRow("all ASCII") << [] {
        QString all;
        for (char16_t c = 0; c < 0x80; ++c)
            all += QChar(c);
        return all;
    }() << u"Key"_s;
}

void TestScrambler::encryptProperties()
{
    QFETCH(QString, text);
    QFETCH(QString, key);

    const QString scrambled = Encrypt(text, key);
    // Length is kept, the text is changed, a second pass with the same key restores it because XOR
    // undoes itself, and any text used as its own key gives all NULs.
    QCOMPARE(scrambled.size(), text.size());
    QVERIFY(text.isEmpty() || scrambled != text);
    QCOMPARE(Encrypt(scrambled, key), text);
    QCOMPARE(Encrypt(text, text), QString(text.size(), QChar(0)));
}

void TestScrambler::scramblePwd_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");

    // The key XORed with itself gives six zero characters, and each one becomes four hex digits,
    // so the result is 24 zeros.
    QTest::newRow("the key itself") << u"ZmN0x7"_s << u"000000000000000000000000"_s;
    // a^Z=3B b^m=0F c^N=2D d^0=54 e^x=1D f^7=51
    QTest::newRow("abcdef") << u"abcdef"_s << u"3B000F002D0054001D005100"_s;
    // The seventh character meets key position 0 again, so 7 characters give 28 zeros.
    QTest::newRow("key wraps") << u"ZmN0x7Z"_s << QString(28, u'0');
    QTest::newRow("empty") << QString() << QString();
}

void TestScrambler::scramblePwd()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);

    QCOMPARE(ScramblePwd(password), expected);
    // Every password character becomes exactly four hex digits.
    QCOMPARE(ScramblePwd(password).size(), password.size() * 4);
}

void TestScrambler::scramblePwdFollowsKeySetting()
{
    // This starts from the default because cleanup restored it.
    QCOMPARE(ScramblerKey(), u"ZmN0x7"_s);
    // Once the key changes, the roles swap: "abcdef" now scrambles to zeros, and "ZmN0x7" gives
    // the hex that "abcdef" gave under the default key, since XOR is symmetric.
    SetScramblerKey(u"abcdef"_s);
    QCOMPARE(ScramblePwd(u"abcdef"_s), u"000000000000000000000000"_s);
    QCOMPARE(ScramblePwd(u"ZmN0x7"_s), u"3B000F002D0054001D005100"_s);
}

void TestScrambler::hexOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Each UTF-16 unit becomes four uppercase hex digits, low byte first: 'A' is 0x0041, giving
    // "4100".
    QTest::newRow("A") << u"A"_s << u"4100"_s;
    QTest::newRow("two letters") << u"Ab"_s << u"41006200"_s;
    QTest::newRow("NUL") << QString(QChar(0)) << u"0000"_s;
    QTest::newRow("CJK, low byte first") << u"廠"_s << u"E05E"_s;
    // 0xABCD gives "CDAB", which shows both the byte swap and uppercase letters.
    QTest::newRow("high byte with letters") << QString(QChar(0xABCD)) << u"CDAB"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestScrambler::hexOut()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(HexOut(text), expected);
}

// No application object is created, so the functions under test must work without one.
QTEST_APPLESS_MAIN(TestScrambler)
#include "tst_scrambler.moc"
