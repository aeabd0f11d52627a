/*
 * Tests the grid save functions SaveFG2CSV and SaveFG2File and the message routine DispElaMsg.
 * Most file tests build a Grid with fill, save it into the temporary folder m_out, and compare the
 * raw bytes read back against the expected text encoded in the code page. ScriptedInteraction, or
 * FloodWatch for the panel tests, records the message boxes and beeps the code under test
 * produces. initTestCase must succeed first, because it sets up the environment the other slots
 * use.
 */
#include "common/TestEnv.h"
#include "data/Messages.h"
#include "grid/basVS.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "util/ProgramRecords.h"

#include <QFile>

using namespace Qt::StringLiterals;
using platform::DataType;
using platform::Grid;

namespace {

// An unreadable file yields the visible marker "<missing>" instead of an empty array, so a failed
// compare shows the cause.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Title row from "a|b|c", data rows likewise, one data type per column.
void fill(Grid& grid, const QString& titles, const QStringList& rows, const QList<int>& types)
{
    // One fixed row and one row total leave the title row as the only row, so each AddItem call
    // appends a data row below it.
    grid.setFixedRows(1);
    grid.setRows(1);
    // The column count is the number of bars plus one, so "A|B|C" with two bars gives 3 columns.
    grid.setCols(int(titles.count(u'|')) + 1);
    grid.setFormatString(titles);
    for (const QString& row : rows)
        grid.AddItem(QString(row).replace(u'|', u'\t'));
    // Only the first types.size() columns get a type. An empty list leaves every column untyped,
    // which the "columns without a type" case relies on.
    for (int c = 0; c < types.size(); ++c)
        grid.setColDataType(c, DataType(types[c]));
}

// Records the panel's flood at every beep.
class FloodWatch final : public platform::InteractionHandler
{
public:
    // The panel may be null, in which case beep records -1 and an empty caption.
    explicit FloodWatch(const platform::MessagePanel* panel)
        : m_panel(panel)
    { }
    Q_DISABLE_COPY_MOVE(FloodWatch)

    QList<int> floodAtBeep;
    QStringList captionAtBeep;
    QStringList boxes;

    // Every box is answered Ok and its text is kept, so a test can assert that no box appeared.
    platform::MsgAnswer messageBox(const platform::MessageBoxRequest& request) override
    {
        boxes << request.text;
        return platform::MsgAnswer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString fileDialog(const platform::FileDialogRequest&) override { return {}; }
    QStringList printerNames() override { return {}; }
    bool printerDialog(platform::PrinterDialogRequest&) override { return false; }
    bool print(const platform::PrintRequest&, QString*) override { return false; }
    void beep() override
    {
        floodAtBeep << (m_panel ? m_panel->floodPercent() : -1);
        captionAtBeep << (m_panel ? m_panel->caption() : QString());
    }
    void restoreCursor() override { }

private:
    const platform::MessagePanel* m_panel;
    // Declared last, so the other fields are constructed before this handler is installed, and it
    // stays installed for the object's lifetime.
    platform::InteractionScope m_installed {*this};
};

// int aliases keep the data rows short; fill turns each one back into a DataType.
constexpr int Text = int(DataType::VarWChar);
constexpr int Memo = int(DataType::LongVarWChar);
constexpr int Number = int(DataType::Integer);
constexpr int Money = int(DataType::Currency);
constexpr int Stamp = int(DataType::DBTimeStamp);

} // namespace

class TestGridFiles : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // The save functions refuse existing files, so each test writes under its own file name in
    // this folder.
    QTemporaryDir m_out;

private Q_SLOTS:
    // If the environment cannot be set up, the run stops here instead of failing every test.
    void initTestCase() { QVERIFY(m_env.setUp({.catalogue = testenv::Catalogue::Open})); }

    void csvLayout_data()
    {
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QString>("expected");

        // The exact title RNo drops the whole column. Text cells get single quotes, while Money
        // and Stamp cells are written bare.
        QTest::newRow("record number column left out")
            << u"RNo|廠商名稱|付款天數|建檔日期"_s << QStringList {u"7|順發五金|30|2023/01/17 16:09:52"_s}
            << QList<int> {Number, Text, Money, Stamp}
            << u"廠商名稱,付款天數,建檔日期\r\n'順發五金',30,2023/01/17 16:09:52\r\n"_s;
        // Only the exact spelling RNo is dropped, so an upper-case O keeps the column and its bare
        // number.
        QTest::newRow("RNO in other letters is kept")
            << u"RNO|名稱"_s << QStringList {u"7|x"_s} << QList<int> {Number, Text}
            << u"RNO,名稱\r\n7,'x'\r\n"_s;
        // Text and Memo cells are trimmed and each apostrophe is doubled, so "O'Neil  " becomes
        // 'O''Neil'.
        QTest::newRow("apostrophe doubled, blanks trimmed")
            << u"RNo|名稱|備註"_s << QStringList {u"1|  a'b|O'Neil  "_s} << QList<int> {Number, Text, Memo}
            << u"名稱,備註\r\n'a''b','O''Neil'\r\n"_s;
        // Number and date cells are written unchanged, so their commas become extra field
        // separators.
        QTest::newRow("comma in a number or date cell adds a field")
            << u"金額|日期"_s << QStringList {u"1,000|2023/01/17, 10:00"_s} << QList<int> {Money, Stamp}
            << u"金額,日期\r\n1,000,2023/01/17, 10:00\r\n"_s;
        // The empty text cell still gets quotes, giving ''.
        QTest::newRow("titles are never quoted") << u"RNo|O'Neil 名稱"_s << QStringList {u"1|"_s}
                                                 << QList<int> {Number, Text} << u"O'Neil 名稱\r\n''\r\n"_s;
        // Untyped cells are neither trimmed nor quoted, so their spaces and apostrophe survive.
        QTest::newRow("columns without a type stay as they are")
            << u"A|B"_s << QStringList {u" x | y'"_s} << QList<int> {} << u"A,B\r\n x , y'\r\n"_s;
        // With no data rows, only the title line and its CR LF are written.
        QTest::newRow("title row only")
            << u"RNo|A"_s << QStringList {} << QList<int> {Number, Text} << u"A\r\n"_s;
    }

    void csvLayout()
    {
        QFETCH(QString, titles);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, types);
        QFETCH(QString, expected);
        Grid grid;
        fill(grid, titles, rows, types);
        // Each data tag gives its own file name, so rows cannot collide on the refusal of existing
        // files.
        const QString path = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".csv"_s);
        platform::ScriptedInteraction ui;
        QVERIFY(SaveFG2CSV(grid, path));
        QCOMPARE(platform::fromCodePage(readAll(path)), expected);
        // Comparing the raw bytes as well pins the encoding to the code page, which the decoded
        // comparison alone would not catch.
        QCOMPARE(readAll(path), platform::toCodePage(expected));
        QVERIFY(ui.boxes.isEmpty());
    }

    void hiddenRowsAndColumnsAreSaved_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tab-separated") << false << u"RNo\t名稱\t地址\r\n1\ta\tx\r\n2\tb\ty\r\n3\tc\tz\r\n"_s;
        QTest::newRow("comma-separated") << true << u"名稱,地址\r\n'a','x'\r\n'b','y'\r\n'c','z'\r\n"_s;
    }

    void hiddenRowsAndColumnsAreSaved()
    {
        QFETCH(bool, csv);
        QFETCH(QString, expected);
        Grid grid;
        fill(grid, u"RNo|名稱|地址"_s, {u"1|a|x"_s, u"2|b|y"_s, u"3|c|z"_s}, {Number, Text, Text});
        // Row index 2 holds data "2|b|y", since row 0 holds the titles; the expected output still
        // contains it.
        grid.setRowHeight(2, 1); // marked for deletion
        // Both hidden columns still appear in the tab file. The CSV file loses RNo only because of
        // its title.
        grid.setColHidden(2, true);
        grid.setColHidden(0, true);
        const QString path = m_out.filePath(csv ? u"hidden.csv"_s : u"hidden.txt"_s);
        QVERIFY(csv ? SaveFG2CSV(grid, path) : SaveFG2File(grid, path));
        QCOMPARE(readAll(path), platform::toCodePage(expected));
    }

    void tabSeparatedLayout()
    {
        Grid grid;
        fill(grid, u"代碼|說明"_s, {u"A01|台北,中山"_s, u"|空代碼"_s}, {Text, Text});
        // Fills the empty code of the second data row; the tab output keeps the apostrophe
        // undoubled.
        grid.setTextMatrix(2, 0, u"it's"_s);
        const QString path = m_out.filePath(u"list.txt"_s);
        QVERIFY(SaveFG2File(grid, path));
        // No quoting at all; the system code page; CR LF.
        const QString expected = u"代碼\t說明\r\nA01\t台北,中山\r\nit's\t空代碼\r\n"_s;
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes, platform::toCodePage(expected));
        QVERIFY(bytes.startsWith("\xa5\x4e")); // 代 in Big5, not UTF-8
    }

    void existingFileIsNeverOverwritten_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::newRow("tab-separated") << false;
        QTest::newRow("comma-separated") << true;
    }

    void existingFileIsNeverOverwritten()
    {
        QFETCH(bool, csv);
        const QString path = m_out.filePath(csv ? u"exists.csv"_s : u"exists.txt"_s);
        {
            // The inner scope closes the file, so "keep me" is on disk before the save is tried.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        Grid grid;
        fill(grid, u"A|B"_s, {u"1|2"_s}, {Text, Text});
        platform::ScriptedInteraction ui;
        // Both formats fail and leave the old bytes, with one Ok box carrying the fixed message.
        QVERIFY(!(csv ? SaveFG2CSV(grid, path) : SaveFG2File(grid, path)));
        QCOMPARE(readAll(path), QByteArray("keep me"));
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"檔案已經存在,請改用其他檔名!"_s);
        QCOMPARE(ui.boxes[0].buttons, platform::MsgButtons::Ok);
    }

    void nothingToSaveOrNowhereToSave_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("emptyGrid");
        QTest::addColumn<QString>("report");
        QTest::newRow("empty grid, tab-separated") << false << true << QString();
        QTest::newRow("empty grid, comma-separated") << true << true << QString();
        QTest::newRow("missing folder, tab-separated") << false << false << u"SaveFG2File"_s;
        QTest::newRow("missing folder, comma-separated") << true << false << u"SaveFG2CSV"_s;
    }

    void nothingToSaveOrNowhereToSave()
    {
        QFETCH(bool, csv);
        QFETCH(bool, emptyGrid);
        QFETCH(QString, report);
        Grid grid;
        fill(grid, u"A|B"_s, {u"1|2"_s}, {Text, Text});
        if (emptyGrid)
            grid.setRows(0);
        const QString path
            = emptyGrid ? m_out.filePath(u"empty.out"_s) : m_out.filePath(u"no/such/folder/out.txt"_s);
        platform::ScriptedInteraction ui;
        QVERIFY(!(csv ? SaveFG2CSV(grid, path) : SaveFG2File(grid, path)));
        QVERIFY(!QFile::exists(path));
        if (report.isEmpty()) {
            QVERIFY(ui.boxes.isEmpty());
        } else {
            QCOMPARE(ui.boxes.size(), 1);
            // A missing folder gives a report box whose text starts with the failing function's
            // name in parentheses.
            QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: ("_s + report + u')'));
        }
    }

    void dispElaMsg_data()
    {
        QTest::addColumn<int>("beeps");
        QTest::newRow("default two beeps") << -1;
        QTest::newRow("three beeps") << 3;
        QTest::newRow("silent") << 0;
    }

    void dispElaMsg()
    {
        QFETCH(int, beeps);
        platform::MessagePanel panel;
        panel.resize(300, 24);
        // The panel must be shown and exposed before its flood state is sampled at each beep.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        FloodWatch watch(&panel);
        // A value of -1 selects the overload without a count, which is expected to beep twice.
        const int expected = beeps < 0 ? 2 : beeps;
        for (const QString& text : {u"廠商編號重覆,請檢查錯誤"_s, u"只能輸入數字.."_s}) {
            if (beeps < 0)
                DispElaMsg(&panel, text);
            else
                DispElaMsg(&panel, text, beeps);
            QCOMPARE(panel.caption(), text);
            // After each call returns, the caption shows the message and the flood is back at 0.
            QCOMPARE(panel.floodPercent(), 0);
        }
        // Flooded while beeping, every time.
        QCOMPARE(watch.floodAtBeep, QList<int>(2 * expected, 100));
        // Counting the second message proves the caption was already set before its beeps.
        QCOMPARE(watch.captionAtBeep.count(u"只能輸入數字.."_s), expected);
        QVERIFY(watch.boxes.isEmpty());
    }

    void dispElaMsgWithoutPanel()
    {
        platform::ScriptedInteraction ui;
        // A null panel gives a report box naming DispElaMsg instead of a display on the panel.
        DispElaMsg(nullptr, u"x"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY(ui.boxes[0].text.startsWith(u"處理程序: (DispElaMsg)"_s));
        QCOMPARE(ui.beeps, 1); // the report's own beep only
    }
};

QTEST_MAIN(TestGridFiles)
#include "tst_gridfiles.moc"
