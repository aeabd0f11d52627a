/*
 * Tests the functions that fill a Grid from SQL: the list loaders, which replace every row below
 * the title; the row loaders, which replace only the current row; a loader that reads from an
 * already open recordset; and the helpers that add and delete entry rows. Each case opens a
 * database, seeds the SBank and SUPP tables through gCnn(), builds a grid with one title row
 * through header(), and runs one loader. It then checks the cell texts, the values returned by
 * marks(), the current row, Redraw, and the statements or message boxes captured by
 * testenv::SqlRecorder and platform::ScriptedInteraction. init() runs before every case and sets
 * gGlobal.Calendar and gGlobal.DateSep, which decide how date cells are shown.
 */
#include "app/ErrorReport.h"
#include "common/TestEnv.h"
#include "common/gui/GridText.h"
#include "data/Connection.h"
#include "data/Messages.h"
#include "grid/basADOFG.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/PgText.h"
#include "platform/gui/Grid.h"
#include "util/ProgramRecords.h"
#include "util/SqlText.h"

using namespace Qt::StringLiterals;
using platform::Grid;
using testenv::cells;
using testenv::marks;

namespace {

// Gives the grid exactly one fixed title row and no data rows, with one column per title in
// format.
void header(Grid& grid, const QString& format)
{
    grid.setFixedRows(1);
    grid.setRows(1);
    // Column count is the number of '|' separators plus one, so "A|B|C" gives 3 and a single title
    // gives 1; loaders may still widen the grid to the query's field count.
    grid.setCols(int(format.count(u'|')) + 1);
    grid.setFormatString(format);
}

// Bank accounts of two suppliers: dates with and without a time, a money
// amount with decimals, one account never changed (UpdDate null).
const QString BankSql = u"Select SuppNO , OpenDate , BankName , HChange , FileDate , UpdDate From SBANK "
                        "Where SuppNO = 'S0001' Order by BankNo "_s;

} // namespace

// Loader tests that run against SQLite and, when a PostgreSQL connection is configured in m_db.pg,
// also against PostgreSQL.
class TestLoaders : public QObject
{
    Q_OBJECT

private:
    // Test environment set up once in initTestCase with an open catalogue; it supplies paths such
    // as SUITE.DB.
    testenv::Environment m_env;
    // Test databases created from SUITE.DB; sqlite and pg hold what openMain needs for each
    // engine, and pg is empty when no PostgreSQL server is set.
    testenv::Backends m_db;

    // Resets the two tables to a known state on whichever connection gCnn() currently returns, so
    // it must run after that connection is opened.
    static void seed()
    {
        platform::Connection& cnn = gCnn();
        // Both tables are emptied first, so the inserts below never meet rows left over from an
        // earlier case.
        cnn.execute(u"DELETE FROM SBank"_s);
        cnn.execute(u"DELETE FROM SUPP"_s);
        cnn.execute(
            u"INSERT INTO SBank (SuppNo, OpenDate, BankKey, BankName, BankNo, AccName, HChange, Remark, "
            "UserID, UpdUserID, FileDate, UpdDate) VALUES ('S0001', '2023/01/17 00:00:00', '004', "
            "'臺灣銀行', '001', '順發五金', 30, '', 'ZMSA', 'ZMSB', '2023/01/17 16:09:52', "
            "'2023/02/03 08:00:05')"_s);
        // The second account is stored with an afternoon open time, a midnight FileDate, a
        // fractional HChange and a NULL UpdDate, which covers the time, decimal and empty-cell
        // paths.
        cnn.execute(
            u"INSERT INTO SBank (SuppNo, OpenDate, BankKey, BankName, BankNo, AccName, HChange, Remark, "
            "UserID, UpdUserID, FileDate, UpdDate) VALUES ('S0001', '2024/12/31 13:45:00', '812', "
            "'台新銀行', '002', '順發五金', 12.5, '', 'ZMSA', '', '2024/12/31 00:00:00', NULL)"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppSName, SuppName, PayCount, UserID, FileDate) VALUES "
                    "('S0001', '順發五金', '順發五金企業有限公司', 30, 'ZMSA', '2023/01/17 16:09:52')"_s);
        // Supplier S0002 has a literal tab in its short name and a NULL PayCount; the tests expect
        // the tab to stay inside one cell and the NULL to show as an empty cell.
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppSName, SuppName, PayCount, UserID, FileDate) VALUES "
                    "('S0002', 'tab\there', 'after', NULL, 'ZMSA', '2023/01/18 09:00:00')"_s);
        cnn.execute(u"INSERT INTO SUPP (SuppNo, SuppSName, SuppName, PayCount, UserID, FileDate) VALUES "
                    "('S0003', '益新', '益新樹脂', 45, 'ZMSA', '2023/01/19 10:30:00')"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.catalogue = testenv::Catalogue::Open}));
        // The test database is created once for the whole suite, and every case reseeds the tables
        // it reads.
        m_db.create(m_env.file(u"SUITE.DB"_s), u"mq724_gridloaders"_s, {u"suite"_s});
    }

    void init()
    {
        // Republic of China years, so that the display form and the default
        // text form of a date cannot be mistaken for each other.
        gGlobal.Calendar = u"CC/MM/DD"_s;
        // Each case that needs different values sets them after this, and the next init() puts
        // these back.
        gGlobal.DateSep = u"/"_s;
    }

    void cellTextsByFieldType_data() { testenv::Backends::addRows(); }

    void cellTextsByFieldType()
    {
        MQ_OPEN_BACKEND(m_db);
        seed();
        Grid grid;
        // Only two titles are given for six fields, so the loader has to add the remaining columns
        // itself.
        header(grid, u"廠商代號|開始日期"_s); // fewer titles than fields
        QVERIFY(LoadFG(grid, BankSql));
        // The grid grows from 2 to 6 columns to match the six selected fields.
        QCOMPARE(grid.Cols(), 6);
        // OpenDate 2023/01/17 is shown as 112/01/17 because 112 is 2023 minus 1911 under CC/MM/DD.
        // FileDate and UpdDate keep their stamp form, a midnight stamp shows the date alone, and
        // the NULL UpdDate becomes an empty last cell.
        QCOMPARE(cells(grid, 1),
            (QStringList {
                // Dates in display form, except the record stamps; no time at midnight.
                u"S0001|112/01/17|臺灣銀行|30|2023/01/17 16:09:52|2023/02/03 08:00:05"_s,
                u"S0001|113/12/31|台新銀行|12.5|2024/12/31|"_s,
            }));
        // Titles set by header() are kept; the loader writes only the rows below them.
        QCOMPARE(grid.TextMatrix(0, 1), u"開始日期"_s);
        // One value for the title row and one for each of the two loaded rows.
        QCOMPARE(marks(grid), (QList<int> {0, 9, 9}));
        QCOMPARE(grid.Row(), 1);
        QVERIFY(grid.Redraw());
        QVERIFY(platform::isTextType(grid.ColDataType(0)));
        QVERIFY(platform::isDateType(grid.ColDataType(1)));
        QVERIFY(!platform::isTextType(grid.ColDataType(3)));
        QVERIFY(platform::isDateType(grid.ColDataType(5)));

        // FGLoad: every field in its default text form.
        QVERIFY(FGLoad(grid, BankSql));
        // FGLoad does not apply the display calendar, so OpenDate keeps its Gregorian text, and
        // the 13:45 open time survives because it is not midnight.
        QCOMPARE(cells(grid, 1),
            (QStringList {
                u"S0001|2023/01/17|臺灣銀行|30|2023/01/17 16:09:52|2023/02/03 08:00:05"_s,
                u"S0001|2024/12/31 13:45:00|台新銀行|12.5|2024/12/31|"_s,
            }));
    }

    // Each row sets a calendar pattern and separator, together with the text the same stored
    // OpenDate is expected to show.
    void displayFormFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gregorian") << u"YYYY/MM/DD"_s << u"/"_s << u"2023/01/17"_s;
        QTest::newRow("roc with dashes") << u"CC/MM/DD"_s << u"-"_s << u"112-01-17"_s;
        // With no separator in the pattern, the ROC year 112, month and day run together as
        // 1120117.
        QTest::newRow("roc compact") << u"CCMMDD"_s << u"/"_s << u"1120117"_s;
    }

    void displayFormFollowsTheSettings()
    {
        QFETCH(QString, calendar);
        QFETCH(QString, separator);
        QFETCH(QString, shown);
        // Runs on SQLite only; the display form depends on the settings, not on the engine.
        QVERIFY(testenv::openMain(m_db.sqlite));
        seed();
        gGlobal.Calendar = calendar;
        gGlobal.DateSep = separator;
        Grid grid;
        header(grid, u"A"_s);
        QVERIFY(LoadFG(grid, u"Select OpenDate , FileDate From SBANK Where BankNo = '001'"_s));
        QCOMPARE(grid.TextMatrix(1, 0), shown);
        // FileDate is unaffected by the calendar setting and keeps its stamp text in every row.
        QCOMPARE(grid.TextMatrix(1, 1), u"2023/01/17 16:09:52"_s);
    }

    void emptyResult_data() { testenv::Backends::addRows(); }

    void emptyResult()
    {
        MQ_OPEN_BACKEND(m_db);
        seed();
        Grid grid;
        header(grid, u"A|B|C"_s);
        // An old data row and a current row are set up so the test can see that an empty result
        // removes them.
        grid.AddItem(u"old\trow"_s);
        grid.setRow(1);
        // Records the statements run while it is alive, which shows that the empty query is sent
        // exactly once.
        testenv::SqlRecorder sql;
        QVERIFY(
            !LoadFG(grid, u"Select SuppNo , SuppName , UserID , FileDate , UpdDate From SUPP Where 1 = 0"_s));
        QCOMPARE(sql.statements.size(), 1);
        // An empty result leaves only the title row; the column count stays 3 even though the
        // query selects five fields.
        QCOMPARE(cells(grid), QStringList {u"A|B|C"_s}); // title only, columns unchanged
        // With no data rows, the current row can no longer be a data row.
        QVERIFY(grid.Row() < 1);
        QVERIFY(grid.Redraw());
        // FGLoad also returns false when the query finds no row, and it likewise leaves only the
        // title row.
        QVERIFY(!FGLoad(grid, u"Select SuppNo From SUPP Where 1 = 0"_s));
        QCOMPARE(grid.Rows(), 1);
    }

    // Adds one data row for each engine and loader pair, eight in all; the loader index matches
    // the switch in valuesArriveWhole.
    void valuesArriveWhole_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<int>("loader");
        const char* names[] = {"LoadFG", "FGLoad", "LoadFGRow", "FGList"};
        for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
            for (int loader = 0; loader < 4; ++loader)
                QTest::addRow("%s %s", qPrintable(backend), names[loader]) << backend << loader;
        }
    }

    // Tabs, line breaks and (where the engine keeps one) NUL stay in their
    // cell; the cells after it keep their columns.
    void valuesArriveWhole()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(int, loader);
        seed();
        // The value contains a tab, CRLF, a lone CR and a lone LF, so a cell could be split in
        // every way a line or field separator might split it.
        QString value = u"tab\there\r\nCR\rLF\n"_s;
        gCnn().execute(u"UPDATE SUPP SET SuppSName = "_s + SqlStr(value) + u" WHERE SuppNo = 'S0002'"_s);
        // A NUL and a trailing 'z' are added only on SQLite, and the expected value is extended
        // the same way, so the z is checked to come after the NUL.
        if (backend == u"sqlite") {
            gCnn().execute(
                u"UPDATE SUPP SET SuppSName = SuppSName || char(0) || 'z' WHERE SuppNo = 'S0002'"_s);
            value += QChar(0) + u"z"_s;
        }
        const QString query = u"Select SuppNo , SuppSName , SuppName , UserID From SUPP "_s;
        const QString one = query + u"Where SuppNo = 'S0002'"_s;
        Grid grid;
        header(grid, u"No|Short|Name|User"_s);
        int row = 1;
        switch (loader) {
        case 0:
            QVERIFY(LoadFG(grid, one));
            break;
        case 1:
            QVERIFY(FGLoad(grid, one));
            break;
        // Two rows are added first and row 2 is made current, because LoadFGRow writes into the
        // current row; the check below then reads row 2 instead of row 1.
        case 2:
            grid.AddItem(u"A\ta"_s);
            grid.AddItem(u"B\tb"_s);
            grid.setRow(2);
            QVERIFY(LoadFGRow(grid, one));
            row = 2;
            break;
        default:
            QVERIFY(FGList(grid, one));
            break;
        }
        // Four fields give four columns whatever the loader, so a value split at its tab would
        // push the cells after it out of place.
        QCOMPARE(grid.Cols(), 4);
        QCOMPARE(grid.TextMatrix(row, 0), u"S0002"_s);
        QCOMPARE(grid.TextMatrix(row, 1), value);
        QCOMPARE(grid.TextMatrix(row, 2), u"after"_s);
        QCOMPARE(grid.TextMatrix(row, 3), u"ZMSA"_s);
    }

    void supplierListNumbersAndStamps_data() { testenv::Backends::addRows(); }

    void supplierListNumbersAndStamps()
    {
        MQ_OPEN_BACKEND(m_db);
        seed();
        Grid grid;
        header(grid, u"No"_s);
        QVERIFY(LoadFG(grid, u"Select SuppNo , PayCount , FileDate , UpdDate From SUPP Order By SuppNo"_s));
        // PayCount shows as 30 rather than any decimal form, a NULL count is an empty cell, and
        // the NULL UpdDate gives a trailing empty cell on each row.
        QCOMPARE(cells(grid, 1),
            (QStringList {u"S0001|30|2023/01/17 16:09:52|"_s, u"S0002||2023/01/18 09:00:00|"_s,
                u"S0003|45|2023/01/19 10:30:00|"_s}));
    }

    // Each row is a FileDate text as stored on SQLite, with the text LoadFG is expected to show
    // for it.
    void storedStampTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as the program writes it") << u"2023/01/17 16:09:52"_s << u"2023/01/17 16:09:52"_s;
        QTest::newRow("a second past midnight") << u"2023/01/17 00:00:01"_s << u"2023/01/17 00:00:01"_s;
        QTest::newRow("midnight: the date alone") << u"2024/12/31 00:00:00"_s << u"2024/12/31"_s;
        QTest::newRow("leap day") << u"2024/02/29 10:00:00"_s << u"2024/02/29 10:00:00"_s;
        // 2023 has no 29 February, so the stored text cannot be read as a date and is shown
        // unchanged.
        QTest::newRow("no such day: as stored") << u"2023/02/29 10:00:00"_s << u"2023/02/29 10:00:00"_s;
        QTest::newRow("dashes") << u"2023-01-17 16:09:52"_s << u"2023/01/17 16:09:52"_s;
        QTest::newRow("with a T") << u"2023-01-17T16:09:52"_s << u"2023/01/17 16:09:52"_s;
        // A stamp without seconds is completed with :00 once it has been read as a date.
        QTest::newRow("without the seconds") << u"2023/01/17 16:09"_s << u"2023/01/17 16:09:00"_s;
    }

    // A record stamp keeps its stored text when that is its text form, and
    // is read into that form otherwise.
    void storedStampTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(testenv::openMain(m_db.sqlite));
        seed();
        gCnn().execute(u"UPDATE SUPP SET FileDate = "_s + SqlStr(stored) + u" WHERE SuppNo = 'S0001'"_s);
        Grid grid;
        header(grid, u"No|FileDate"_s);
        QVERIFY(LoadFG(grid, u"Select SuppNo , FileDate From SUPP Where SuppNo = 'S0001'"_s));
        QCOMPARE(grid.TextMatrix(1, 1), shown);
    }

    // Each row gives the current row and a WHERE clause, then the expected result, cells, marks,
    // current row afterwards and number of statements run.
    void loadFGRow_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("expectedMarks");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<int>("statements");

        // The starting cells; the rows that leave the grid unchanged expect exactly these.
        const QStringList before {u"No|Name"_s, u"A|a"_s, u"B|b"_s, u"C|c"_s};
        // Row 2 is replaced in place and its value changes from the 2 set before the load to 9,
        // while rows 1 and 3 keep their 2.
        QTest::newRow("one record replaces the current row")
            << 2 << u"SuppNo = 'S0003'"_s << true
            << QStringList {u"No|Name"_s, u"A|a"_s, u"S0003|益新樹脂"_s, u"C|c"_s} << QList<int> {0, 2, 9, 2}
            << 2 << 1;
        // Two records take the current row and insert one row after it, pushing C down; the
        // current row becomes 3, the last row written.
        QTest::newRow("two records: two rows, the second current")
            << 2 << u"SuppNo IN ('S0001', 'S0003')"_s << true
            << QStringList {u"No|Name"_s, u"A|a"_s, u"S0001|順發五金企業有限公司"_s, u"S0003|益新樹脂"_s,
                   u"C|c"_s}
            << QList<int> {0, 2, 9, 9, 2} << 3 << 1;
        QTest::newRow("the last row")
            << 3 << u"SuppNo = 'S0001'"_s << true
            << QStringList {u"No|Name"_s, u"A|a"_s, u"B|b"_s, u"S0001|順發五金企業有限公司"_s}
            << QList<int> {0, 2, 2, 9} << 3 << 1;
        // With no record the grid is untouched and the call returns false, but the query was still
        // run once.
        QTest::newRow("no record: unchanged")
            << 2 << u"1 = 0"_s << false << before << QList<int> {0, 2, 2, 2} << 2 << 1;
        // Without a current data row, whether -1 or the title row 0, no statement is sent at all.
        QTest::newRow("no current row: nothing runs")
            << -1 << u"SuppNo = 'S0001'"_s << false << before << QList<int> {0, 2, 2, 2} << -1 << 0;
        QTest::newRow("title row current: nothing runs")
            << 0 << u"SuppNo = 'S0001'"_s << false << before << QList<int> {0, 2, 2, 2} << 0 << 0;
    }

    void loadFGRow()
    {
        QFETCH(int, current);
        QFETCH(QString, where);
        QFETCH(bool, result);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, expectedMarks);
        QFETCH(int, expectedRow);
        QFETCH(int, statements);
        QVERIFY(testenv::openMain(m_db.sqlite));
        seed();
        // Every data row is checked twice, once with LoadFGRow and once with FGLoadRow, each time
        // on a fresh grid.
        for (bool second : {false, true}) {
            Grid grid;
            header(grid, u"No|Name"_s);
            for (const QString& row : {u"A\ta"_s, u"B\tb"_s, u"C\tc"_s}) {
                grid.AddItem(row);
                // Gives each starting row the value 2, so rows written by the loader can be told
                // apart from rows it left alone.
                grid.setRowData(grid.Rows() - 1, 2);
            }
            grid.setRow(current);
            testenv::SqlRecorder sql;
            // The query has a third field: the column count stays.
            const QString query
                = u"Select SuppNo , SuppName , UserID From SUPP Where "_s + where + u" Order By SuppNo"_s;
            int count = -1;
            // count starts at -1, so the later check also proves that FGLoadRow wrote it.
            QCOMPARE(second ? FGLoadRow(grid, query, &count) : LoadFGRow(grid, query), result);
            QCOMPARE(cells(grid), expected);
            QCOMPARE(marks(grid), expectedMarks);
            QCOMPARE(grid.Row(), expectedRow);
            QCOMPARE(grid.Cols(), 2);
            QCOMPARE(sql.statements.size(), statements);
            QVERIFY(grid.Redraw());
            // expected holds the title plus three starting rows plus the extra rows inserted: two
            // records give 5 - 4 + 1 = 2, one record gives 1, and no record gives 0.
            if (second)
                QCOMPARE(count, expected.size() - 4 + (result ? 1 : 0));
        }
    }

    // Each loader is paired with the procedure name expected in the message box: the list loaders
    // name themselves followed by pvSQL: and the failing query, while the row loaders carry the
    // basADOFG_ prefix and no query.
    void errorsAreReported_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("name");
        const QString bad = u"Select NoSuchColumn From SUPP"_s;
        QTest::newRow("LoadFG") << u"LoadFG"_s << u"LoadFG\r\npvSQL:"_s + bad;
        QTest::newRow("FGLoad") << u"FGLoad"_s << u"FGLoad\r\npvSQL:"_s + bad;
        QTest::newRow("LoadFGRow") << u"LoadFGRow"_s << u"basADOFG_LoadFGRow"_s;
        QTest::newRow("FGLoadRow") << u"FGLoadRow"_s << u"basADOFG_FGLoadRow"_s;
        QTest::newRow("FGList") << u"FGList"_s << u"FGList\r\npvSQL:"_s + bad;
    }

    void errorsAreReported()
    {
        QFETCH(QString, loader);
        QFETCH(QString, name);
        QVERIFY(testenv::openMain(m_db.sqlite));
        const QString bad = u"Select NoSuchColumn From SUPP"_s;
        Grid grid;
        header(grid, u"No|Name"_s);
        grid.AddItem(u"A\ta"_s);
        grid.AddItem(u"B\tb"_s);
        grid.setRow(2);
        // Captures message boxes instead of showing them, so the error report can be read from
        // ui.boxes.
        platform::ScriptedInteraction ui;
        bool result = true;
        if (loader == u"LoadFG")
            result = LoadFG(grid, bad);
        else if (loader == u"FGLoad")
            result = FGLoad(grid, bad);
        else if (loader == u"LoadFGRow")
            result = LoadFGRow(grid, bad);
        else if (loader == u"FGLoadRow")
            result = FGLoadRow(grid, bad);
        else
            result = FGList(grid, bad);
        QVERIFY(!result);
        QCOMPARE(ui.boxes.size(), 1);
        // The report must begin with the procedure line, and QVERIFY2 prints the whole text if it
        // does not.
        QVERIFY2(
            ui.boxes[0].text.startsWith(u"處理程序: ("_s + name + u")\r\n"_s), qPrintable(ui.boxes[0].text));
        QVERIFY(ui.boxes[0].text.contains(u"NoSuchColumn"_s));
        // The rows stay; Redraw is back on; the list loaders select row 1.
        QCOMPARE(cells(grid), (QStringList {u"No|Name"_s, u"A|a"_s, u"B|b"_s}));
        QVERIFY(grid.Redraw());
        // Row loaders keep row 2 current; the list loaders move to row 1 even though they loaded
        // nothing.
        QCOMPARE(grid.Row(), loader.contains(u"Row"_s) ? 2 : 1);
    }

    // PostgreSQL-only rows, each a list of literal expressions for one type family, including edge
    // values such as the int4 minimum, negative zero, infinity dates, sub-second stamps and
    // escaped text.
    void serverTextsAsTheDriverGives_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("fields");
        const auto row = [](const char* name, const QString& fields) {
            QTest::newRow(name) << u"postgresql"_s << fields;
        };
        row("numbers",
            u"1::int2, (-2147483648)::int4, 9007199254740993::int8, 30.0000::numeric, "
            "(-0.50)::numeric, (-0.0)::numeric, 12::numeric(10,3), NULL::int4"_s);
        row("flags", u"true, false, NULL::bool"_s);
        row("dates", u"DATE '2024-02-29', DATE '0999-01-01', NULL::date, DATE 'infinity'"_s);
        row("stamps",
            u"TIMESTAMP '2024-12-31 00:00:00', TIMESTAMP '2024-12-31 00:00:00.0004', "
            "TIMESTAMP '2024-12-31 00:00:00.25', TIMESTAMP '2023-01-17 16:09:52.123456', "
            "TIMESTAMP '1999-01-01 23:59:59'"_s);
        row("texts",
            u"'順發\\五金'::text, E'a\\\\N', '\\N'::varchar, ''::text, 'ab '::char(4), "
            "E'\\t\\r\\n\\b\\f\\v\\\\x', 'a'::name, 'bare', NULL::text"_s);
        // Types the reader leaves to the driver.
        row("driver types",
            u"1.5::float8, TIMESTAMPTZ '2024-01-01 10:00:00+08', TIME '10:11:12', "
            "'\\x00ff'::bytea, 1::int4"_s);
    }

    // LoadFG on PostgreSQL reads the server's texts itself; every cell is
    // what the driver's record set gives, dates in display form included.
    void serverTextsAsTheDriverGives()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, fields);
        const QString sql = u"SELECT "_s + fields;
        QStringList expected;
        {
            // The expected texts come from FGCellText over the driver's recordset; the block ends
            // the recordset's scope before any grid is loaded.
            platform::Recordset rs = gCnn().openRecordset(sql);
            QVERIFY(!rs.eof());
            for (int i = 0; i < rs.fieldCount(); ++i)
                expected << FGCellText(rs, i);
        }
        // The same comparison runs outside and then inside a transaction, and the transaction is
        // rolled back after each load.
        for (const bool inTransaction : {false, true}) {
            if (inTransaction)
                gCnn().beginTrans();
            Grid grid;
            header(grid, u"A"_s);
            testenv::SqlRecorder trace;
            QVERIFY(LoadFG(grid, sql));
            // LoadFG must send this single statement and nothing else, such as a second query for
            // the column types.
            QCOMPARE(trace.statements, QStringList {sql});
            // One title row plus the single row every SELECT here returns.
            QCOMPARE(grid.Rows(), 2);
            QStringList loaded;
            for (int c = 0; c < grid.Cols(); ++c)
                loaded << grid.TextMatrix(1, c);
            QCOMPARE(loaded, expected);
            if (inTransaction)
                gCnn().rollbackTrans();
        }
        // The connection is idle again for the next statement.
        QCOMPARE(gCnn().openRecordset(u"SELECT 7"_s).text(0), u"7"_s);
    }

    // The server's texts come through libpq itself (loaded on first use),
    // not silently through the driver; other engines and types it does not
    // read keep the driver's way.
    void listReaderTakesPlainSelects_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("taken");
        QTest::newRow("sqlite") << u"sqlite"_s << u"SELECT 1"_s << false;
        QTest::newRow("pg select") << u"postgresql"_s << u"SELECT 1::int4, '順發'::text"_s << true;
        QTest::newRow("pg float") << u"postgresql"_s << u"SELECT 1.5::float8"_s << false;
        QTest::newRow("pg not a select") << u"postgresql"_s << u"VALUES (1)"_s << false;
    }

    void listReaderTakesPlainSelects()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QString, sql);
        QFETCH(bool, taken);
        // Returns null when the list reader declines the query, as it does for SQLite, for float8
        // and for a VALUES statement.
        std::unique_ptr<platform::PgTextRows> rows = platform::PgTextRows::start(gCnn(), sql);
        QCOMPARE(bool(rows), taken);
        if (rows) {
            QCOMPARE(rows->next(), platform::PgTextRows::Step::Row);
            // Raw UTF-8 cell texts are appended one after another, so the int4 and text fields
            // join with no separator.
            QByteArray cells;
            for (int i = 0; i < rows->fieldCount(); ++i)
                rows->appendUtf8(i, &cells);
            QCOMPARE(QString::fromUtf8(cells), u"1順發"_s);
            QCOMPARE(rows->next(), platform::PgTextRows::Step::End);
        }
        // A plain query still works afterwards, so neither the taken nor the declined path left
        // the connection busy.
        QCOMPARE(gCnn().openRecordset(u"SELECT 7"_s).text(0), u"7"_s);
    }

    // A statement that fails while its rows arrive is reported, not shown as
    // a shorter list: by the list reader, and by the driver's path that the
    // other loaders and a list inside a transaction take.
    void serverFailsMidway_data()
    {
        QTest::addColumn<int>("loader");
        QTest::newRow("LoadFG") << 0;
        QTest::newRow("LoadFG in a transaction") << 1;
        QTest::newRow("FGList") << 2;
        QTest::newRow("FGLoad") << 3;
    }

    void serverFailsMidway()
    {
        QFETCH(int, loader);
        // Skips when no PostgreSQL server is configured, except in a CI run, where the missing
        // setting is reported as a failure.
        if (m_db.pg.isEmpty()) {
            if (testenv::ciRun())
                QFAIL("MQ724_TEST_PG is not set: PostgreSQL tests must run under CI");
            QSKIP("MQ724_TEST_PG is not set");
        }
        QVERIFY(testenv::openMain(m_db.pg));
        // Rows are numbered 1 to 6000 and the division fails at i = 5000, after 4999 rows have
        // already been produced, so a loader that stops at the error would otherwise return a
        // shorter list.
        const QString sql = u"SELECT i, 10 / (5000 - i) FROM generate_series(1, 6000) AS i"_s;
        Grid grid;
        header(grid, u"A|B"_s);
        grid.AddItem(u"old\trow"_s);
        platform::ScriptedInteraction ui;
        if (loader == 1)
            gCnn().beginTrans();
        // Index 2 selects FGList, 3 FGLoad, and 0 or 1 LoadFG, with 1 inside a transaction.
        const bool loaded = loader == 2 ? FGList(grid, sql)
            : loader == 3               ? FGLoad(grid, sql)
                                        : LoadFG(grid, sql);
        if (loader == 1)
            gCnn().rollbackTrans();
        QVERIFY(!loaded);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(u"division by zero"_s), qPrintable(ui.boxes[0].text));
        // LoadFG, both outside and inside a transaction, must leave only the title row instead of
        // the 4999 rows received before the failure.
        if (loader < 2)
            QCOMPARE(grid.Rows(), 1);
        QVERIFY(grid.Redraw());
        QCOMPARE(gCnn().openRecordset(u"SELECT 7"_s).text(0), u"7"_s);
    }

    void recordsetLoaders_data() { testenv::Backends::addRows(); }

    void recordsetLoaders()
    {
        MQ_OPEN_BACKEND(m_db);
        seed();
        const QString query = u"Select SuppNo , PayCount , FileDate From SUPP Order By SuppNo"_s;
        const QStringList expected {u"S0001|30|2023/01/17 16:09:52"_s, u"S0002||2023/01/18 09:00:00"_s,
            u"S0003|45|2023/01/19 10:30:00"_s};
        Grid grid;
        header(grid, u"A"_s);
        grid.AddItem(u"old"_s);
        // Starts at -1 so an unwritten count cannot pass for 3.
        int count = -1;
        QVERIFY(FGList(grid, query, &count));
        QCOMPARE(count, 3);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.Cols(), 3);
        // FGList replaces the title row with the field names; they are compared in lower case
        // because PostgreSQL folds unquoted names.
        QCOMPARE(grid.TextMatrix(0, 0).toLower(), u"suppno"_s); // PostgreSQL folds the names
        QCOMPARE(grid.TextMatrix(0, 2).toLower(), u"filedate"_s);
        QCOMPARE(cells(grid, 1), expected);
        QCOMPARE(marks(grid), (QList<int> {0, 9, 9, 9}));
        QCOMPARE(grid.Row(), 1);

        Grid second;
        platform::Recordset rs = gCnn().openRecordset(query);
        // FGLoadRST reads from the current record, so after one moveNext only S0002 and S0003 are
        // loaded and count is 2.
        rs.moveNext(); // from the current record on
        QVERIFY(FGLoadRST(second, rs, &count));
        QCOMPARE(count, 2);
        QCOMPARE(cells(second, 1), expected.mid(1));
        QVERIFY(rs.eof());

        platform::Recordset empty = gCnn().openRecordset(u"Select SuppNo From SUPP Where 1 = 0"_s);
        // An empty recordset gives false and count 0, but the title row still receives the field
        // name.
        QVERIFY(!FGLoadRST(second, empty, &count));
        QCOMPARE(count, 0);
        QCOMPARE(second.Rows(), 1);
        QCOMPARE(second.TextMatrix(0, 0).toLower(), u"suppno"_s);
    }

    // Each row gives the number column, the steps to run, the column 1 text expected on each data
    // row, the expected marks, the hidden rows, the final current row and how many message boxes
    // were shown.
    void entryRows_data()
    {
        QTest::addColumn<int>("numberCol");
        QTest::addColumn<QStringList>("steps"); // "add", "del", or "row N" to make row N current
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QList<int>>("expectedMarks");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<int>("boxes");

        // Start: three stored rows numbered 1..3 in column 1, row 1 current.
        QTest::newRow("stored row: marked, hidden, the rest renumbered")
            << 1 << QStringList {u"row 2"_s, u"del"_s} << QStringList {u"1"_s, u"2"_s, u"2"_s}
            << QList<int> {0, 9, -1, 2} << QList<int> {2} << 3 << 0;
        // After row 2 is deleted the new row is numbered 3, the count of rows still live, not 4;
        // it gets value 1 and becomes current as row 4.
        QTest::newRow("add after a deletion counts the live rows")
            << 1 << QStringList {u"row 2"_s, u"del"_s, u"add"_s}
            << QStringList {u"1"_s, u"2"_s, u"2"_s, u"3"_s} << QList<int> {0, 9, -1, 2, 1} << QList<int> {2}
            << 4 << 0;
        // Deleting a row that was just added removes it instead of hiding it, and row 2, the last
        // live row, becomes current.
        QTest::newRow("new row is removed, the previous live row current")
            << 1 << QStringList {u"row 3"_s, u"del"_s, u"add"_s, u"del"_s}
            << QStringList {u"1"_s, u"2"_s, u"3"_s} << QList<int> {0, 9, 9, -1} << QList<int> {3} << 2 << 0;
        // Deleting an already deleted row shows one message and changes neither numbers nor marks.
        QTest::newRow("a deleted row again: message, nothing more")
            << 1 << QStringList {u"row 2"_s, u"del"_s, u"row 2"_s, u"del"_s}
            << QStringList {u"1"_s, u"2"_s, u"2"_s} << QList<int> {0, 9, -1, 2} << QList<int> {2} << 3 << 1;
        // Each delete starts at row 1; every row ends hidden with value -1, each keeps the text 1,
        // and the title row 0 ends current.
        QTest::newRow("every row deleted: the title row current")
            << 1 << QStringList {u"del"_s, u"del"_s, u"del"_s} << QStringList {u"1"_s, u"1"_s, u"1"_s}
            << QList<int> {0, -1, -1, -1} << QList<int> {1, 2, 3} << 0 << 0;
        // With numberCol -1 the added row leaves column 1 empty, and the check at the end expects
        // -1 in its column 0.
        QTest::newRow("without a number column: -1 in column 0")
            << -1 << QStringList {u"add"_s} << QStringList {u"1"_s, u"2"_s, u"3"_s, QString()}
            << QList<int> {0, 9, 9, 9, 1} << QList<int> {} << 4 << 0;
    }

    void entryRows()
    {
        QFETCH(int, numberCol);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, numbers);
        QFETCH(QList<int>, expectedMarks);
        QFETCH(QList<int>, hidden);
        QFETCH(int, expectedRow);
        QFETCH(int, boxes);
        Grid grid;
        header(grid, u"Key|No"_s);
        for (int i = 1; i <= 3; ++i) {
            grid.AddItem(u"k"_s + QString::number(i) + u'\t' + QString::number(i));
            // Marks the three starting rows as stored rows with the value 9, which deletion is
            // expected to turn into -1.
            grid.setRowData(i, 9);
        }
        grid.setRow(1);
        platform::ScriptedInteraction ui;
        // A step is add, del, or "row N", where mid(4) takes the N that follows "row ".
        for (const QString& step : steps) {
            if (step == u"add")
                QVERIFY(FGAddItem(grid, numberCol));
            else if (step == u"del")
                FGDelItem(grid, numberCol);
            else
                grid.setRow(step.mid(4).toInt());
        }
        QStringList shown;
        for (int r = 1; r < grid.Rows(); ++r)
            shown << grid.TextMatrix(r, 1);
        QCOMPARE(shown, numbers);
        QCOMPARE(marks(grid), expectedMarks);
        for (int r = 1; r < grid.Rows(); ++r)
            QCOMPARE(grid.RowHidden(r), hidden.contains(r));
        QCOMPARE(grid.Row(), expectedRow);
        QCOMPARE(ui.boxes.size(), boxes);
        if (boxes > 0) {
            // Repeating a deletion shows this fixed message with a Question icon.
            QCOMPARE(ui.boxes[0].text, u"這筆資料已經標示刪除了!"_s);
            QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Question);
        }
        if (numberCol < 0)
            QCOMPARE(grid.TextMatrix(grid.Rows() - 1, 0), u"-1"_s);
    }
};

// Creates the test application and runs every private slot of TestLoaders.
QTEST_MAIN(TestLoaders)
#include "tst_loaders.moc"
