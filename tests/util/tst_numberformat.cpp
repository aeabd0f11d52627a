#include "platform/gui/Grid.h"
#include "util/NumberFormat.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// One table, checked through FormatNumber and through a grid column's
// display format, so that both show a value alike.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        QTest::newRow("grouping") << u"1234567"_s << u"#,##0"_s << u"1,234,567"_s;
        QTest::newRow("group of three") << u"123"_s << u"#,##0"_s << u"123"_s;
        QTest::newRow("rounds to whole") << u"1234.5"_s << u"#,##0"_s << u"1,235"_s;
        QTest::newRow("two decimals") << u"1234.5"_s << u"#,##0.00"_s << u"1,234.50"_s;
        QTest::newRow("no grouping") << u"1234.5"_s << u"0.00"_s << u"1234.50"_s;
        QTest::newRow("whole") << u"2.4"_s << u"0"_s << u"2"_s;
        // Half-way by the digits written, though the doubles lie below.
        QTest::newRow("2.675") << u"2.675"_s << u"0.00"_s << u"2.68"_s;
        QTest::newRow("1.005") << u"1.005"_s << u"0.00"_s << u"1.01"_s;
        QTest::newRow("-2.675") << u"-2.675"_s << u"0.00"_s << u"-2.68"_s;
        QTest::newRow("half") << u"0.5"_s << u"0"_s << u"1"_s;
        QTest::newRow("negative half") << u"-0.5"_s << u"0"_s << u"-1"_s;
        QTest::newRow("-0.005") << u"-0.005"_s << u"0.00"_s << u"-0.01"_s;
        QTest::newRow("-0.004: no negative zero") << u"-0.004"_s << u"0.00"_s << u"0.00"_s;
        QTest::newRow("-0.001: no negative zero") << u"-0.001"_s << u"#,##0"_s << u"0"_s;
        QTest::newRow("negative grouped") << u"-1234567.891"_s << u"#,##0.00"_s << u"-1,234,567.89"_s;
        QTest::newRow("carry into a new group") << u"999999.995"_s << u"#,##0.00"_s << u"1,000,000.00"_s;
        QTest::newRow("beyond a double's digits")
            << u"12345678901234567890.5"_s << u"#,##0"_s << u"12,345,678,901,234,567,891"_s;
        QTest::newRow("grouped text") << u"1,234.5"_s << u"0.00"_s << u"1234.50"_s;
        QTest::newRow("blanks around") << u" 12.5 "_s << u"0"_s << u"13"_s;
        QTest::newRow("plus sign") << u"+7"_s << u"0.00"_s << u"7.00"_s;
        QTest::newRow("fraction only") << u".5"_s << u"0.00"_s << u"0.50"_s;
        QTest::newRow("no pattern") << u"1234.5"_s << QString() << u"1234.5"_s;
        QTest::newRow("empty") << QString() << u"#,##0"_s << QString();
        QTest::newRow("word") << u"n/a"_s << u"#,##0"_s << u"n/a"_s;
        QTest::newRow("two points") << u"1.2.3"_s << u"0.00"_s << u"1.2.3"_s;
        QTest::newRow("exponent") << u"1e5"_s << u"0"_s << u"1e5"_s;
        QTest::newRow("lone sign") << u"-"_s << u"0"_s << u"-"_s;
        QTest::newRow("leading comma") << u",123"_s << u"0"_s << u",123"_s;
        QTest::newRow("sign inside") << u"1-2"_s << u"0"_s << u"1-2"_s;
    }

    void formatNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(FormatNumber(number, pattern), expected);
    }

    void gridColumn_data() { formatNumber_data(); }

    void gridColumn()
    {
        QFETCH(QString, number);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        platform::Grid grid;
        grid.setFormatString(u"Title|Amount"_s);
        grid.setTextMatrix(1, 1, number);
        grid.setColFormat(1, pattern);
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), expected);
        QCOMPARE(grid.gridModel().displayText(1, 1), expected);
        QCOMPARE(grid.TextMatrix(1, 1), number);
        // The title is never formatted.
        grid.setTextMatrix(0, 1, number);
        QCOMPARE(grid.gridModel().displayText(0, 1), number);
    }
};

QTEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
