/*
 * Tests InitGlobal and the helpers around it: file paths derived from the suite tree,
 * parameter-file values loaded into gGlobal, ReadIni and WriteIni, the amount format flag, user
 * and station names, start-up deletion of oversized log files, the scrambler key, registry values,
 * the ChkDevHost check and SetIDRun. For each test, init builds a fresh SuiteTree and resets
 * gGlobal to a default-constructed GlobalSettings, so every test begins without a parameter file.
 * Parsing cases compare the resulting fields and expect no message box.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/PrivateProfile.h"
#include "platform/UserSettings.h"
#include "util/Scrambler.h"

#include <QFile>

using namespace Qt::StringLiterals;

class TestGlobal : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Kept behind a pointer so init can replace the whole tree for each test.
    std::unique_ptr<testenv::SuiteTree> m_tree;

    // Truncates, so the new content fully replaces any earlier file. A failed QVERIFY leaves only
    // this helper, not the calling test.
    void writeParam(const QByteArray& content)
    {
        QFile file(m_tree->paramFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp()); }

    void init()
    {
        m_tree = std::make_unique<testenv::SuiteTree>();
        gGlobal = GlobalSettings();
    }

    void pathsFollowTheSuiteTree()
    {
        // By default the parameter file is in the dat folder and both log files are in the log
        // folder.
        InitGlobal();
        QCOMPARE(gGlobal.ParamFile, m_tree->dat + u"/ZMPARAM.INI"_s);
        QCOMPARE(gGlobal.LogFile, m_tree->log + u"/MQ724.LOG"_s);
        QCOMPARE(gGlobal.ErrFile, m_tree->log + u"/MQ724.ERR"_s);
        // With a file name and a folder given, the parameter file and the error file both go to
        // that folder.
        InitGlobal(u"OTHER.INI"_s, m_tree->root);
        QCOMPARE(gGlobal.ParamFile, m_tree->root + u"/OTHER.INI"_s);
        QCOMPARE(gGlobal.ErrFile, m_tree->root + u"/MQ724.ERR"_s);
    }

    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("custName");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("dateSep");

        // Without a file, Calendar and DateSep take their defaults and CustName stays empty.
        QTest::newRow("missing file") << QByteArray() << QString() << u"YYYY/MM/DD"_s << u"/"_s;
        // Section and key names match in any case, blanks around "=" are dropped, and UTF-8 text
        // is read.
        QTest::newRow("utf-8, any case")
            << QByteArray("[param]\r\ncustname = 洛馬實業\r\nCALENDAR=CC/MM/DD\r\nDateSep=-\r\n")
            << u"洛馬實業"_s << u"CC/MM/DD"_s << u"-"_s;
        // A file in the code page is also read correctly.
        QTest::newRow("code page file") << platform::toCodePage(u"[PARAM]\r\nCustName=廠商\r\n"_s)
                                        << u"廠商"_s << u"YYYY/MM/DD"_s << u"/"_s;
        // An empty value counts as missing, so the defaults apply.
        QTest::newRow("empty calendar")
            << QByteArray("[PARAM]\nCalendar=\nDateSep=\n") << QString() << u"YYYY/MM/DD"_s << u"/"_s;
        // Surrounding double quotes are removed, and commas inside them are kept.
        QTest::newRow("value with commas and quotes")
            << QByteArray("[PARAM]\nCustName=\"A, B & C\"\n") << u"A, B & C"_s << u"YYYY/MM/DD"_s << u"/"_s;
        // The length is given explicitly because the data contains a NUL byte. Unparseable content
        // yields only defaults.
        QTest::newRow("garbled") << QByteArray("\x00\xff[PARAM\n=\n[[]]\nCustName\n\x01\x02", 22) << QString()
                                 << u"YYYY/MM/DD"_s << u"/"_s;
        // A key counts only in the PARAM section, and a different key there is ignored.
        QTest::newRow("key in another section") << QByteArray("[OTHER]\nCustName=x\n[PARAM]\nCorpName=y\n")
                                                << QString() << u"YYYY/MM/DD"_s << u"/"_s;
    }

    void settingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, custName);
        QFETCH(QString, calendar);
        QFETCH(QString, dateSep);
        if (!content.isNull())
            writeParam(content);
        platform::ScriptedInteraction ui;
        InitGlobal();
        QCOMPARE(gGlobal.CustName, custName);
        QCOMPARE(gGlobal.Calendar, calendar);
        QCOMPARE(gGlobal.DateSep, dateSep);
        QCOMPARE(gGlobal.DateQuote, u"'"_s);
        QVERIFY(ui.boxes.isEmpty());
    }

    void readIniCutsAt127Bytes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // ASCII characters take one byte each, so 200 are cut to 127.
        QTest::newRow("200 ascii") << QString(200, u'a') << QString(127, u'a');
        // 63 double-byte characters take 126 bytes; the 64th would not fit.
        QTest::newRow("cjk") << QString(100, u'廠') << QString(63, u'廠');
        QTest::newRow("short") << u"abc"_s << u"abc"_s;
    }

    void readIniCutsAt127Bytes()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        WriteIni(m_tree->paramFile(), u"PARAM"_s, u"CustName"_s, value);
        QCOMPARE(ReadIni(m_tree->paramFile(), u"param"_s, u"custname"_s), expected);
        // A missing key or a missing file reads as an empty string.
        QCOMPARE(ReadIni(m_tree->paramFile(), u"PARAM"_s, u"Missing"_s), QString());
        QCOMPARE(ReadIni(m_tree->root + u"/none.ini"_s, u"PARAM"_s, u"CustName"_s), QString());
    }

    // Whatever the file held before, a value written is the value read back,
    // and a second write finds the same line.
    void writtenValueReadsBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("bom, then code page bytes")
            << (QByteArray("\xEF\xBB\xBF") + platform::toCodePage(u"[PARAM]\r\nCustName=廠商\r\n"_s));
        QTest::newRow("two boms, then invalid bytes") << QByteArray::fromHex(
            "efbbbfefbbbf5b504152414d5d656e6461720d0dffffffffffffffff616c656e6461720d0d0100"
            "6461720d0d01640d720d0d340a");
        // As the code page "\xBF]" is one character; once the stray last
        // byte is written back as "?" the file reads as UTF-8, where the
        // line is a section of its own.
        QTest::newRow("code page bytes that read as utf-8 once rewritten")
            << QByteArray("[PARAM]\r\n[X\xEF\xBB\xBF]\x93\r\n");
    }

    void writtenValueReadsBack()
    {
        QFETCH(QByteArray, content);
        writeParam(content);
        const QString file = m_tree->paramFile();
        // Two different values are written, so the second must find and replace the line the first
        // wrote.
        for (const QString& value : {u"CC/MM/DD"_s, u"YY/MM/DD"_s}) {
            QVERIFY(platform::profile::writeString(file, u"PARAM"_s, u"Calendar"_s, value));
            QCOMPARE(platform::profile::getString(file, u"PARAM"_s, u"Calendar"_s), value);
        }
    }

    void writeIniKeepsOtherLines()
    {
        writeParam("[PARAM]\r\nCustName=A\r\n; note\r\n[OTHER]\r\nX=1\r\n");
        // The key matches regardless of case, yet the line keeps its original spelling, as the
        // expected bytes show.
        WriteIni(m_tree->paramFile(), u"param"_s, u"CUSTNAME"_s, u"B"_s);
        WriteIni(m_tree->paramFile(), u"PARAM"_s, u"DateSep"_s, u"-"_s);
        WriteIni(m_tree->paramFile(), u"NEW"_s, u"K"_s, u"v"_s);
        QFile file(m_tree->paramFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A new key is added after the last line of its section, after the comment; a new section
        // is appended at the end, all with CRLF.
        QCOMPARE(file.readAll(),
            QByteArray("[PARAM]\r\nCustName=B\r\n; note\r\nDateSep=-\r\n[OTHER]\r\nX=1\r\n[NEW]\r\nK=v\r\n"));
    }

    void amountFormatFollowsFlag_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("format");
        // Only an exact uppercase "Y" drops the decimals.
        QTest::newRow("missing") << QString() << u"#,##0.00"_s;
        QTest::newRow("N") << u"N"_s << u"#,##0.00"_s;
        QTest::newRow("Y") << u"Y"_s << u"#,##0"_s;
        QTest::newRow("lower y") << u"y"_s << u"#,##0.00"_s;
    }

    void amountFormatFollowsFlag()
    {
        QFETCH(QString, flag);
        QFETCH(QString, format);
        // A null flag deletes the setting, so the missing case is truly missing.
        if (flag.isNull())
            platform::DeleteSetting(u"EXE"_s, u"MQ724"_s, u"ckHidAmt"_s);
        else
            platform::SaveSetting(u"EXE"_s, u"MQ724"_s, u"ckHidAmt"_s, flag);
        InitGlobal();
        QCOMPARE(gGlobal.AmtFmt, format);
    }

    void workstationNames()
    {
        InitGlobal();
        QVERIFY(!gUser.Station.isEmpty());
        // UserID is the user name cut to at most 20 characters.
        QCOMPARE(gUser.UserID, GetWinUserName().left(20));
        QVERIFY(gUser.UserID.size() <= 20);
    }

    void oldLogFilesGoAtStart()
    {
        // The error file is one byte over the limit and the log file is exactly at it, so
        // InitGlobal removes only the first.
        QFile big(m_tree->log + u"/MQ724.ERR"_s);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(102401, 'x'));
        big.close();
        QFile small(m_tree->log + u"/MQ724.LOG"_s);
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write(QByteArray(102400, 'x'));
        small.close();
        InitGlobal();
        QVERIFY(!QFile::exists(m_tree->log + u"/MQ724.ERR"_s));
        QVERIFY(QFile::exists(m_tree->log + u"/MQ724.LOG"_s));
    }

    void scramblerKeyIsASetting()
    {
        InitGlobal();
        const QString builtIn = ScramblerKey();
        // Only the length of the built-in key is checked, not its value.
        QCOMPARE(builtIn.size(), 6);
        WriteIni(m_tree->paramFile(), u"PARAM"_s, u"PwdKey"_s, u"k3y!"_s);
        InitGlobal();
        QCOMPARE(ScramblerKey(), u"k3y!"_s);
        // An empty setting falls back to the built-in key.
        WriteIni(m_tree->paramFile(), u"PARAM"_s, u"PwdKey"_s, QString());
        InitGlobal();
        QCOMPARE(ScramblerKey(), builtIn);
    }

    void registryValues()
    {
        using platform::RegRoot;
        const QString key = u"Software\\ZM\\MQ724"_s;
        // Saving fails while the key does not exist; RegSaveValue does not create it.
        QVERIFY(!RegSaveValue(RegRoot::CurrentUser, key, u"Count"_s, 5)); // key missing
        QVERIFY(platform::registry::createKey(RegRoot::CurrentUser, key));
        QVERIFY(RegSaveValue(RegRoot::CurrentUser, key, u"Count"_s, 5));
        QVERIFY(RegSaveValue(RegRoot::CurrentUser, key, u"Name"_s, u"廠商"_s));
        QVERIFY(RegSaveValue(RegRoot::CurrentUser, key, u"Raw"_s, QByteArray("\x01\x00\xff", 3)));
        // Key path and value name are looked up regardless of case.
        QCOMPARE(
            platform::registry::value(RegRoot::CurrentUser, u"software\\zm\\mq724"_s, u"count"_s).toInt(), 5);
        QCOMPARE(platform::registry::value(RegRoot::CurrentUser, key, u"Raw"_s).toByteArray(),
            QByteArray("\x01\x00\xff", 3));
        // A floating-point value throws AppError with number 1001 and the stated description.
        try {
            RegSaveValue(RegRoot::CurrentUser, key, u"Rate"_s, 1.5);
            QFAIL("a floating-point value must raise");
        } catch (const platform::AppError& e) {
            QCOMPARE(e.number, 1001L);
            QCOMPARE(e.description, u"Unsupported value type"_s);
        }
        QVERIFY(RegRemoveValue(RegRoot::CurrentUser, key, u"Name"_s));
        // Removing a value that is already gone returns false.
        QVERIFY(!RegRemoveValue(RegRoot::CurrentUser, key, u"Name"_s));
    }

    void devHostOnlyWithAHostName_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("expected");
        // An empty host name gives false whatever the module path.
        QTest::newRow("default build") << u"/x/VB6.EXE"_s << QString() << false;
        // The match ignores case and the folder part of the module path.
        QTest::newRow("host matches") << u"C:\\VS\\vb6.exe"_s << u"VB6.EXE"_s << true;
        QTest::newRow("program itself") << u"/suite/EXE/MQ724"_s << u"VB6.EXE"_s << false;
    }

    void devHostOnlyWithAHostName()
    {
        QFETCH(QString, module);
        QFETCH(QString, host);
        QFETCH(bool, expected);
        QCOMPARE(ChkDevHost(module, host), expected);
    }

    // With no arguments the default build reports no development host.
    void defaultBuildHasNoDevHost() { QVERIFY(!ChkDevHost()); }

    void setIdRunHandsOver()
    {
        gUser.UserID = u"ZMSA"_s;
        gUser.GrpID = u"ADMIN"_s;
        gUser.MenuCntStr = u"Provider=SQLite;Data Source=/x/menu.db"_s;
        // SetIDRun stores the user, group and menu connection string in the SYS/ZM settings and
        // starts the command line.
        QVERIFY(SetIDRun(u"/bin/true --flag"_s));
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s), u"ZMSA"_s);
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s), u"ADMIN"_s);
        QCOMPARE(platform::GetSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s), gUser.MenuCntStr);
        platform::ScriptedInteraction ui;
        // A program that cannot start returns false and shows one box naming SetIDRun.
        QVERIFY(!SetIDRun(u"/no/such/program"_s));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.contains(u"(SetIDRun)"_s));
    }
};

QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_global.moc"
