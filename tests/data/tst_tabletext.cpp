/*
 * Exercises DumpTable, SaveRST2CSV and LoadTextToDB on each backend that testenv::Backends
 * provides, using tables TT and TT2 with identical columns and the date tables TD and TD2.
 * prepare() opens the backend as the main connection, empties TT and TT2 and fills TT with nine
 * rows of awkward values. Most tests write TT out, load the file into TT2 and compare the two
 * tables with rows(). The refusal tests check that a failed write keeps the earlier file and a
 * refused import leaves TT2 as it was, shows one box and leaves no transaction open.
 */
#include "common/TestEnv.h"
#include "data/Connection.h"
#include "data/TableText.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"

using namespace Qt::StringLiterals;

// Table dump, CSV export and import back, on both engines.
class TestTableText : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Connection texts for both engines; m_db.text(backend) picks one by name.
    testenv::Backends m_db;

    // RNo is left out so tables compare by content, not by their serial numbers.
    static QString columns() { return u"Code, Name, Qty, Price, Made"_s; }

    // Every cell of the table as text, null as "<null>", one row per line.
    static QStringList rows(const QString& table)
    {
        QStringList out;
        // Ordered by RNo, so two tables compare equal only if the load kept the file's row order;
        // null and the text "NULL" stay apart.
        platform::Recordset rs
            = gCnn().openRecordset(u"SELECT "_s + columns() + u" FROM "_s + table + u" ORDER BY RNo"_s);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells.append(rs.value(i).isNull() ? u"<null>"_s : rs.text(i));
            out.append(cells.join(u'|'));
        }
        return out;
    }

    static QString count(const QString& table)
    {
        // Returned as text, so callers compare with "9" or call toInt().
        platform::Recordset rs = gCnn().openRecordset(u"SELECT count(*) FROM "_s + table);
        return rs.text(0);
    }

    QString path(const QString& name) const { return m_env.file(name); }

    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // A missing file reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Both data functions get the same two backends in the same order.
    static void backendRows(const std::function<void(const char* backend)>& add)
    {
        add("sqlite");
        add("postgresql");
    }

    void prepare(const QString& backend)
    {
        QVERIFY(testenv::openMain(m_db.text(backend)));
        for (const QString& table : {u"TT"_s, u"TT2"_s})
            gCnn().execute(u"DELETE FROM "_s + table);
        // Each entry is an SQL values list for columns(): a comma in text, doubled quotes, CR LF,
        // tab and backslash joined with char(), outer blanks, Chinese, an empty string, a null and
        // the word NULL as text, so every form a writer has to quote or escape appears once.
        const QStringList values {
            u"'A01', 'plain', 1, 12.5, '2016/07/13 08:05:09'"_s,
            u"'A02', 'comma, inside', -3, -0.75, NULL"_s,
            u"'A03', 'it''s ''quoted''', 0, 1000000.25, '2024/02/29 23:59:59'"_s,
            u"'A04', 'two' || char(13) || char(10) || 'lines' || char(9) || 'tab \\ back', NULL, NULL, NULL"_s,
            u"'A05', '  blanks kept  ', 7, 0, '2000/01/01 00:00:00'"_s,
            u"'A06', '中文名稱', 8, 3.5, NULL"_s,
            u"'A07', '', 9, 1, NULL"_s,
            u"'A08', NULL, 10, 2, NULL"_s,
            u"'A09', 'NULL', 11, 2, NULL"_s,
        };
        // Taken by value so the replace works on a copy; PostgreSQL has chr() where SQLite has
        // char().
        for (QString v : values) {
            if (backend == u"postgresql")
                v.replace(u"char("_s, u"chr("_s);
            gCnn().execute(u"INSERT INTO TT ("_s + columns() + u") VALUES ("_s + v + u')');
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp());
        // No scripts: the tables are made below.
        m_db.create(m_env.file(u"TEXT.DB"_s), u"mq_tabletext"_s, {});
        const QString body
            = u"Code VARCHAR(10) NOT NULL, Name VARCHAR(100), Qty INTEGER, Price NUMERIC(12,2), Made TIMESTAMP)"_s;
        for (const QString& text : {m_db.sqlite, m_db.pg}) {
            if (text.isEmpty())
                continue;
            platform::Connection cnn;
            cnn.open(text);
            // An auto-numbered RNo on each engine keeps insertion order for rows() and the dump.
            const QString rno = text == m_db.sqlite ? u"RNo INTEGER PRIMARY KEY AUTOINCREMENT, "_s
                                                    : u"RNo SERIAL PRIMARY KEY, "_s;
            cnn.execute(u"CREATE TABLE TT ("_s + rno + body);
            cnn.execute(u"CREATE TABLE TT2 ("_s + rno + body);
            // TD and TD2 hold a DATE column with no time part, for dateOnlyColumn.
            for (const QString& table : {u"TD"_s, u"TD2"_s})
                cnn.execute(u"CREATE TABLE "_s + table + u" ("_s + rno + u"Code VARCHAR(10), Due DATE)"_s);
        }
    }

    void csvRoundTrip_data() { testenv::Backends::addRows(); }
    void csvRoundTrip()
    {
        // The macro supplies the backend name that prepare() uses below.
        MQ_OPEN_BACKEND(m_db);
        prepare(backend);
        platform::ScriptedInteraction ui;
        const QString file = path(u"rt.csv"_s);
        {
            // Scoped so the recordset is gone before the file is read and loaded.
            platform::Recordset rs
                = gCnn().openRecordset(u"SELECT RNo, "_s + columns() + u" FROM TT ORDER BY RNo"_s);
            QVERIFY(SaveRST2CSV(rs, file));
        }
        const QByteArray bytes = read(file);
        // RNo left out; PostgreSQL gives the names in lower case.
        QVERIFY(bytes.toLower().startsWith("code,name,qty,price,made\r\n"));
        // Non-ASCII text is written in the code page of platform::toCodePage, inside single
        // quotes.
        QVERIFY(bytes.contains(platform::toCodePage(u"'中文名稱'"_s)));
        QVERIFY(bytes.contains("'comma, inside'"));
        long inserted = 0;
        QVERIFY(LoadTextToDB(u"TT2"_s, file, nullptr, &inserted));
        // All nine TT rows went in, counted through the out parameter.
        QCOMPARE(inserted, 9L);
        QCOMPARE(rows(u"TT2"_s), rows(u"TT"_s));
        QVERIFY(ui.boxes.isEmpty());
    }

    // The names line goes only into a new or empty file.
    void csvAppend_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QByteArray>("before"); // "-": no file
        QTest::addColumn<int>("headers");
        backendRows([](const char* b) {
            // Every case expects one names line: an append writes none into a file that already
            // has rows.
            QTest::addRow("%s/new file", b) << QString::fromLatin1(b) << QByteArray("-") << 1;
            QTest::addRow("%s/empty file", b) << QString::fromLatin1(b) << QByteArray() << 1;
            QTest::addRow("%s/file with rows", b)
                << QString::fromLatin1(b) << QByteArray("Code,Name,Qty,Price,Made\r\n'Z9','x',1,1,NULL\r\n")
                << 1;
        });
    }
    void csvAppend()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QByteArray, before);
        QFETCH(int, headers);
        prepare(backend);
        const QString file = path(u"append.csv"_s);
        QFile::remove(file);
        if (before != "-")
            write(file, before);
        // Two appends of the nine rows; only the first may add the names line to a new or empty
        // file.
        for (int round = 0; round < 2; ++round) {
            platform::Recordset rs
                = gCnn().openRecordset(u"SELECT "_s + columns() + u" FROM TT ORDER BY RNo"_s);
            QVERIFY(SaveRST2CSV(rs, file, true));
        }
        const QByteArray bytes = read(file);
        QCOMPARE(int(bytes.toLower().count("code,name,qty,price,made\r\n")), headers);
        // An existing file must still begin with its earlier content.
        QVERIFY(bytes.toLower().startsWith(before == "-" ? QByteArray("code,") : before.toLower()));
        QVERIFY(LoadTextToDB(u"TT2"_s, file));
        // 18 rows from the two rounds, plus the Z9 row already present in the "file with rows"
        // case.
        QCOMPARE(count(u"TT2"_s).toInt(), 18 + (before.contains("Z9") ? 1 : 0));
    }

    void dump_data() { testenv::Backends::addRows(); }
    void dump()
    {
        MQ_OPEN_BACKEND(m_db);
        prepare(backend);
        platform::ScriptedInteraction ui;
        const QString file = path(u"dump.txt"_s);
        // Starts negative so the check proves DumpTable stored a time.
        double seconds = -1;
        QVERIFY(DumpTable(gCnn(), u"TT"_s, file, &seconds));
        QVERIFY(seconds >= 0);
        const QString text = platform::fromCodePage(read(file));
        // The file ends in CRLF, so the split leaves one empty last piece, removed and checked
        // next.
        QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 9); // each row one line, whatever its values hold
        // Each line starts with RNo and a tab; numbers show without padding and timestamps as
        // yyyy/MM/dd HH:mm:ss.
        QVERIFY(lines[0].endsWith(u"\tA01\tplain\t1\t12.5\t2016/07/13 08:05:09"_s));
        // CR, LF and tab are written as \r, \n and \t, a backslash is doubled, and the three null
        // cells leave empty fields.
        QVERIFY(lines[3].endsWith(u"\tA04\ttwo\\r\\nlines\\ttab \\\\ back\t\t\t"_s));
        QVERIFY(lines[5].contains(u"\t中文名稱\t"_s));
        QVERIFY(lines[4].endsWith(u"\t2000/01/01 00:00:00"_s));
        QVERIFY(ui.boxes.isEmpty());
    }

    // A date alone goes out in the one form the suite's programs read for
    // every date kind, and loads back into its column.
    void dateOnlyColumn_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QByteArray>("line"); // how the file ends
        backendRows([](const char* b) {
            const QString backend = QString::fromLatin1(b);
            // A date-only value is written with a midnight time, as a tab-separated field in the
            // dump.
            QTest::addRow("%s/dump", b) << backend << false << QByteArray("\tD1\t2016/07/13 00:00:00\r\n");
            // The CSV form: the end of the names line, then the quoted values without RNo.
            QTest::addRow("%s/csv", b) << backend << true << QByteArray("\r\n'D1','2016/07/13 00:00:00'\r\n");
        });
    }
    void dateOnlyColumn()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, csv);
        QFETCH(QByteArray, line);
        for (const QString& table : {u"TD"_s, u"TD2"_s})
            gCnn().execute(u"DELETE FROM "_s + table);
        // The date goes in as yyyy/MM/dd text on both engines.
        gCnn().execute(u"INSERT INTO TD (Code, Due) VALUES ('D1', '2016/07/13')"_s);
        platform::ScriptedInteraction ui;
        const QString file = path(u"dates.txt"_s);
        if (csv) {
            platform::Recordset rs = gCnn().openRecordset(u"SELECT RNo, Code, Due FROM TD"_s);
            QVERIFY(SaveRST2CSV(rs, file));
            QVERIFY(LoadTextToDB(u"TD2"_s, file));
            platform::Recordset back = gCnn().openRecordset(u"SELECT Due FROM TD2"_s);
            // Loaded back from the CSV, the column holds the same date.
            QCOMPARE(back.value(0).toDate(), QDate(2016, 7, 13));
        } else {
            QVERIFY(DumpTable(gCnn(), u"TD"_s, file));
        }
        QVERIFY2(read(file).endsWith(line), read(file).constData());
        QVERIFY(ui.boxes.isEmpty());
    }

    // A failed write leaves the earlier file as it was.
    void writeRefusals_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text"); // in the box
        backendRows([](const char* b) {
            const QString backend = QString::fromLatin1(b);
            // The B01 row that writeRefusals adds holds a character the box reports as outside
            // Big5.
            QTest::addRow("%s/dump outside Big5", b) << backend << false << u"TT"_s << u"Big5"_s;
            QTest::addRow("%s/csv outside Big5", b) << backend << true << u"TT"_s << u"Big5"_s;
            // A table name carrying a second statement is refused before anything runs, so TT2
            // still exists and stays empty.
            QTest::addRow("%s/dump table name", b)
                << backend << false << u"TT; DROP TABLE TT2"_s << u"DROP"_s;
            QTest::addRow("%s/dump missing table", b)
                << backend << false << u"NoSuchTable"_s << u"DumpTable"_s;
        });
    }
    void writeRefusals()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(bool, csv);
        QFETCH(QString, table);
        QFETCH(QString, text);
        prepare(backend);
        gCnn().execute(u"INSERT INTO TT (Code, Name) VALUES ('B01', 'x𠀀y')"_s);
        const QString file = path(u"kept.txt"_s);
        // The file exists before the write, so the test can see that a refusal leaves it
        // untouched.
        write(file, "earlier\r\n");
        platform::ScriptedInteraction ui;
        if (csv) {
            platform::Recordset rs = gCnn().openRecordset(u"SELECT * FROM "_s + table);
            QVERIFY(!SaveRST2CSV(rs, file, true));
        } else {
            QVERIFY(!DumpTable(gCnn(), table, file));
        }
        QCOMPARE(read(file), QByteArray("earlier\r\n"));
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(text), qPrintable(ui.boxes[0].text));
        // TT2 is still present and empty, so no statement from the table name ran.
        QCOMPARE(count(u"TT2"_s), u"0"_s);
    }

    // Each value form of an import file, as stored.
    void importValues_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QByteArray>("line"); // Code,Name,Qty,Price,Made
        QTest::addColumn<QString>("stored");
        backendRows([](const char* b) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s/comma in text", b)
                << backend << QByteArray("'C1','a, b',1,2,NULL") << u"C1|a, b|1|2|<null>"_s;
            QTest::addRow("%s/doubled quotes", b)
                << backend << QByteArray("'C2','''x''',1,2,NULL") << u"C2|'x'|1|2|<null>"_s;
            // Blanks outside quotes are dropped and blanks inside kept; an empty field and NULL in
            // any case store null.
            QTest::addRow("%s/blanks around", b)
                << backend << QByteArray(" 'C3' , ' y ' , 7 , -1.25 , NULL ") << u"C3| y |7|-1.25|<null>"_s;
            QTest::addRow("%s/empty is null", b)
                << backend << QByteArray("'C4',,,,") << u"C4|<null>|<null>|<null>|<null>"_s;
            QTest::addRow("%s/null any case", b)
                << backend << QByteArray("'C5',null,Null,NULL,nUlL") << u"C5|<null>|<null>|<null>|<null>"_s;
            // #...# marks a date literal, with or without a time part.
            QTest::addRow("%s/hash date", b) << backend << QByteArray("'C6','d',1,1,#2016/07/13 08:05:09#")
                                             << u"C6|d|1|1|2016/07/13 08:05:09"_s;
            QTest::addRow("%s/hash date only", b)
                << backend << QByteArray("'C7','d',1,1,#2016-7-3#") << u"C7|d|1|1|2016/07/03"_s;
            QTest::addRow("%s/exponent", b)
                << backend << QByteArray("'C8','e',1e3,2.5E1,NULL") << u"C8|e|1000|25|<null>"_s;
            // A CRLF inside quotes stays in the value rather than ending the record; Big5 and
            // UTF-8 bytes below both load as the same text.
            QTest::addRow("%s/line break in text", b)
                << backend << QByteArray("'C9','one\r\ntwo',1,1,NULL") << u"C9|one\r\ntwo|1|1|<null>"_s;
            QTest::addRow("%s/big5 text", b)
                << backend << platform::toCodePage(u"'D1','測試',1,1,NULL"_s) << u"D1|測試|1|1|<null>"_s;
            QTest::addRow("%s/utf8 text", b)
                << backend << u"'D2','測試',1,1,NULL"_s.toUtf8() << u"D2|測試|1|1|<null>"_s;
        });
    }
    void importValues()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QByteArray, line);
        QFETCH(QString, stored);
        prepare(backend);
        platform::ScriptedInteraction ui;
        const QString file = path(u"values.csv"_s);
        // A blank line after the value line adds no row; rows() expects exactly one.
        write(file, "Code,Name,Qty,Price,Made\r\n" + line + "\r\n\r\n");
        QVERIFY(LoadTextToDB(u"TT2"_s, file));
        QCOMPARE(rows(u"TT2"_s), QStringList {stored});
        QVERIFY(ui.boxes.isEmpty());
    }

    // Refused whole: the table keeps the one row it had and the box says why.
    void hostileImports_data()
    {
        testenv::Backends::addColumn();
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text"); // in the box
        const QByteArray head = "Code,Name,Qty,Price,Made\r\n";
        const QByteArray good = "'G1','ok',1,1,NULL\r\n";
        backendRows([&](const char* b) {
            const QString backend = QString::fromLatin1(b);
            auto row = [&](const char* name, const QByteArray& content, const QString& text) {
                QTest::addRow("%s/%s", b, name) << backend << content << text;
            };
            row("statement after value", head + good + "'X','y',1); DROP TABLE TT2; --,1,NULL\r\n",
                u"第 3 行"_s);
            row("text closed early", head + "'X'); DELETE FROM TT2; --','y',1,1,NULL\r\n", u"多餘"_s);
            row("unclosed quote", head + good + "'X','y,1,1,NULL\r\n", u"引號沒有結束"_s);
            row("quote inside word", head + "X'Y,'n',1,1,NULL\r\n", u"引號"_s);
            row("bare word", head + "abc,'n',1,1,NULL\r\n", u"abc"_s);
            row("expression", head + "'X','n',1+1,1,NULL\r\n", u"1+1"_s);
            row("subquery", head + "'X',(SELECT 1),1,1,NULL\r\n", u"SELECT"_s);
            row("column injection", "Code,Name) VALUES ('a','b'); --\r\n" + good, u"第 1 行"_s);
            row("column statement", "Code,Name;DROP TABLE TT2\r\n" + good, u"欄位名稱不合法"_s);
            row("quoted column", "'Code',Name,Qty,Price,Made\r\n" + good, u"欄位名稱不合法"_s);
            row("unknown column", "Code,Nope,Qty,Price,Made\r\n" + good, u"Nope"_s);
            row("repeated column", "Code,Code,Qty,Price,Made\r\n" + good, u"重複"_s);
            // Three values against five names; the box gives both counts.
            row("too few values", head + good + "'X','y',1\r\n", u"有 3 個值, 應為 5 個"_s);
            row("too many values", head + "'X','y',1,1,NULL,9\r\n", u"應為 5 個"_s);
            row("impossible date", head + "'X','y',1,1,#2016/02/30#\r\n", u"2016/02/30"_s);
            row("binary", head + "'X','" + '\0' + "y',1,1,NULL\r\n", u"不是文字檔"_s);
            row("control character", head + "'X','\x01y',1,1,NULL\r\n", u"不是文字檔"_s);
            // A 100000-character line exceeds the limit the box names.
            row("long line", head + "'X','" + QByteArray(100000, 'a') + "',1,1,NULL\r\n", u"65536"_s);
            row("outside Big5", head + u"'X','𠀀',1,1,NULL\r\n"_s.toUtf8(), u"Big5"_s);
            row("broken bytes", head + "'X','\xFF\xFF',1,1,NULL\r\n", u"Big5"_s);
            // Code is NOT NULL, so the engine refuses the second value line; the good line before
            // it must not stay either.
            row("engine refuses", head + good + "NULL,'no code',1,1,NULL\r\n", u"LoadTextToDB"_s);
            row("empty file", QByteArray(), u"沒有欄位名稱列"_s);
        });
    }
    void hostileImports()
    {
        MQ_OPEN_BACKEND(m_db);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        prepare(backend);
        // TT2 starts with one row, which every refused import must leave alone.
        gCnn().execute(u"INSERT INTO TT2 (Code, Name) VALUES ('OLD', 'kept')"_s);
        const QString file = path(u"hostile.csv"_s);
        write(file, content);
        platform::ScriptedInteraction ui;
        // Starts at -1 so the test proves a refused import reports zero rows.
        long inserted = -1;
        QVERIFY(!LoadTextToDB(u"TT2"_s, file, nullptr, &inserted));
        QCOMPARE(inserted, 0L);
        QCOMPARE(ui.boxes.size(), 1);
        QVERIFY2(ui.boxes[0].text.contains(text), qPrintable(ui.boxes[0].text));
        QCOMPARE(rows(u"TT2"_s), QStringList {u"OLD|kept|<null>|<null>|<null>"_s});
        // TT keeps its nine rows, so no statement from the file touched it.
        QCOMPARE(count(u"TT"_s), u"9"_s);
        QVERIFY(!gCnn().inTransaction());
    }

    void importMissingFileOrTable_data() { testenv::Backends::addRows(); }
    void importMissingFileOrTable()
    {
        MQ_OPEN_BACKEND(m_db);
        prepare(backend);
        platform::ScriptedInteraction ui;
        // Three refusals, each with its own box: a missing file, a table name carrying a second
        // statement, and an unknown table with a valid file; the first box names the file.
        QVERIFY(!LoadTextToDB(u"TT2"_s, path(u"none.csv"_s)));
        QVERIFY(!LoadTextToDB(u"TT2;DROP TABLE TT"_s, path(u"none.csv"_s)));
        write(path(u"nt.csv"_s), "Code\r\n'X'\r\n");
        QVERIFY(!LoadTextToDB(u"NoSuchTable"_s, path(u"nt.csv"_s)));
        QCOMPARE(ui.boxes.size(), 3);
        QVERIFY(ui.boxes[0].text.contains(u"none.csv"_s));
        // The DROP in the table name never ran.
        QCOMPARE(count(u"TT"_s), u"9"_s);
    }
};

QTEST_GUILESS_MAIN(TestTableText)
#include "tst_tabletext.moc"
