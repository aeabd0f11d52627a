/*
 * Qt tests of the SQL text helpers. SqlStr, SqlStrClean and SqlStrR build quoted string literals
 * from QVariants, SqlNum reduces loose text or numbers to a plain decimal literal, and FileExists
 * and IsDirectory classify paths. initTestCase builds one temporary tree that the fileTests rows
 * point into: a folder with an inner folder, an empty ZMMSG.MDB file and a dangling symbolic link.
 * The tree is made once for the whole class and removed when m_dir is destroyed with the test
 * object.
 */
#include "util/SqlText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSqlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void quotedForms_data();
    void quotedForms();
    void longCjkTextWithApostrophes();

    void sqlNum_data();
    void sqlNum();

    void fileTests_data();
    void fileTests();

private:
    // This directory lives as long as the test object, and QTemporaryDir deletes it with
    // everything inside on destruction.
    QTemporaryDir m_dir;
};

void TestSqlText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // mkpath creates folder and folder/inner in one call.
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder/inner"_s));
    QFile file(m_dir.filePath(u"folder/ZMMSG.MDB"_s));
    // Opening for writing creates the empty file; the QFile closes it when it goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This makes a link named "dangling" to a name that is never created, for the "dangling link"
    // row.
    QVERIFY(QFile::link(m_dir.filePath(u"missing-target"_s), m_dir.filePath(u"dangling"_s)));
}

void TestSqlText::quotedForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("sqlStr"); // also what SqlStrClean gives
    // SqlStrR trims only trailing blanks; the "blanks both ends" row gives '  abc'.
    QTest::addColumn<QString>("sqlStrR");

    // Apostrophes are doubled, and the trailing blank is trimmed before quoting.
    QTest::newRow("apostrophe, trailing blank") << QVariant(u"O'Neil "_s) << u"'O''Neil'"_s << u"'O''Neil'"_s;
    QTest::newRow("comma and CR LF stay") << QVariant(u"A,B\r\nC"_s) << u"'A,B\r\nC'"_s << u"'A,B\r\nC'"_s;
    QTest::newRow("blanks both ends") << QVariant(u"  abc  "_s) << u"'abc'"_s << u"'  abc'"_s;
    QTest::newRow("only blanks") << QVariant(u"   "_s) << u"''"_s << u"''"_s;
    // Only U+0020 counts as a blank, so tabs and line feeds at either end are kept.
    QTest::newRow("tabs and line feeds are not blanks")
        << QVariant(u"\t x \n"_s) << u"'\t x \n'"_s << u"'\t x \n'"_s;
    // Trimming happens before quoting, so blanks that end up inside the doubled apostrophes stay.
    QTest::newRow("blank inside quotes kept") << QVariant(u" ' a ' "_s) << u"''' a '''"_s << u"' '' a '''"_s;
    QTest::newRow("only apostrophes") << QVariant(u"''"_s) << u"''''''"_s << u"''''''"_s;
    QTest::newRow("empty text") << QVariant(QString()) << u"''"_s << u"''"_s;
    // Invalid and null QVariants give the same empty literal as empty text.
    QTest::newRow("invalid") << QVariant() << u"''"_s << u"''"_s;
    QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::QString)) << u"''"_s << u"''"_s;
    // A NUL is moved out of the literal into char(0), joined on both sides with ||; the trailing
    // blank is still trimmed.
    QTest::newRow("NUL inside") << QVariant(u"a"_s + QChar(0) + u"b "_s) << u"'a' || char(0) || 'b'"_s
                                << u"'a' || char(0) || 'b'"_s;
    // Numbers are quoted as text too.
    QTest::newRow("integer") << QVariant(42) << u"'42'"_s << u"'42'"_s;
    QTest::newRow("double") << QVariant(-1.25) << u"'-1.25'"_s << u"'-1.25'"_s;
    QTest::newRow("CJK") << QVariant(u" 廠商'名稱 "_s) << u"'廠商''名稱'"_s << u"' 廠商''名稱'"_s;
}

void TestSqlText::quotedForms()
{
    QFETCH(QVariant, value);
    QFETCH(QString, sqlStr);
    QFETCH(QString, sqlStrR);

    QCOMPARE(SqlStr(value), sqlStr);
    QCOMPARE(SqlStrClean(value), sqlStr);
    QCOMPARE(SqlStrR(value), sqlStrR);
}

void TestSqlText::longCjkTextWithApostrophes()
{
    // 2000 characters, 400 of them apostrophes.
    const QString text = u"廠商'資料"_s.repeated(400);
    // size() counts UTF-16 units; these characters are each one unit, so 5 per repeat times 400 is
    // 2000.
    QCOMPARE(text.size(), 2000);

    const QString literal = SqlStr(text);
    // Every apostrophe is doubled and the literal is never split, however long it is.
    QCOMPARE(literal, u"'"_s + u"廠商''資料"_s.repeated(400) + u"'"_s);
    QCOMPARE(SqlStrClean(text), literal);
}

void TestSqlText::sqlNum_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // The leading number is read up to the first character that cannot continue it, so "30"
    // followed by a CJK unit gives 30.
    QTest::newRow("unit after number") << QVariant(u"30天"_s) << u"30"_s;
    QTest::newRow("comma stops") << QVariant(u"1,000"_s) << u"1"_s;
    // Text with no digits gives 0.
    QTest::newRow("letters") << QVariant(u"abc"_s) << u"0"_s;
    QTest::newRow("negative fraction") << QVariant(u"-2.5x"_s) << u"-2.5"_s;
    // Both E and D start an exponent: 25D-1 is 2.5. A marker with no digits after it is ignored.
    QTest::newRow("exponent") << QVariant(u"1e3"_s) << u"1000"_s;
    QTest::newRow("D exponent, negative") << QVariant(u"25D-1"_s) << u"2.5"_s;
    QTest::newRow("exponent without digits") << QVariant(u"7e"_s) << u"7"_s;
    // Blanks are skipped anywhere, even between digits, so "12 34" reads as 1234.
    QTest::newRow("blanks anywhere") << QVariant(u"  12 34 x"_s) << u"1234"_s;
    QTest::newRow("tab, line feed skipped") << QVariant(u"\t\n7"_s) << u"7"_s;
    // Tab and line feed are skipped, but CR stops the read before any digit, giving 0.
    QTest::newRow("CR stops") << QVariant(u"\r7"_s) << u"0"_s;
    QTest::newRow("sign, blank, digits") << QVariant(u"- 5"_s) << u"-5"_s;
    // Only one sign is taken; a second sign stops the read.
    QTest::newRow("two signs") << QVariant(u"+-5"_s) << u"0"_s;
    QTest::newRow("leading point") << QVariant(u".5"_s) << u"0.5"_s;
    QTest::newRow("second point stops") << QVariant(u"12.5.3"_s) << u"12.5"_s;
    QTest::newRow("trailing zeros dropped") << QVariant(u"1.500"_s) << u"1.5"_s;
    QTest::newRow("lone point") << QVariant(u"."_s) << u"0"_s;
    QTest::newRow("full-width digits are not digits") << QVariant(u"１２"_s) << u"0"_s;
    QTest::newRow("hex") << QVariant(u"&HFF"_s) << u"255"_s;
    // Up to four hex digits are read as a 16-bit signed value, so FFFF is -1, while a fifth digit
    // keeps the full value 65536.
    QTest::newRow("hex is 16-bit signed") << QVariant(u"&HFFFF"_s) << u"-1"_s;
    QTest::newRow("hex beyond 16 bits") << QVariant(u"&H10000"_s) << u"65536"_s;
    QTest::newRow("octal") << QVariant(u"&O17"_s) << u"15"_s;
    QTest::newRow("empty") << QVariant(QString()) << u"0"_s;
    QTest::newRow("invalid") << QVariant() << u"0"_s;
    QTest::newRow("int") << QVariant(-7) << u"-7"_s;
    QTest::newRow("large int keeps digits")
        << QVariant(qlonglong(9007199254740993LL)) << u"9007199254740993"_s;
    QTest::newRow("whole double") << QVariant(2.0) << u"2"_s;
    // Doubles are written in plain digits, never in exponent form.
    QTest::newRow("large double, no exponent") << QVariant(1e20) << u"100000000000000000000"_s;
    QTest::newRow("small double, no exponent") << QVariant(0.000015) << u"0.000015"_s;
    QTest::newRow("negative zero") << QVariant(u"-0"_s) << u"0"_s;
    // A value beyond double range gives 0.
    QTest::newRow("overflow") << QVariant(u"1e999"_s) << u"0"_s;
}

void TestSqlText::sqlNum()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    QCOMPARE(SqlNum(value), expected);
}

void TestSqlText::fileTests_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isDir");

    QTest::newRow("file") << u"folder/ZMMSG.MDB"_s << true << false;
    // Backslashes are accepted as separators, as are trailing slashes.
    QTest::newRow("file, backslashes") << u"folder\\ZMMSG.MDB"_s << true << false;
    QTest::newRow("folder") << u"folder"_s << false << true;
    QTest::newRow("folder, trailing slash") << u"folder/inner/"_s << false << true;
    QTest::newRow("folder, backslashes") << u"folder\\inner"_s << false << true;
    QTest::newRow("missing") << u"folder/none.txt"_s << false << false;
    // A path that goes through a file is neither a file nor a directory.
    QTest::newRow("below a file") << u"folder/ZMMSG.MDB/x"_s << false << false;
    // A link whose target is missing counts as neither, so the checks follow the link rather than
    // looking at the link itself.
    QTest::newRow("dangling link") << u"dangling"_s << false << false;
    QTest::newRow("empty path") << QString() << false << false;
}

void TestSqlText::fileTests()
{
    QFETCH(QString, relative);
    QFETCH(bool, isFile);
    QFETCH(bool, isDir);

    // An empty path stays empty instead of becoming the temporary directory itself, which would
    // test as a directory.
    const QString path = relative.isEmpty() ? QString() : m_dir.path() + u'/' + relative;
    QCOMPARE(FileExists(path), isFile);
    QCOMPARE(IsDirectory(path), isDir);
}

// This entry point creates a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
