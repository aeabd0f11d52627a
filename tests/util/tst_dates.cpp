/*
 * Exercises the date helpers that read stored values, show them under the configured calendar, and
 * turn typed text back into the stored YYYY/MM/DD form. Several helpers read gGlobal.Calendar and
 * gGlobal.DateSep, so those rows set both before calling. init and cleanup copy the whole settings
 * object out and back so that no test leaves its calendar behind. ROC years count 1912 as year 1,
 * so the AD year minus 1911 gives the ROC year: 2016 is 105 and 2009 is 98.
 */
#include "util/DateFormats.h"
#include "util/ProgramRecords.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readAsDate_data();
    void readAsDate();

    void dbDateDisp_data();
    void dbDateDisp();

    void dbDateSave_data();
    void dbDateSave();

    void dateAddSep_data();
    void dateAddSep();

    void typedDateThroughSeparatorsAndSave_data();
    void typedDateThroughSeparatorsAndSave();

    void rocTexts_data();
    void rocTexts();
    void rocTextsDefaultToToday();

    void cWeekDay_data();
    void cWeekDay();

    void rocDateToAD_data();
    void rocDateToAD();

private:
    // Settings as they stood before the test, put back by cleanup.
    GlobalSettings m_saved;
};

void TestDates::init()
{
    m_saved = gGlobal;
}

void TestDates::cleanup()
{
    gGlobal = m_saved;
}

void TestDates::readAsDate_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDateTime>("expected"); // invalid: not a date

    // A date read without a time comes back at midnight.
    const QDateTime july13(QDate(2016, 7, 13), QTime(0, 0));
    QTest::newRow("slashes") << QVariant(u"2016/07/13"_s) << july13;
    QTest::newRow("dashes, one-digit month and day")
        << QVariant(u"2016-7-3"_s) << QDateTime(QDate(2016, 7, 3), QTime(0, 0));
    QTest::newRow("stored form with time")
        << QVariant(u"2016/07/13 10:20:30"_s) << QDateTime(QDate(2016, 7, 13), QTime(10, 20, 30));
    QTest::newRow("time without seconds")
        << QVariant(u"2016/07/13 9:05"_s) << QDateTime(QDate(2016, 7, 13), QTime(9, 5));
    QTest::newRow("ISO with fraction")
        << QVariant(u"2016-07-13T10:20:30.5"_s) << QDateTime(QDate(2016, 7, 13), QTime(10, 20, 30, 500));
    // Spaces around the text are trimmed, but a leading tab (row further down) makes the text
    // unreadable.
    QTest::newRow("blanks around") << QVariant(u" 2016/07/13 "_s) << july13;
    QTest::newRow("leap day") << QVariant(u"2016/02/29"_s) << QDateTime(QDate(2016, 2, 29), QTime(0, 0));
    QTest::newRow("QDate") << QVariant(QDate(2016, 7, 13)) << july13;
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2016, 7, 13), QTime(23, 59)))
                               << QDateTime(QDate(2016, 7, 13), QTime(23, 59));

    // From here on every row must yield no value: impossible dates, out-of-range fields, a
    // two-digit year, mixed separators, bare digits, trailing text, and a number that is not text.
    QTest::newRow("Feb 30") << QVariant(u"2016/02/30"_s) << QDateTime();
    QTest::newRow("Feb 29, no leap year") << QVariant(u"2015/02/29"_s) << QDateTime();
    QTest::newRow("month 13") << QVariant(u"2016/13/01"_s) << QDateTime();
    QTest::newRow("hour 25") << QVariant(u"2016/07/13 25:00"_s) << QDateTime();
    QTest::newRow("two-digit year") << QVariant(u"16/07/13"_s) << QDateTime();
    QTest::newRow("mixed separators") << QVariant(u"2016/07-13"_s) << QDateTime();
    QTest::newRow("digits only") << QVariant(u"20160713"_s) << QDateTime();
    QTest::newRow("trailing text") << QVariant(u"2016/07/13x"_s) << QDateTime();
    QTest::newRow("tab before") << QVariant(u"\t2016/07/13"_s) << QDateTime();
    QTest::newRow("letters") << QVariant(u"abc"_s) << QDateTime();
    QTest::newRow("empty") << QVariant(QString()) << QDateTime();
    QTest::newRow("null") << QVariant() << QDateTime();
    // A variant typed as QDate but holding no value counts as null, like an untyped one.
    QTest::newRow("typed null date") << QVariant(QMetaType(QMetaType::QDate)) << QDateTime();
    QTest::newRow("number") << QVariant(20160713) << QDateTime();
}

void TestDates::readAsDate()
{
    QFETCH(QVariant, value);
    QFETCH(QDateTime, expected);

    const std::optional<QDateTime> read = ReadAsDate(value);
    // An invalid expected value stands for "no result", so presence is compared first, and the
    // dates are compared only when one was read.
    QCOMPARE(read.has_value(), expected.isValid());
    if (read)
        QCOMPARE(*read, expected);
}

void TestDates::dbDateDisp_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("dateSep");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format"); // empty: Calendar
    QTest::addColumn<QString>("expected");

    const QVariant july13(QDate(2016, 7, 13));
    const QVariant march5(QDate(2009, 3, 5));
    const QString ymd = u"YYYY/MM/DD"_s;

    // Null, empty or unreadable input, including an impossible date like Feb 30, shows as an empty
    // string.
    QTest::newRow("null") << ymd << u"/"_s << QVariant() << QString() << QString();
    QTest::newRow("empty text") << ymd << u"/"_s << QVariant(QString()) << QString() << QString();
    QTest::newRow("abc") << ymd << u"/"_s << QVariant(u"abc"_s) << QString() << QString();
    QTest::newRow("Feb 30 text") << u"CC/MM/DD"_s << u"/"_s << QVariant(u"2016/02/30"_s) << QString()
                                 << QString();

    // CCMMDD writes the ROC year without padding past two digits: 2009 gives 98 and 2016 gives
    // 105, so the text is six or seven characters long.
    QTest::newRow("CCMMDD, two-digit ROC year")
        << u"CCMMDD"_s << u"/"_s << march5 << QString() << u"980305"_s;
    QTest::newRow("CCMMDD, three-digit ROC year")
        << u"CCMMDD"_s << u"-"_s << july13 << QString() << u"1050713"_s;
    // Under CC/MM/DD and YYYY/MM/DD the slashes are replaced by DateSep, and an empty DateSep
    // drops them altogether.
    QTest::newRow("CC/MM/DD, dash") << u"CC/MM/DD"_s << u"-"_s << march5 << QString() << u"98-03-05"_s;
    QTest::newRow("CC/MM/DD, slash") << u"CC/MM/DD"_s << u"/"_s << july13 << QString() << u"105/07/13"_s;
    // 1912 − 1911 = 1, padded to two digits as 01.
    QTest::newRow("CC/MM/DD, ROC year 1")
        << u"CC/MM/DD"_s << u"/"_s << QVariant(QDate(1912, 1, 1)) << QString() << u"01/01/01"_s;
    QTest::newRow("CC/MM/DD, ROC year 99")
        << u"CC/MM/DD"_s << u"."_s << QVariant(QDate(2010, 12, 31)) << QString() << u"99.12.31"_s;
    QTest::newRow("YYYY/MM/DD, slash") << ymd << u"/"_s << july13 << QString() << u"2016/07/13"_s;
    QTest::newRow("YYYY/MM/DD, dash") << ymd << u"-"_s << july13 << QString() << u"2016-07-13"_s;
    QTest::newRow("YYYY/MM/DD, empty separator") << ymd << QString() << july13 << QString() << u"20160713"_s;
    QTest::newRow("YY/MM/DD") << u"YY/MM/DD"_s << u"/"_s << QVariant(QDate(2016, 1, 1)) << QString()
                              << u"16/01/01"_s;
    QTest::newRow("YY/MM/DD, dot") << u"YY/MM/DD"_s << u"."_s << march5 << QString() << u"09.03.05"_s;
    QTest::newRow("YYMMDD") << u"YYMMDD"_s << u"-"_s << july13 << QString() << u"160713"_s;
    // YYYY/MM keeps its slash although DateSep is "-", so only some patterns take the separator.
    QTest::newRow("YYYY/MM ignores DateSep") << u"YYYY/MM"_s << u"-"_s << july13 << QString() << u"2016/07"_s;
    // A calendar string that is not one of the named forms is used as a pattern. Its Y, M and D
    // runs are filled in either letter case, other characters are copied, and a single D or M is
    // not padded.
    QTest::newRow("other pattern, lower case")
        << u"yyyy.mm.dd"_s << u"/"_s << march5 << QString() << u"2009.03.05"_s;
    QTest::newRow("other pattern, CJK literals")
        << u"YYYY年MM月DD日"_s << u"/"_s << july13 << QString() << u"2016年07月13日"_s;
    QTest::newRow("other pattern, unpadded")
        << u"D/M/YYYY"_s << u"/"_s << march5 << QString() << u"5/3/2009"_s;
    // Text between double quotes is copied literally, so "Y"YY gives Y then 09. An apostrophe is
    // copied as it stands.
    QTest::newRow("other pattern, quoted literal")
        << u"\"Y\"YY"_s << u"/"_s << march5 << QString() << u"Y09"_s;
    QTest::newRow("other pattern, apostrophe literal")
        << u"YY'MM"_s << u"/"_s << march5 << QString() << u"09'03"_s;

    // A non-empty format argument replaces Calendar, but DateSep still applies: YYYY/MM/DD with
    // "-" gives 2016-07-13.
    QTest::newRow("format argument wins") << u"CC/MM/DD"_s << u"-"_s << july13 << ymd << u"2016-07-13"_s;
    QTest::newRow("format argument YYMMDD") << ymd << u"/"_s << march5 << u"YYMMDD"_s << u"090305"_s;
    // The time part is dropped from stored text and from date-time values alike.
    QTest::newRow("stored text, time dropped")
        << ymd << u"/"_s << QVariant(u"2016/07/13 23:59:59"_s) << QString() << u"2016/07/13"_s;
    QTest::newRow("date-time, time dropped")
        << u"CCMMDD"_s << u"/"_s << QVariant(QDateTime(QDate(2016, 7, 13), QTime(23, 59))) << QString()
        << u"1050713"_s;
}

void TestDates::dbDateDisp()
{
    QFETCH(QString, calendar);
    QFETCH(QString, dateSep);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    // Each row sets both settings the helpers read, and cleanup restores them afterwards.
    gGlobal.Calendar = calendar;
    gGlobal.DateSep = dateSep;
    QCOMPARE(DBDateDisp(value, format), expected);
}

void TestDates::dbDateSave_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("dateSep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString ymd = u"YYYY/MM/DD"_s;
    // Under YYYY/MM/DD the text must be exactly 10 characters before trimming and a real date. It
    // is then returned trimmed, with the separators it was typed with.
    QTest::newRow("YYYY: valid") << ymd << u"/"_s << u"2016/07/13"_s << u"2016/07/13"_s;
    QTest::newRow("YYYY: 9 characters") << ymd << u"/"_s << u"2016/7/13"_s << QString();
    QTest::newRow("YYYY: Feb 30") << ymd << u"/"_s << u"2016/02/30"_s << QString();
    QTest::newRow("YYYY: leading blank") << ymd << u"/"_s << u" 2016/07/13"_s << QString();
    QTest::newRow("YYYY: dashes") << ymd << u"-"_s << u"2016-07-13"_s << u"2016-07-13"_s;
    // Ten characters counting the trailing blank, so the length check passes and the blank is
    // trimmed off the result. The leading-blank row above has 11 and fails.
    QTest::newRow("YYYY: blank inside 10") << ymd << u"/"_s << u"2016/7/13 "_s << u"2016/7/13"_s;
    QTest::newRow("YYYY: empty") << ymd << u"/"_s << QString() << QString();

    const QString roc = u"CC/MM/DD"_s;
    // Under CC/MM/DD the result uses slashes whatever DateSep is, with ROC year + 1911: 98 gives
    // 2009.
    QTest::newRow("CC: two-digit year") << roc << u"/"_s << u"98/03/05"_s << u"2009/03/05"_s;
    QTest::newRow("CC: dash separator") << roc << u"-"_s << u"98-03-05"_s << u"2009/03/05"_s;
    QTest::newRow("CC: ROC year 1") << roc << u"/"_s << u"01/01/01"_s << u"1912/01/01"_s;
    // Both the eight-character form (two-digit year) and the nine-character form (three-digit
    // year) are accepted. Six-character, ten-character and separatorless texts are not.
    QTest::newRow("CC: three-digit year, as displayed") << roc << u"/"_s << u"105/07/13"_s << u"2016/07/13"_s;
    QTest::newRow("CC: Feb 30") << roc << u"/"_s << u"98/02/30"_s << QString();
    QTest::newRow("CC: 6 characters") << roc << u"/"_s << u"98/3/5"_s << QString();
    QTest::newRow("CC: digits only") << roc << u"/"_s << u"980305"_s << QString();
    QTest::newRow("CC: 10 characters") << roc << u"/"_s << u"2016/07/13"_s << QString();
    QTest::newRow("CC: letters") << roc << u"/"_s << u"ab/cd/ef"_s << QString();

    const QString yy = u"YY/MM/DD"_s;
    // YY years are read as 20YY, so 16 becomes 2016. Blanks around the text are trimmed here,
    // unlike the YYYY form.
    QTest::newRow("YY: valid") << yy << u"/"_s << u"16/07/13"_s << u"2016/07/13"_s;
    QTest::newRow("YY: blanks trimmed") << yy << u"/"_s << u" 16/07/13  "_s << u"2016/07/13"_s;
    QTest::newRow("YY: Feb 30") << yy << u"/"_s << u"16/02/30"_s << QString();
    QTest::newRow("YY: digits only") << yy << u"/"_s << u"160713"_s << QString();
    QTest::newRow("YY: empty") << yy << u"/"_s << QString() << QString();
}

void TestDates::dbDateSave()
{
    QFETCH(QString, calendar);
    QFETCH(QString, dateSep);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    gGlobal.Calendar = calendar;
    gGlobal.DateSep = dateSep;
    QCOMPARE(DBDateSave(text), expected);
}

void TestDates::dateAddSep_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("dateSep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString ymd = u"YYYY/MM/DD"_s;
    // dateAddSep inserts DateSep into bare digits: six are split 2/2/2 and eight are split 4/2/2.
    // Text already holding DateSep comes back unchanged, while four characters, or ten with
    // another separator, give an empty string.
    QTest::newRow("4 digits") << ymd << u"/"_s << u"1607"_s << QString();
    QTest::newRow("has separator") << ymd << u"/"_s << u"2016/07/13"_s << u"2016/07/13"_s;
    QTest::newRow("has separator, odd length") << ymd << u"/"_s << u"16/7/13"_s << u"16/7/13"_s;
    QTest::newRow("6 digits") << ymd << u"/"_s << u"160713"_s << u"16/07/13"_s;
    QTest::newRow("8 digits") << ymd << u"/"_s << u"20160713"_s << u"2016/07/13"_s;
    QTest::newRow("8 digits, dash") << ymd << u"-"_s << u"20160713"_s << u"2016-07-13"_s;
    QTest::newRow("other separator, 10 characters") << ymd << u"-"_s << u"2016/07/13"_s << QString();
    QTest::newRow("7 digits, not ROC") << ymd << u"/"_s << u"1050713"_s << QString();
    // Seven characters split 3/2/2 only under a CC calendar, to fit a three-digit ROC year:
    // 1050713 gives 105/07/13.
    QTest::newRow("7 digits, ROC") << u"CC/MM/DD"_s << u"/"_s << u"1050713"_s << u"105/07/13"_s;
    QTest::newRow("6 digits, ROC") << u"CC/MM/DD"_s << u"/"_s << u"980305"_s << u"98/03/05"_s;
    QTest::newRow("empty") << ymd << u"/"_s << QString() << QString();
}

void TestDates::dateAddSep()
{
    QFETCH(QString, calendar);
    QFETCH(QString, dateSep);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    gGlobal.Calendar = calendar;
    gGlobal.DateSep = dateSep;
    QCOMPARE(::dateAddSep(text), expected);
}

// What a date box does with the typed text when it is left: separators
// first, then the text the database layer gets.
void TestDates::typedDateThroughSeparatorsAndSave_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("dateSep");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("separated");
    QTest::addColumn<QString>("saved");

    const QString cc = u"CCMMDD"_s;
    QTest::newRow("CCMMDD: two-digit ROC year")
        << cc << u"/"_s << u"980305"_s << u"98/03/05"_s << u"2009/03/05"_s;
    // The leading zero survives the split as 098, and saving still reads it as ROC 98, giving
    // 2009.
    QTest::newRow("CCMMDD: leading zero")
        << cc << u"/"_s << u"0980305"_s << u"098/03/05"_s << u"2009/03/05"_s;
    QTest::newRow("CCMMDD: three-digit ROC year")
        << cc << u"/"_s << u"1130301"_s << u"113/03/01"_s << u"2024/03/01"_s;
    QTest::newRow("CCMMDD: typed with separators")
        << cc << u"/"_s << u"113/03/01"_s << u"113/03/01"_s << u"2024/03/01"_s;
    QTest::newRow("CCMMDD: ROC 100") << cc << u"/"_s << u"1000101"_s << u"100/01/01"_s << u"2011/01/01"_s;
    QTest::newRow("CCMMDD: leap day") << cc << u"/"_s << u"1130229"_s << u"113/02/29"_s << u"2024/02/29"_s;
    // ROC 100 is 2011, not a leap year, so 100/02/29 splits but fails to save.
    QTest::newRow("CCMMDD: no leap day") << cc << u"/"_s << u"1000229"_s << u"100/02/29"_s << QString();
    QTest::newRow("CCMMDD: Feb 30") << cc << u"/"_s << u"1130230"_s << u"113/02/30"_s << QString();
    QTest::newRow("CCMMDD: month 13") << cc << u"/"_s << u"1131301"_s << u"113/13/01"_s << QString();
    // The split does not look for digits, so letters split like a date and only the save step
    // rejects them.
    QTest::newRow("CCMMDD: letters") << cc << u"/"_s << u"abcdefg"_s << u"abc/de/fg"_s << QString();
    // Eight characters under CCMMDD split 4/2/2 like an AD date, and saving then rejects the
    // result.
    QTest::newRow("CCMMDD: 8 digits") << cc << u"/"_s << u"11303011"_s << u"1130/30/11"_s << QString();
    QTest::newRow("CCMMDD: 5 digits") << cc << u"/"_s << u"13031"_s << QString() << QString();
    QTest::newRow("CCMMDD: dash") << cc << u"-"_s << u"1130301"_s << u"113-03-01"_s << u"2024/03/01"_s;
    // The text already contains the "-" DateSep, so it is returned unchanged despite the stray
    // slash, and saving refuses it.
    QTest::newRow("CCMMDD: mixed separators")
        << cc << u"-"_s << u"113/03-01"_s << u"113/03-01"_s << QString();
    // With an empty DateSep nothing is inserted, and the save step still reads bare seven- and
    // six-digit ROC dates.
    QTest::newRow("CCMMDD: no separator, 7 digits")
        << cc << QString() << u"1130301"_s << u"1130301"_s << u"2024/03/01"_s;
    QTest::newRow("CCMMDD: no separator, 6 digits")
        << cc << QString() << u"980305"_s << u"980305"_s << u"2009/03/05"_s;

    QTest::newRow("CC/MM/DD: 7 digits")
        << u"CC/MM/DD"_s << u"/"_s << u"1130301"_s << u"113/03/01"_s << u"2024/03/01"_s;
    // Under YY/MM/DD the same digits save as 2098/03/05, because YY years fall in the 2000s, while
    // a CC calendar reads 98 as 2009.
    QTest::newRow("YY/MM/DD: 6 digits")
        << u"YY/MM/DD"_s << u"/"_s << u"980305"_s << u"98/03/05"_s << u"2098/03/05"_s;
    QTest::newRow("YY/MM/DD: 7 digits") << u"YY/MM/DD"_s << u"/"_s << u"1130301"_s << QString() << QString();
    QTest::newRow("YYMMDD: 6 digits")
        << u"YYMMDD"_s << u"/"_s << u"160713"_s << u"16/07/13"_s << u"2016/07/13"_s;
    QTest::newRow("YYYY/MM/DD: 8 digits")
        << u"YYYY/MM/DD"_s << u"/"_s << u"20240301"_s << u"2024/03/01"_s << u"2024/03/01"_s;
    QTest::newRow("YYYY/MM/DD: 7 digits")
        << u"YYYY/MM/DD"_s << u"/"_s << u"1130301"_s << QString() << QString();
}

void TestDates::typedDateThroughSeparatorsAndSave()
{
    QFETCH(QString, calendar);
    QFETCH(QString, dateSep);
    QFETCH(QString, typed);
    QFETCH(QString, separated);
    QFETCH(QString, saved);

    gGlobal.Calendar = calendar;
    gGlobal.DateSep = dateSep;
    QCOMPARE(::dateAddSep(typed), separated);
    QCOMPARE(DBDateSave(separated), saved);
}

void TestDates::rocTexts_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("sDate"); // also ROCDate6
    QTest::addColumn<QString>("date8");
    QTest::addColumn<QString>("date12");

    // ROCSDate gives the ROC year and MMDD without separators, ROCDate8 adds slashes, and
    // ROCDate12 uses 年, 月 and 日. The year is not padded past two digits, so ROC 105 adds one
    // character to each form.
    QTest::newRow("2016") << QVariant(QDate(2016, 7, 13)) << u"1050713"_s << u"105/07/13"_s
                          << u"105年07月13日"_s;
    QTest::newRow("2009, two-digit year")
        << QVariant(QDate(2009, 3, 5)) << u"980305"_s << u"98/03/05"_s << u"98年03月05日"_s;
    QTest::newRow("1912, year 01") << QVariant(QDate(1912, 1, 1)) << u"010101"_s << u"01/01/01"_s
                                   << u"01年01月01日"_s;
    QTest::newRow("2011, first three-digit year")
        << QVariant(QDate(2011, 1, 1)) << u"1000101"_s << u"100/01/01"_s << u"100年01月01日"_s;
    QTest::newRow("stored text") << QVariant(u"2016/07/13 08:00:00"_s) << u"1050713"_s << u"105/07/13"_s
                                 << u"105年07月13日"_s;
    // A null or empty value gives blanks in place of the numbers in ROCDate12 and empty text in
    // the other forms. Text that is not a date gives empty text in every form.
    QTest::newRow("null") << QVariant() << QString() << QString() << u"  年  月  日"_s;
    QTest::newRow("empty text") << QVariant(QString()) << QString() << QString() << u"  年  月  日"_s;
    QTest::newRow("not a date") << QVariant(u"abc"_s) << QString() << QString() << QString();
}

void TestDates::rocTexts()
{
    QFETCH(QVariant, date);
    QFETCH(QString, sDate);
    QFETCH(QString, date8);
    QFETCH(QString, date12);

    QCOMPARE(ROCSDate(date), sDate);
    // ROCDate6 must match ROCSDate for every row.
    QCOMPARE(ROCDate6(date), sDate);
    QCOMPARE(ROCDate8(date), date8);
    QCOMPARE(ROCDate12(date), date12);
}

void TestDates::rocTextsDefaultToToday()
{
    // Read today on both sides, so a test running across midnight still passes.
    const QDate before = QDate::currentDate();
    // Called with no argument, each helper uses today's date.
    const QString s = ROCSDate();
    const QString d6 = ROCDate6();
    const QString d8 = ROCDate8();
    const QString d12 = ROCDate12();
    const QDate after = QDate::currentDate();
    QVERIFY(s == ROCSDate(before) || s == ROCSDate(after));
    // ROCDate6 is checked against ROCSDate, the form it matches.
    QVERIFY(d6 == ROCSDate(before) || d6 == ROCSDate(after));
    QVERIFY(d8 == ROCDate8(before) || d8 == ROCDate8(after));
    QVERIFY(d12 == ROCDate12(before) || d12 == ROCDate12(after));
    // Guards against both sides being empty, which the comparisons above would let pass.
    QVERIFY(!s.isEmpty());
}

void TestDates::cWeekDay_data()
{
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("expected");

    // The weekday comes back as one CJK character, 日 for Sunday and 一 for Monday. Text and
    // date-time values are read as dates, and anything unreadable gives an empty string.
    QTest::newRow("Sunday") << QVariant(QDate(2016, 7, 17)) << u"日"_s;
    QTest::newRow("Monday") << QVariant(QDate(2016, 7, 11)) << u"一"_s;
    QTest::newRow("Wednesday, text") << QVariant(u"2016/07/13"_s) << u"三"_s;
    QTest::newRow("Saturday, date-time") << QVariant(QDateTime(QDate(2016, 7, 16), QTime(12, 0))) << u"六"_s;
    QTest::newRow("not a date") << QVariant(u"abc"_s) << QString();
    QTest::newRow("null") << QVariant() << QString();
}

void TestDates::cWeekDay()
{
    QFETCH(QVariant, date);
    QFETCH(QString, expected);

    QCOMPARE(CWeekDay(date), expected);
}

void TestDates::rocDateToAD_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // ROCDateToAD takes the eight-character, two-digit-year form with any separator and returns
    // the slash form: 98 + 1911 = 2009.
    QTest::newRow("valid") << u"98/03/05"_s << u"2009/03/05"_s;
    QTest::newRow("other separator") << u"98.03.05"_s << u"2009/03/05"_s;
    QTest::newRow("year 01") << u"01/01/01"_s << u"1912/01/01"_s;
    QTest::newRow("Feb 30") << u"98/02/30"_s << QString();
    // A nine-character, three-digit-year text is refused here, unlike DBDateSave under a CC
    // calendar.
    QTest::newRow("three-digit year") << u"105/07/13"_s << QString();
    // Nothing is trimmed, so a leading blank makes the text unreadable.
    QTest::newRow("blank not trimmed") << u" 98/3/05"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestDates::rocDateToAD()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(ROCDateToAD(text), expected);
}

// QTEST_GUILESS_MAIN runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
