/*
 * Checks that FormatNumber and a grid column's display format turn the same number text into the
 * same shown text, using one shared table of cases, and that numericValue reads number text the
 * way reports use it. Formatting rounds half away from zero on the decimal digits as written, adds
 * comma groups when the pattern has them, and returns text that is not a plain number, such as a
 * word or an exponent, unchanged.
 */
#include "platform/NumberText.h"
#include "platform/gui/Grid.h"
#include "util/NumberFormat.h"

#include <QtTest>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One row: the number text, the display pattern, and the text both paths must show.
struct Case
{
    const char* name;
    QStringView number;
    QStringView pattern;
    QStringView shown;
};

// Half-way cases round by the digits written, though their doubles lie
// below (2.675, 1.005).
constexpr Case Cases[] = {
    {"grouping", u"1234567", u"#,##0", u"1,234,567"},
    {"group of three", u"123", u"#,##0", u"123"},
    {"rounds to whole", u"1234.5", u"#,##0", u"1,235"},
    {"two decimals", u"1234.5", u"#,##0.00", u"1,234.50"},
    {"no grouping", u"1234.5", u"0.00", u"1234.50"},
    {"whole", u"2.4", u"0", u"2"},
    {"2.675", u"2.675", u"0.00", u"2.68"},
    {"1.005", u"1.005", u"0.00", u"1.01"},
    {"-2.675", u"-2.675", u"0.00", u"-2.68"},
    {"half", u"0.5", u"0", u"1"},
    {"negative half", u"-0.5", u"0", u"-1"},
    {"-0.005", u"-0.005", u"0.00", u"-0.01"},
    {"-0.004: no negative zero", u"-0.004", u"0.00", u"0.00"},
    {"-0.001: no negative zero", u"-0.001", u"#,##0", u"0"},
    {"negative grouped", u"-1234567.891", u"#,##0.00", u"-1,234,567.89"},
    {"carry into a new group", u"999999.995", u"#,##0.00", u"1,000,000.00"},
    {"beyond a double's digits", u"12345678901234567890.5", u"#,##0", u"12,345,678,901,234,567,891"},
    {"grouped text", u"1,234.5", u"0.00", u"1234.50"},
    {"blanks around", u" 12.5 ", u"0", u"13"},
    {"plus sign", u"+7", u"0.00", u"7.00"},
    {"fraction only", u".5", u"0.00", u"0.50"},
    {"no pattern", u"1234.5", u"", u"1234.5"},
    {"empty", u"", u"#,##0", u""},
    {"word", u"n/a", u"#,##0", u"n/a"},
    {"two points", u"1.2.3", u"0.00", u"1.2.3"},
    {"exponent", u"1e5", u"0", u"1e5"},
    {"lone sign", u"-", u"0", u"-"},
    {"leading comma", u",123", u"0", u",123"},
    {"sign inside", u"1-2", u"0", u"1-2"},
};

} // namespace

// One table, shown through FormatNumber and through a grid column's display
// format, so that both show a value alike.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatNumber_data()
    {
        // Rows carry only an index into Cases, so both slots read the same table.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Cases)); ++i)
            QTest::newRow(Cases[i].name) << i;
    }

    void formatNumber()
    {
        QFETCH(int, index);
        const Case& c = Cases[index];
        QCOMPARE(FormatNumber(c.number.toString(), c.pattern.toString()), c.shown.toString());
    }

    // Reuses the same rows, so every case also runs through a grid column.
    void gridColumn_data() { formatNumber_data(); }

    void gridColumn()
    {
        QFETCH(int, index);
        const Case& c = Cases[index];
        platform::Grid grid;
        // The format string gives two columns with their titles in row 0, so row 1 is the first
        // data row.
        grid.setFormatString(u"Title|Amount"_s);
        grid.setTextMatrix(1, 1, c.number.toString());
        grid.setColFormat(1, c.pattern.toString());
        // The model's row 0 is grid row 1, so model index (0, 1) is the cell just set. Its display
        // data and displayText must both show the formatted text, while TextMatrix keeps the raw
        // text.
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), c.shown.toString());
        QCOMPARE(grid.gridModel().displayText(1, 1), c.shown.toString());
        QCOMPARE(grid.TextMatrix(1, 1), c.number.toString());
        // The title is never formatted.
        grid.setTextMatrix(0, 1, c.number.toString());
        QCOMPARE(grid.gridModel().displayText(0, 1), c.number.toString());
    }

    // The value the reports compute with: any text that is no number counts 0.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Grouping commas, blanks around, a sign and a bare fraction are all accepted, whereas
        // "1e5" and "12 pcs" count as 0.
        QTest::newRow("whole") << u"12"_s << 12.0;
        QTest::newRow("grouped, blanks around") << u" 1,234.5 "_s << 1234.5;
        QTest::newRow("negative fraction") << u"-.25"_s << -0.25;
        QTest::newRow("plus sign") << u"+7"_s << 7.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("word") << u"n/a"_s << 0.0;
        QTest::newRow("number and word") << u"12 pcs"_s << 0.0;
        QTest::newRow("exponent") << u"1e5"_s << 0.0;
    }

    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(platform::numericValue(text), value);
    }
};

// QTEST_MAIN sets up a GUI application object before any grid is built.
QTEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
