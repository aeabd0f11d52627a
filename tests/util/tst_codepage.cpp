/*
 * Checks the platform code-page helpers against Big5 text. Whole strings go through toCodePage,
 * fromCodePage and codePageLength, single characters go through charCode and charFromCode, and
 * cutToCodePageBytes trims text to a byte budget. Each data function feeds rows to the slot of the
 * same name, which compares the helpers' output with the row. Characters Big5 cannot hold become
 * one '?' each on the way out, and bad bytes become the replacement character on the way in. A
 * last test walks every double-byte code to confirm the table inverts.
 */
#include "platform/CodePage.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCodePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void unmappable_data();
    void unmappable();
    void invalidBytes_data();
    void invalidBytes();
    void cutToBytes_data();
    void cutToBytes();
    void charCodes_data();
    void charCodes();
    void charFromCodeRejects_data();
    void charFromCodeRejects();
    void charCodeInvertsEveryDoubleByteCode();
};

void TestCodePage::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // An empty string maps to an empty byte array both ways, with a length of 0.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << u"Supp No. 123"_s << QByteArray("Supp No. 123");
    QTest::newRow("window title") << u"廠商基本資料檔"_s
                                  << QByteArray::fromHex("bc74b0d3b0f2a5bbb8eaaec6c0c9");
    QTest::newRow("connect failed") << u"連線失敗!"_s << QByteArray::fromHex("b373bd75a5a2b1d121");
    // Six characters make seven bytes: ASCII and control characters stay single bytes, and only 廠
    // takes two.
    QTest::newRow("mixed, control chars") << u"A廠\r\nB\t"_s << QByteArray::fromHex("41bc740d0a4209");
    QTest::newRow("full-width blank, euro") << u"\u3000€"_s << QByteArray::fromHex("a140a3e1");
}

void TestCodePage::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(platform::toCodePage(text), bytes);
    QCOMPARE(platform::fromCodePage(bytes), text);
    // codePageLength must count exactly the bytes toCodePage writes: "連線失敗!" counts 4 × 2 + 1 = 9.
    QCOMPARE(platform::codePageLength(text), bytes.size());
}

void TestCodePage::unmappable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // One '?' per character: a surrogate pair is one.
    QTest::newRow("emoji") << u"a😀b"_s << QByteArray("a?b");
    QTest::newRow("CJK extension B") << u"𠀀"_s << QByteArray("?");
    QTest::newRow("extension B amid Big5") << u"廠𠀀商"_s << QByteArray::fromHex("bc743fb0d3");
    QTest::newRow("hangul") << u"한"_s << QByteArray("?");
    QTest::newRow("latin accent amid CJK") << u"廠é商"_s << QByteArray::fromHex("bc743fb0d3");
    // A surrogate half with no partner also becomes one '?', whether it starts the string or ends
    // it.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u"x"_s << QByteArray("?x");
    QTest::newRow("lone low surrogate at end") << u"x"_s + QChar(0xDE00) << QByteArray("x?");
}

void TestCodePage::unmappable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // Only the outgoing direction is checked, since the '?' bytes cannot decode back to the
    // characters they replaced.
    QCOMPARE(platform::toCodePage(text), bytes);
    QCOMPARE(platform::codePageLength(text), bytes.size());
}

void TestCodePage::invalidBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QChar bad = QChar::ReplacementCharacter;
    // A lead byte without a valid trail byte decodes to one replacement character, and the next
    // byte is read afresh, so the line feed in the next row survives.
    QTest::newRow("lead byte cut off at end") << QByteArray::fromHex("41a4") << u"A"_s + bad;
    QTest::newRow("lead byte before line feed") << QByteArray::fromHex("a40a41") << bad + u"\nA"_s;
    QTest::newRow("byte starting nothing") << QByteArray::fromHex("ff41") << bad + u"A"_s;
    QTest::newRow("only a lead byte") << QByteArray::fromHex("bc") << QString(bad);
    // After a bad byte, decoding stays in step, so the following pair still gives 廠.
    QTest::newRow("valid after invalid") << QByteArray::fromHex("ffbc74") << bad + u"廠"_s;
}

void TestCodePage::invalidBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(platform::fromCodePage(bytes), text);
}

void TestCodePage::cutToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");

    const QString cjk64 = u"廠"_s.repeated(64);
    // 64 double-byte characters take 128 bytes. With 127 allowed, 63 characters (126 bytes) fit,
    // and the 64th would overrun, so it is dropped whole rather than half written.
    QTest::newRow("127 bytes, CJK only: stops before the split character")
        << cjk64 << 127 << u"廠"_s.repeated(63);
    // 1 + 63 × 2 = 127, an exact fit.
    QTest::newRow("127 bytes, ASCII first: exact fit")
        << u"A"_s + cjk64 << 127 << u"A"_s + u"廠"_s.repeated(63);
    QTest::newRow("fits whole") << u"連線失敗!"_s << 9 << u"連線失敗!"_s;
    QTest::newRow("one byte short") << u"連線失敗!"_s << 8 << u"連線失敗"_s;
    // 連 uses bytes 1–2 and 線 would need bytes 3–4, so a limit of 3 keeps only 連.
    QTest::newRow("middle of second character") << u"連線失敗!"_s << 3 << u"連"_s;
    QTest::newRow("zero") << u"abc"_s << 0 << QString();
    QTest::newRow("negative") << u"abc"_s << -1 << QString();
    // The pair encodes as one '?'. With a limit of 1 the cut stops before the pair instead of
    // keeping its high half, and with a limit of 2 "a😀" fits.
    QTest::newRow("emoji pair is not split") << u"a😀"_s << 1 << u"a"_s;
    QTest::newRow("emoji pair counts one byte") << u"a😀b"_s << 2 << u"a😀"_s;
}

void TestCodePage::cutToBytes()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);

    const QString cut = platform::cutToCodePageBytes(text, maxBytes);
    QCOMPARE(cut, expected);
    // Whatever comes back must encode within the limit, which counts as 0 when negative.
    QVERIFY(platform::codePageLength(cut) <= qMax(maxBytes, 0));
}

void TestCodePage::charCodes_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<int>("code");

    QTest::newRow("NUL") << QChar(0) << 0;
    QTest::newRow("A") << QChar(u'A') << 0x41;
    QTest::newRow("DEL") << QChar(0x7F) << 0x7F;
    QTest::newRow("CJK") << QChar(u'廠') << 0xBC74;
    QTest::newRow("full-width blank") << QChar(0x3000) << 0xA140;
    QTest::newRow("euro") << QChar(u'€') << 0xA3E1;
}

void TestCodePage::charCodes()
{
    QFETCH(QChar, ch);
    QFETCH(int, code);

    // charCode gives the unsigned code, 0xBC74 for 廠. The negative form checked below is then
    // 0xBC74 − 0x10000 = −17292.
    QCOMPARE(platform::charCode(ch), code);
    QCOMPARE(platform::charFromCode(code), ch);
    if (code > 0x7FFF) // the signed 16-bit form names the same character
        QCOMPARE(platform::charFromCode(code - 0x10000), ch);
}

void TestCodePage::charFromCodeRejects_data()
{
    QTest::addColumn<int>("code");

    QTest::newRow("lone lead byte") << 0xBC;
    QTest::newRow("lead byte with invalid trail") << 0xA40A;
    QTest::newRow("two ASCII bytes") << 0x4142;
    QTest::newRow("never a lead byte") << 0xFF41;
}

void TestCodePage::charFromCodeRejects()
{
    QFETCH(int, code);

    // Codes that don't name one character yield the replacement character.
    QCOMPARE(platform::charFromCode(code), QChar(QChar::ReplacementCharacter));
}

void TestCodePage::charCodeInvertsEveryDoubleByteCode()
{
    // Big5 has a few characters under two codes (0xA2CC and 0xA451 are both
    // 十), so the check is that the code given back names the same character.
    int characters = 0;
    // Leads 0xA1 to 0xF9 and trails 0x40 to 0xFE make 89 × 191 = 16,999 codes. Those that decode
    // to the replacement character are skipped and not counted.
    for (int lead = 0xA1; lead <= 0xF9; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QChar ch = platform::charFromCode((lead << 8) | trail);
            if (ch == QChar::ReplacementCharacter)
                continue;
            ++characters;
            const int code = platform::charCode(ch);
            // A code below 0x100 would mean the character encodes as a single byte, which no
            // character reached through a double-byte code may do.
            if (code < 0x100 || platform::charFromCode(code) != ch)
                QFAIL(qPrintable(u"U+%1 gives code %2"_s.arg(ch.unicode(), 4, 16).arg(code, 4, 16)));
        }
    }
    // Big5 holds some 13,000 characters; far fewer means the table is missing.
    QVERIFY2(characters > 13000, qPrintable(QString::number(characters)));
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
