// The import of an old suite's databases: Access files of every format read
// through libmdb and written into SQLite and PostgreSQL, the values checked
// against what the files are known to hold; refusals leave the target as it
// was; the suite's own tables take rows fed through the reader's interface.

#include "app/Global.h"
#include "common/TestEnv.h"
#include "data/Messages.h"
#include "data/Rights.h"
#include "import/AccessReader.h"
#include "import/JetValues.h"
#include "import/OdbcReader.h"
#include "platform/Interaction.h"
#include "platform/UserSettings.h"
#include "tools/AccessImport.h"
#include "util/AccessFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace mqimport;
using namespace zmmenu;

namespace {

// One value a file is known to hold: table, the row's key (column and SQL
// literal), column, the value as text.
struct Known
{
    // The key is an SQL literal pasted into the query as is: numbers bare, texts quoted, as in
    // "'S003'".
    QString table, keyColumn, key, column, value;
};
using KnownList = QList<Known>;
using Counts = QList<QPair<QString, qint64>>;

QString legacyDir()
{
    // The environment variable overrides the directory compiled in as MQ724_LEGACY_DIR.
    const QString env = qEnvironmentVariable("MQ724_LEGACY_DIR");
    return env.isEmpty() ? QStringLiteral(MQ724_LEGACY_DIR) : env;
}

// The values every copy of the jackcess test tables holds in Table1.
KnownList table1(const QString& firstText)
{
    // Row keys are the values of column C. Values are in the form text() produces: dates as
    // yyyy/MM/dd HH:mm:ss and yes/no as 0 or 1. Only column A of row 2 differs between copies, so
    // it is the parameter.
    return {
        {u"Table1"_s, u"C"_s, u"2"_s, u"A"_s, firstText},
        {u"Table1"_s, u"C"_s, u"2"_s, u"B"_s, u"hijklmnop"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"D"_s, u"222"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"E"_s, u"333333333"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"F"_s, u"444.555"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"G"_s, u"1974/09/21 00:00:00"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"H"_s, u"3.5"_s},
        {u"Table1"_s, u"C"_s, u"2"_s, u"I"_s, u"1"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"A"_s, u"a"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"B"_s, u"b"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"D"_s, u"0"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"E"_s, u"0"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"F"_s, u"0"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"G"_s, u"1981/12/12 00:00:00"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"H"_s, u"0"_s},
        {u"Table1"_s, u"C"_s, u"0"_s, u"I"_s, u"0"_s},
    };
}

// Tables in the order the import reports them, with their row counts.
const Counts jackcessCounts {{u"Table1"_s, 2}, {u"Table2"_s, 0}, {u"Table3"_s, 0}, {u"Table4"_s, 0}};
// Columns of each of those tables.
const Counts jackcessWidths {{u"Table1"_s, 9}, {u"Table2"_s, 89}, {u"Table3"_s, 2}, {u"Table4"_s, 2}};

// Rows handed to the writer as a reader would hand them.
class RowsSource : public ImportSource
{
public:
    // list[t] and rows[t] describe the same table; they are paired by index.
    QList<SourceTable> list;
    QList<QList<QVariantList>> rows;
    QList<Loss> lossesToReport;
    // Called with the zero-based row index just before that row goes to the sink, so a test can
    // act between rows.
    std::function<void(int row)> beforeRow; // what happens meanwhile

    QList<SourceTable> tables() override { return list; }
    void readRows(const SourceTable& table, const RowSink& sink, QList<Loss>& losses) override
    {
        // Every entry whose name matches sends all of its rows. The losses are added after the
        // rows, also for a table with no rows.
        for (int t = 0; t < list.size(); ++t)
            if (list[t].name == table.name)
                for (int r = 0; r < rows[t].size(); ++r) {
                    if (beforeRow)
                        beforeRow(r);
                    sink(rows[t][r]);
                }
        losses += lossesToReport;
    }
};

} // namespace

// The real files are read where they lie; a run without them skips.
#define REQUIRE_LEGACY(file)                                                                                 \
    if (!QFileInfo(legacyDir() + u'/' + (file)).isFile())                                                    \
    QSKIP(qPrintable(u"No legacy Access file "_s + (file) + u" in "_s + legacyDir()                          \
        + u" (set MQ724_LEGACY_DIR or the CMake variable of that name)"_s))

// An import that must succeed; its error otherwise fails the test.
#define IMPORT_OK(result, source, req)                                                                       \
    QString result##Error;                                                                                   \
    const std::optional<ImportResult> result = run(source, req, &result##Error);                             \
    QVERIFY2(result, qPrintable(result##Error))

// SQLite runs always; PostgreSQL runs only when MQ_REQUIRE_PG lets it.
#define REQUIRE_ENGINE(backend)                                                                              \
    if ((backend) == u"postgresql")                                                                          \
    MQ_REQUIRE_PG()

class TestImport : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Holds SQLite targets and cut copies of files; removed with the test object.
    QTemporaryDir m_dir;
    // Counter that makes each target name unique across the run (mq724_import_1, _2, ...).
    int m_serial = 0;

    // A fresh, empty target database on the engine.
    QString freshTarget(const QString& backend)
    {
        const QString name = u"mq724_import_%1"_s.arg(++m_serial);
        // The SQLite file is only named here, not created; the import makes it.
        if (backend == u"sqlite")
            return u"Provider=SQLite;Data Source="_s + m_dir.filePath(name + u".db"_s);
        return testenv::createPgDatabase(name, {});
    }

    static QString name(const QString& backend, const QString& identifier)
    {
        // Identifiers are double-quoted; for PostgreSQL they are lowered first, so "Table1" is
        // queried as "table1", the case the tests find tables in there.
        return u'"' + (backend == u"postgresql" ? identifier.toLower() : identifier) + u'"';
    }

    static QString text(const QVariant& value)
    {
        // Puts database values in Known's form: dates as yyyy/MM/dd HH:mm:ss, yes/no as 0 or 1,
        // everything else as its text; a null gives an empty string.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(u"yyyy/MM/dd HH:mm:ss"_s);
        if (value.typeId() == QMetaType::Bool)
            return QString::number(value.toInt());
        return value.toString();
    }

    static qint64 rows(platform::Connection& cnn, const QString& backend, const QString& table)
    {
        platform::Recordset rs = cnn.openRecordset(u"SELECT COUNT(*) FROM "_s + name(backend, table));
        return rs.value(0).toLongLong();
    }

    static QString cell(platform::Connection& cnn, const QString& backend, const Known& k)
    {
        platform::Recordset rs = cnn.openRecordset(u"SELECT "_s + name(backend, k.column) + u" FROM "_s
            + name(backend, k.table) + u" WHERE "_s + name(backend, k.keyColumn) + u" = "_s + k.key);
        // A missing row shows as "<no row>" so a failed comparison says why.
        return rs.eof() ? u"<no row>"_s : text(rs.value(0));
    }

    // The import, a raised error turned into the test's failure message.
    static std::optional<ImportResult> run(ImportSource& source, const AccessImportRequest& r, QString* error)
    {
        try {
            // Only AppError is caught; any other exception escapes to the test framework.
            return importInto(source, r);
        } catch (const platform::AppError& e) {
            *error = e.description;
            return std::nullopt;
        }
    }

    static AccessImportRequest request(const QString& target)
    {
        // Default options: no replace and no accepting of losses, so those refusals apply unless a
        // test sets them.
        AccessImportRequest r;
        r.connectionText = target;
        r.sqlDir = testenv::sqlDir();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::Needs needs;
        needs.tree = true;
        // The tree is needed: the catalogue tests write ZMMSG.MDB into its exe directory.
        QVERIFY(m_env.setUp(needs));
    }

    void legacyFiles_data();
    void legacyFiles();
    // Tests whose data calls Backends::addRows fetch a backend column and run once for each
    // engine.
    void emoji_data() { testenv::Backends::addRows(); }
    void emoji();
    void refusedLeavesTarget_data();
    void refusedLeavesTarget();
    void replaceAndRerun_data() { testenv::Backends::addRows(); }
    void replaceAndRerun();
    void suiteTables_data() { testenv::Backends::addRows(); }
    void suiteTables();
    void losses_data() { testenv::Backends::addRows(); }
    void losses();
    void lostServer();
    void missingTable();
    void codePage();
    void values_data();
    void values();
    void accessHeader();
    void command_data();
    void command();
    void odbcSource_data() { testenv::Backends::addRows(); }
    void odbcSource();
    void accessCatalogue();
    void accessMenuDatabase();
    void catalogueAndMenuImport();
};

void TestImport::legacyFiles_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<Counts>("widths");
    QTest::addColumn<KnownList>("known");
    QTest::addColumn<bool>("password");

    // Dates around and before 1582-10-15 must come back with the same calendar text.
    const KnownList oldDates {
        {u"Table1"_s, u"ID"_s, u"1"_s, u"DateField"_s, u"1582/10/15 00:00:00"_s},
        {u"Table1"_s, u"ID"_s, u"2"_s, u"DateField"_s, u"1582/10/14 00:00:00"_s},
        {u"Table1"_s, u"ID"_s, u"3"_s, u"DateField"_s, u"1492/01/10 00:00:00"_s},
        {u"Table1"_s, u"ID"_s, u"4"_s, u"DateField"_s, u"1392/01/10 00:00:00"_s},
    };
    // The password-protected file is read anyway; its flag expects the import to add a note.
    const KnownList password {
        {u"Table1"_s, u"ID"_s, u"1"_s, u"Data"_s, u"One"_s},
        {u"Table1"_s, u"ID"_s, u"3"_s, u"Data"_s, u"Three"_s},
    };
    // Keys are the emoji's code points, as emoji() checks for every row.
    const KnownList emoji {
        {u"data"_s, u"key"_s, u"128512"_s, u"data"_s, u"a😀a"_s},
        {u"data"_s, u"key"_s, u"128591"_s, u"data"_s, u"a🙏a"_s},
    };
    for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
        // Adds one row per backend and file, named like "sqlite testV1997.mdb".
        auto row = [&](const char* file, const char* format, const Counts& counts, const Counts& widths,
                       const KnownList& known, bool hasPassword = false) {
            QTest::addRow("%s %s", qPrintable(backend), file)
                << backend << QString::fromLatin1(file) << QString::fromLatin1(format) << counts << widths
                << known << hasPassword;
        };
        row("testV1997.mdb", "JET3", jackcessCounts, jackcessWidths, table1(u"abcdefg"_s));
        row("big5V1997.mdb", "JET3", jackcessCounts, jackcessWidths, table1(u"廠商名g"_s));
        row("testV2000.mdb", "JET4", jackcessCounts, jackcessWidths, table1(u"abcdefg"_s));
        row("testV2003.mdb", "JET4", jackcessCounts, jackcessWidths, table1(u"abcdefg"_s));
        row("testV2007.accdb", "ACE12", jackcessCounts, jackcessWidths, table1(u"abcdefg"_s));
        row("testV2010.accdb", "ACE14", jackcessCounts, jackcessWidths, table1(u"abcdefg"_s));
        row("oldDatesV2007.accdb", "ACE12", {{u"Table1"_s, 4}}, {{u"Table1"_s, 2}}, oldDates);
        row("testEmoticonsV2010.accdb", "ACE14", {{u"data"_s, 80}}, {{u"data"_s, 2}}, emoji);
        row("V2000_with-password.mdb", "JET4", {{u"Table1"_s, 3}}, {{u"Table1"_s, 2}}, password, true);
        // Files with no user tables: no tables reported and none checked.
        row("empty2016.accdb", "ACE16", {}, {}, {});
        row("empty2019.accdb", "ACE17", {}, {}, {});
    }
}

void TestImport::legacyFiles()
{
    QFETCH(QString, backend);
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(Counts, counts);
    QFETCH(Counts, widths);
    QFETCH(KnownList, known);
    QFETCH(bool, password);
    REQUIRE_LEGACY(file);
    REQUIRE_ENGINE(backend);

    const QString target = freshTarget(backend);
    AccessReader reader(legacyDir() + u'/' + file);
    // The reader reports the file's format from the file itself before any import.
    QCOMPARE(reader.format(), format);
    IMPORT_OK(result, reader, request(target));

    // Tables are reported in the order of counts, each with as many rows written as read.
    QCOMPARE(result->tables.size(), counts.size());
    for (int i = 0; i < counts.size(); ++i) {
        QCOMPARE(result->tables[i].source, counts[i].first);
        QCOMPARE(result->tables[i].sourceRows, counts[i].second);
        QCOMPARE(result->tables[i].targetRows, counts[i].second);
    }
    // A note is expected exactly for the password file and for no other.
    QCOMPARE(!result->notes.isEmpty(), password);
    // A loss fails the test with the lines lossLines makes of the losses.
    QVERIFY2(result->losses.isEmpty(), qPrintable(lossLines(result->losses).join(u'\n')));

    platform::Connection cnn;
    cnn.open(target);
    for (const auto& [table, count] : counts)
        QCOMPARE(rows(cnn, backend, table), count);
    for (const auto& [table, columns] : widths)
        QCOMPARE(cnn.database().record(backend == u"postgresql" ? table.toLower() : table).count(), columns);
    for (const Known& k : known)
        QCOMPARE(cell(cnn, backend, k), k.value);
    // The suite's schema came with the import.
    QCOMPARE(rows(cnn, backend, u"SUPP"_s), 0);
}

// Every row of the emoji table: the key is the character's code point.
void TestImport::emoji()
{
    QFETCH(QString, backend);
    REQUIRE_LEGACY(u"testEmoticonsV2010.accdb"_s);
    REQUIRE_ENGINE(backend);
    const QString target = freshTarget(backend);
    AccessReader reader(legacyDir() + u"/testEmoticonsV2010.accdb"_s);
    IMPORT_OK(done1, reader, request(target));

    platform::Connection cnn;
    cnn.open(target);
    // Ordered by key so rows come back in code point order.
    platform::Recordset rs = cnn.openRecordset(u"SELECT "_s + name(backend, u"key"_s) + u", "_s
        + name(backend, u"data"_s) + u" FROM "_s + name(backend, u"data"_s) + u" ORDER BY 1"_s);
    int seen = 0;
    for (; !rs.eof(); rs.moveNext(), ++seen) {
        const char32_t codePoint = char32_t(rs.value(0).toUInt());
        // Each row's text is the key's character between two "a"s.
        QCOMPARE(rs.value(1).toString(), u"a"_s + QString::fromUcs4(&codePoint, 1) + u"a"_s);
    }
    // All 80 rows of the file were written.
    QCOMPARE(seen, 80);
}

void TestImport::refusedLeavesTarget_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("cutAt"); // bytes kept of a copy; 0: the file itself
    QTest::addColumn<QString>("message");
    for (const QString& backend : {u"sqlite"_s, u"postgresql"_s}) {
        QTest::addRow("%s encrypted", qPrintable(backend))
            << backend << u"V2010_with-password.accdb"_s << qint64(0) << u"加密的 Access 檔無法讀取"_s;
        // The copy is cut inside a page, after 1,000,000 bytes.
        QTest::addRow("%s cut mid-page", qPrintable(backend))
            << backend << u"testV2000.mdb"_s << qint64(1'000'000) << u"已損壞或不完整"_s;
        // The copy is cut exactly after 80 pages of 4096 bytes; it must still be refused as
        // incomplete.
        QTest::addRow("%s cut at a page", qPrintable(backend))
            << backend << u"testV2003.mdb"_s << qint64(4096 * 80) << u"已損壞或不完整"_s;
        QTest::addRow("%s not Access", qPrintable(backend))
            << backend << u"README.md"_s << qint64(0) << u"不是 Access 資料庫檔"_s;
    }
}

// A refused file leaves an existing target as it was, and makes no new one.
void TestImport::refusedLeavesTarget()
{
    QFETCH(QString, backend);
    QFETCH(QString, file);
    QFETCH(qint64, cutAt);
    QFETCH(QString, message);
    REQUIRE_LEGACY(file);
    REQUIRE_LEGACY(u"testV1997.mdb"_s);
    REQUIRE_ENGINE(backend);

    QString path = legacyDir() + u'/' + file;
    // A cut copy goes to the temporary directory; a cutAt of 0 reads the legacy file where it
    // lies.
    if (cutAt > 0) {
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        path = m_dir.filePath(u"cut-"_s + file);
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(original.read(cutAt));
    }

    // The target first gets a good import, so a refused run has rows it could damage.
    const QString target = freshTarget(backend);
    {
        AccessReader first(legacyDir() + u"/testV1997.mdb"_s);
        IMPORT_OK(done2, first, request(target));
    }
    // Opening the reader is inside the try, because refusals such as the encrypted or non-Access
    // file are raised there. Replace is set so that existing rows are not the reason for refusal.
    // An empty string means the import went through.
    auto attempt = [&](const QString& into) {
        try {
            AccessReader reader(path);
            AccessImportRequest r = request(into);
            r.options.replace = true;
            importInto(reader, r);
        } catch (const platform::AppError& error) {
            return error.description;
        }
        return QString();
    };
    const QString error = attempt(target);
    QVERIFY2(error.contains(message), qPrintable(error));

    platform::Connection cnn;
    cnn.open(target);
    // The earlier import's two rows and first value are unchanged.
    QCOMPARE(rows(cnn, backend, u"Table1"_s), 2);
    QCOMPARE(cell(cnn, backend, table1(u"abcdefg"_s).first()), u"abcdefg"_s);
    cnn.close();

    // For SQLite a refused import into a new path must not leave a database file there.
    if (backend == u"sqlite") {
        const QString fresh = m_dir.filePath(u"never.db"_s);
        QVERIFY(attempt(u"Provider=SQLite;Data Source="_s + fresh).contains(message));
        QVERIFY(!QFileInfo::exists(fresh));
    }
}

void TestImport::replaceAndRerun()
{
    QFETCH(QString, backend);
    REQUIRE_LEGACY(u"testV2000.mdb"_s);
    REQUIRE_ENGINE(backend);
    const QString target = freshTarget(backend);
    const QString file = legacyDir() + u"/testV2000.mdb"_s;
    {
        AccessReader reader(file);
        // The first import fills Table1 with the file's two rows.
        IMPORT_OK(done4, reader, request(target));
    }
    // Again without --replace: refused, naming the table that holds rows.
    QString refusal;
    try {
        AccessReader reader(file);
        importInto(reader, request(target));
    } catch (const platform::AppError& error) {
        refusal = error.description;
    }
    // The refusal names the --replace option and the count of rows already there.
    QVERIFY2(refusal.contains(u"--replace"_s) && refusal.contains(u"(2 筆)"_s), qPrintable(refusal));

    platform::Connection cnn;
    cnn.open(target);
    QCOMPARE(rows(cnn, backend, u"Table1"_s), 2);
    // Every row's B is changed, so a replaced table can be told from a kept one.
    cnn.execute(
        u"UPDATE "_s + name(backend, u"Table1"_s) + u" SET "_s + name(backend, u"B"_s) + u" = 'changed'"_s);
    cnn.close();

    // With --replace: the file's rows, once, and the change gone.
    AccessReader reader(file);
    AccessImportRequest r = request(target);
    r.options.replace = true;
    IMPORT_OK(result, reader, r);
    // Two rows, not four: replace empties the table and does not append. created is false because
    // the table already existed.
    QCOMPARE(result->tables.first().targetRows, 2);
    QVERIFY(!result->tables.first().created);
    cnn.open(target);
    QCOMPARE(rows(cnn, backend, u"Table1"_s), 2);
    // Row C=2 has column B from the file again, not 'changed'.
    QCOMPARE(cell(cnn, backend, table1(u"abcdefg"_s).at(1)), u"hijklmnop"_s);
}

// Suite-shaped rows go into the schema's own table, columns by name; the
// AutoNumber values stay and new rows are numbered after them.
void TestImport::suiteTables()
{
    QFETCH(QString, backend);
    REQUIRE_ENGINE(backend);
    const QString target = freshTarget(backend);

    RowsSource source;
    // A table named "supp" matching the schema's SUPP. RNo is the AutoNumber, and PayCount is a
    // currency of precision 19 and scale 4.
    SourceTable supp {u"supp"_s,
        {{u"RNo"_s, ColumnKind::Long, 4, 0, 0, true}, {u"SUPPNO"_s, ColumnKind::Text, 30},
            {u"SuppName"_s, ColumnKind::Text, 100}, {u"PayCount"_s, ColumnKind::Currency, 8, 19, 4},
            {u"FileDate"_s, ColumnKind::DateTime, 8}, {u"OldFlag"_s, ColumnKind::Boolean, 1}},
        2};
    source.list = {supp};
    // The second row has nulls in PayCount and FileDate.
    source.rows = {{
        {7, u"S001"_s, u"大同五金行"_s, u"1234.5600"_s, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC),
            true},
        {12, u"S002"_s, u"😀 文具"_s, QVariant(), QVariant(), false},
    }};
    IMPORT_OK(result, source, request(target));
    QCOMPARE(result->tables.size(), 1);
    // created is false: the rows went into the schema's existing table.
    QVERIFY(!result->tables.first().created);
    // A source column the schema lacks is reported and not imported.
    QVERIFY2(result->changes.contains(u"supp.OldFlag: 資料庫結構沒有此欄，未匯入"_s),
        qPrintable(result->changes.join(u'\n')));
    // A schema column the source lacks is reported as taking its default. The match ignores case
    // and looks only at the column's end, because the table's name is written in its own case
    // there.
    QVERIFY(std::any_of(result->changes.begin(), result->changes.end(),
        [](const QString& c) { return c.endsWith(u".Tel: 來源沒有此欄，取預設值"_s, Qt::CaseInsensitive); }));

    platform::Connection cnn;
    cnn.open(target);
    const Known name12 {u"SUPP"_s, u"RNo"_s, u"12"_s, u"SuppName"_s, u"😀 文具"_s};
    QCOMPARE(cell(cnn, backend, name12), name12.value);
    // Columns are matched by name ignoring case: the source's SUPPNO fills SuppNo.
    QCOMPARE(cell(cnn, backend, {u"SUPP"_s, u"RNo"_s, u"7"_s, u"SuppNo"_s, {}}), u"S001"_s);
    // Compared as a number, so each engine's own form of 1234.5600 passes.
    QCOMPARE(cell(cnn, backend, {u"SUPP"_s, u"RNo"_s, u"7"_s, u"PayCount"_s, {}}).toDouble(), 1234.56);
    QCOMPARE(cell(cnn, backend, {u"SUPP"_s, u"RNo"_s, u"7"_s, u"FileDate"_s, {}}), u"1899/12/29 06:00:00"_s);
    // A column the rows lacked has the schema's default.
    QCOMPARE(cell(cnn, backend, {u"SUPP"_s, u"RNo"_s, u"7"_s, u"Tel"_s, {}}), QString());
    cnn.execute(u"INSERT INTO SUPP (SuppNo) VALUES ('S003')"_s);
    // 12 is the highest imported RNo, so the new row is numbered 13.
    QCOMPARE(cell(cnn, backend, {u"SUPP"_s, u"SuppNo"_s, u"'S003'"_s, u"RNo"_s, {}}), u"13"_s);
    cnn.close();

    // The consignment table, made on first use by the program, comes in its
    // own form too.
    RowsSource consignments;
    // HCTList's AutoNumber key, number and date; the single row goes into the table's existing
    // form, so created stays false.
    consignments.list = {{u"HCTList"_s,
        {{u"RNo"_s, ColumnKind::Long, 4, 0, 0, true}, {u"HCTNo"_s, ColumnKind::Text, 15},
            {u"HCTDate"_s, ColumnKind::DateTime, 8}},
        1}};
    consignments.rows = {{{5, u"100-000-0001"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC)}}};
    IMPORT_OK(hct, consignments, request(target));
    QVERIFY(!hct->tables.first().created);
    cnn.open(target);
    QCOMPARE(cell(cnn, backend, {u"HCTList"_s, u"RNo"_s, u"5"_s, u"HCTNo"_s, {}}), u"100-000-0001"_s);
    cnn.close();

    // A table of the site's own is created; its AutoNumber keeps its values
    // and numbers new rows after them.
    RowsSource own;
    // No schema table has this name, so the import creates it from the source's columns; Amount is
    // a decimal of scale 3.
    own.list = {{u"SiteNotes"_s,
        {{u"NoteID"_s, ColumnKind::Long, 4, 0, 0, true}, {u"Amount"_s, ColumnKind::Decimal, 17, 12, 3},
            {u"Done"_s, ColumnKind::Boolean, 1}, {u"Stamp"_s, ColumnKind::ExtendedDateTime, 42}},
        2}};
    own.rows
        = {{{4, u"-12.345"_s, true, u"2019-01-01 12:33:20.1234567"_s}, {9, QVariant(), false, QVariant()}}};
    IMPORT_OK(ownDone, own, request(target));
    QVERIFY(ownDone->tables.first().created);
    cnn.open(target);
    // Inserts with no NoteID; PostgreSQL needs true where SQLite takes 1.
    cnn.execute(u"INSERT INTO "_s + name(backend, u"SiteNotes"_s) + u" ("_s + name(backend, u"Done"_s)
        + (backend == u"postgresql" ? u") VALUES (true)"_s : u") VALUES (1)"_s));
    QCOMPARE(rows(cnn, backend, u"SiteNotes"_s), 3);
    // 9 is the highest imported NoteID, so the inserted row gets 10.
    QCOMPARE(cell(cnn, backend, {u"SiteNotes"_s, u"NoteID"_s, u"10"_s, u"Done"_s, {}}), u"1"_s);
    QCOMPARE(cell(cnn, backend, {u"SiteNotes"_s, u"NoteID"_s, u"4"_s, u"Amount"_s, {}}), u"-12.345"_s);
    // The extended date/time to its 100 ns in SQLite, to the microsecond
    // PostgreSQL keeps.
    if (backend == u"sqlite") {
        // As stored: the record set would read the column as a date.
        platform::Recordset stamp
            = cnn.openRecordset(u"SELECT \"Stamp\" || '' FROM \"SiteNotes\" WHERE \"NoteID\" = 4"_s);
        QCOMPARE(stamp.value(0).toString(), u"2019/01/01 12:33:20.1234567"_s);
    } else {
        platform::Recordset stamp = cnn.openRecordset(
            u"SELECT to_char(stamp, 'YYYY/MM/DD HH24:MI:SS.US') FROM sitenotes WHERE noteid = 4"_s);
        // PostgreSQL keeps microseconds, so .1234567 is rounded to .123457.
        QCOMPARE(stamp.value(0).toString(), u"2019/01/01 12:33:20.123457"_s);
    }
}

void TestImport::losses()
{
    QFETCH(QString, backend);
    REQUIRE_ENGINE(backend);
    const QString target = freshTarget(backend);
    // The target exists (with the suite's schema) before the refused run.
    RowsSource none;
    // An import of no tables, which gives the target the schema before the refused run.
    IMPORT_OK(ready, none, request(target));
    RowsSource source;
    source.list = {{u"Notes"_s, {{u"ID"_s, ColumnKind::Long}, {u"Body"_s, ColumnKind::Memo}}, 1}};
    // U+FFFD marks text that could not be decoded, and the source also reports the loss.
    source.rows = {{{1, u"a\uFFFDb"_s}}};
    source.lossesToReport = {{u"Notes"_s, u"ID=1"_s, u"Body"_s, u"無法解碼的文字"_s}};

    QString refusal;
    try {
        importInto(source, request(target));
    } catch (const platform::AppError& error) {
        refusal = error.description;
    }
    // The refusal names table, column, key and reason, and points to --accept-losses.
    QVERIFY2(
        refusal.contains(u"Notes.Body (ID=1): 無法解碼的文字"_s) && refusal.contains(u"--accept-losses"_s),
        qPrintable(refusal));
    {
        platform::Connection cnn;
        cnn.open(target);
        // The refused run created no Notes table, whatever its case.
        QVERIFY(!cnn.database().tables().contains(u"notes"_s, Qt::CaseInsensitive));
    }

    AccessImportRequest r = request(target);
    // With losses accepted, the row is written and the loss listed among the changes.
    r.options.acceptLosses = true;
    IMPORT_OK(result, source, r);
    QCOMPARE(result->tables.first().targetRows, 1);
    QVERIFY(result->changes.contains(u"無法正確解讀: Notes.Body (ID=1): 無法解碼的文字"_s));
}

// The server goes away halfway through: a clear message, and once it is
// back the database is as it was.
void TestImport::lostServer()
{
    MQ_REQUIRE_PG();
    const QString target = freshTarget(u"postgresql"_s);
    RowsSource source;
    source.list = {{u"Items"_s, {{u"ID"_s, ColumnKind::Long}, {u"Name"_s, ColumnKind::Text, 20}}, 3}};
    source.rows = {{{1, u"一"_s}, {2, u"二"_s}, {3, u"三"_s}}};
    std::unique_ptr<testenv::DatabaseAway> away;
    // Takes the server away just before the second row (index 1), so the first row was already
    // sent.
    source.beforeRow = [&](int row) {
        if (row == 1)
            away = std::make_unique<testenv::DatabaseAway>(target);
    };
    QString error;
    QVERIFY(!run(source, request(target), &error));
    // The message names the table and the row, counted from 1.
    QVERIFY2(error.startsWith(u"寫入 items 第 2 筆失敗: "_s), qPrintable(error));
    // Destroying the guard brings the server back.
    away.reset();

    platform::Connection cnn;
    cnn.open(target);
    // Neither the table nor the schema's tables exist afterwards, so the whole import was undone.
    QVERIFY(!cnn.database().tables().contains(u"items"_s));
    QVERIFY(!cnn.database().tables().contains(u"supp"_s));
}

void TestImport::missingTable()
{
    REQUIRE_LEGACY(u"testV1997.mdb"_s);
    const QString target = freshTarget(u"sqlite"_s);
    AccessReader reader(legacyDir() + u"/testV1997.mdb"_s);
    AccessImportRequest r = request(target);
    // Names are matched ignoring case, so "table1" finds Table1; SUPP is not in the file and the
    // run is refused before writing.
    r.options.tables = {u"table1"_s, u"SUPP"_s};
    try {
        importInto(reader, r);
        QFAIL("a table the file lacks was not refused");
    } catch (const platform::AppError& error) {
        QCOMPARE(error.description, u"來源沒有資料表: SUPP"_s);
    }
    r.options.tables = {u"table1"_s};
    // The same reader serves again once the list is corrected.
    IMPORT_OK(result, reader, r);
    QCOMPARE(result->tables.size(), 1);
    QCOMPARE(result->tables.first().targetRows, 2);
}

// JET3 does not say its code page: the one given decodes the texts.
void TestImport::codePage()
{
    REQUIRE_LEGACY(u"big5V1997.mdb"_s);
    const QString target = freshTarget(u"sqlite"_s);
    // The code page given overrides decoding of the JET3 texts.
    AccessReader reader(legacyDir() + u"/big5V1997.mdb"_s, u"CP1252"_s);
    IMPORT_OK(done6, reader, request(target));
    platform::Connection cnn;
    cnn.open(target);
    // The Big5 bytes BC 74 B0 D3 A6 57 read as Western European text.
    QCOMPARE(cell(cnn, u"sqlite"_s, table1({}).first()), u"¼t°Ó¦Wg"_s);
    // An unknown code page name is refused when the reader is made.
    QVERIFY_THROWS_EXCEPTION(
        platform::AppError, AccessReader(legacyDir() + u"/big5V1997.mdb"_s, u"NO-SUCH"_s));
}

void TestImport::values_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected"); // "" when nothing can be made of it
    QTest::addColumn<bool>("lossy");

    // The raw bytes of a double in host order; values() copies them back the same way.
    auto days = [](double d) { return QByteArray(reinterpret_cast<const char*>(&d), 8); };
    // Day 0 is 1899-12-30 at midnight.
    QTest::newRow("day zero") << u"date"_s << days(0) << 0 << u"1899-12-30 00:00:00.000"_s << false;
    // -1.25 is the day before day 0 plus a quarter day forward, so 1899-12-29 06:00.
    QTest::newRow("before day zero, time forward")
        << u"date"_s << days(-1.25) << 0 << u"1899-12-29 06:00:00.000"_s << false;
    // 2.5 is two days after day 0 at noon.
    QTest::newRow("noon of 1900-01-01")
        << u"date"_s << days(2.5) << 0 << u"1900-01-01 12:00:00.000"_s << false;
    QTest::newRow("1582-10-15") << u"date"_s << days(-115858) << 0 << u"1582-10-15 00:00:00.000"_s << false;
    // A NaN gives no date, so the expected text is empty.
    QTest::newRow("NaN") << u"date"_s << days(std::nan("")) << 0 << QString() << false;
    QTest::newRow("ext 2019") << u"ext"_s << QByteArray("0000000000000737059:0000000452000000000:7\0", 42)
                              << 0 << u"2019-01-01 12:33:20.0000000"_s << false;
    QTest::newRow("ext not digits") << u"ext"_s
                                    << QByteArray("00000000000007370x0:0000000000000000000:7\0", 42) << 0
                                    << QString() << false;
    QTest::newRow("plain UTF-16") << u"text"_s << QByteArray("a\0\x3d\xd8\x00\xde", 6) << 0 << u"a😀"_s
                                  << false;
    QTest::newRow("compressed") << u"text"_s
                                << QByteArray("\xff\xfe"
                                              "ab\0\x3b\x5e\0c",
                                       9)
                                << 0 << u"ab\u5E3Bc"_s << false;
    // A lone surrogate becomes U+FFFD and the text is marked lossy.
    QTest::newRow("lone surrogate") << u"text"_s << QByteArray("\x3d\xd8x\0", 4) << 0 << u"\uFFFDx"_s << true;
    // A trailing odd byte is dropped and the text marked lossy.
    QTest::newRow("odd byte") << u"text"_s << QByteArray("a\0b", 3) << 0 << u"a"_s << true;
    // The scale gives the number of decimals placed in the result.
    QTest::newRow("decimal -12.345") << u"decimal"_s
                                     << QByteArray("\x80\0\0\0\0\0\0\0\0\0\0\0\0\x39\x30\0\0", 17) << 3
                                     << u"-12.345"_s << false;
    QTest::newRow("decimal 2^64") << u"decimal"_s << QByteArray("\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 17) << 0
                                  << u"18446744073709551616"_s << false;
    QTest::newRow("decimal 0.05") << u"decimal"_s << QByteArray("\0\0\0\0\0\0\0\0\0\0\0\0\0\5\0\0\0", 17) << 2
                                  << u"0.05"_s << false;
    // Currency always shows four decimals, as 3.5000 and the minimum below.
    QTest::newRow("currency min") << u"currency"_s << QByteArray("\0\0\0\0\0\0\0\x80", 8) << 4
                                  << u"-922337203685477.5808"_s << false;
    QTest::newRow("currency 3.5") << u"currency"_s << QByteArray("\xb8\x88\0\0\0\0\0\0", 8) << 4
                                  << u"3.5000"_s << false;
    QTest::newRow("guid") << u"guid"_s << QByteArray::fromHex("33221100554477668899aabbccddeeff") << 0
                          << u"{00112233-4455-6677-8899-AABBCCDDEEFF}"_s << false;
}

void TestImport::values()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, raw);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QFETCH(bool, lossy);
    QString got;
    bool lost = false;
    // Dispatches on kind to the jet conversion under test. A conversion that yields nothing leaves
    // got empty, matching an empty expected value.
    if (kind == u"date") {
        double d = 0;
        std::memcpy(&d, raw.constData(), 8);
        if (const auto when = jet::dateFromDays(d))
            got = when->toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    } else if (kind == u"ext") {
        QString exact;
        if (jet::extendedDateTime(raw, &exact))
            got = exact;
    } else if (kind == u"text") {
        // Only text conversion reports loss, so every other kind expects lossy false.
        got = jet::unicodeText(raw, &lost);
    } else if (kind == u"decimal") {
        got = jet::decimalText(raw, scale).value_or(QString());
    } else if (kind == u"currency") {
        qint64 v = 0;
        std::memcpy(&v, raw.constData(), 8);
        got = jet::currencyText(v);
    } else if (kind == u"guid") {
        got = jet::guidText(raw);
    }
    QCOMPARE(got, expected);
    QCOMPARE(lost, lossy);
}

// The header tells an Access file apart from an SQLite one.
void TestImport::accessHeader()
{
    REQUIRE_LEGACY(u"testV1997.mdb"_s);
    // The header, not the extension, decides: Jet for the .mdb file and Ace for the .accdb one.
    QCOMPARE(accessFileKind(legacyDir() + u"/testV1997.mdb"_s), AccessFileKind::Jet);
    QCOMPARE(accessFileKind(legacyDir() + u"/testV2010.accdb"_s), AccessFileKind::Ace);
    const QString sqlite = m_dir.filePath(u"plain.db"_s);
    testenv::createSqliteDatabase(sqlite, {});
    platform::Connection cnn;
    cnn.open(testenv::sqliteText(sqlite));
    // A table is created so the SQLite file has real content to be checked.
    cnn.execute(u"CREATE TABLE t (a)"_s);
    cnn.close();
    QCOMPARE(accessFileKind(sqlite), AccessFileKind::None);
    // A file that does not exist is None as well.
    QCOMPARE(accessFileKind(m_dir.filePath(u"missing.db"_s)), AccessFileKind::None);
}

void TestImport::command_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // Compared with whole lines, so the expected text must be one full line.
    QTest::addColumn<QString>("output"); // a line the run prints (stdout, else stderr)
    QTest::addColumn<bool>("written"); // the target file exists afterwards
    QTest::newRow("imported") << u"testV1997.mdb"_s << QStringList() << 0
                              << u"Table1 → Table1 *         2         2"_s << true;
    QTest::newRow("encrypted")
        << u"V2010_with-password.accdb"_s << QStringList() << 1
        << u"zmmenu import-access: 加密的 Access 檔無法讀取，請先在 Access 中移除密碼: "_s + legacyDir()
            + u"/V2010_with-password.accdb"_s
        << false;
    QTest::newRow("missing table") << u"testV1997.mdb"_s << QStringList {u"--tables"_s, u"Table1,SUPP"_s} << 1
                                   << u"zmmenu import-access: 來源沒有資料表: SUPP"_s << false;
    // The password file is imported, with the note printed.
    QTest::newRow("password") << u"V2000_with-password.mdb"_s << QStringList() << 0
                              << u"此檔設有資料庫密碼；JET4 的密碼只遮住檔頭，資料並未加密，已直接讀取。"_s
                              << true;
    QTest::newRow("no file") << u"nothing-here.mdb"_s << QStringList() << 1
                             << u"zmmenu import-access: 找不到檔案: "_s + legacyDir() + u"/nothing-here.mdb"_s
                             << false;
}

// The command as a site runs it: its exit status, its closing table or its
// message, and no target file left by a refused run.
void TestImport::command()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, written);
    REQUIRE_LEGACY(u"testV1997.mdb"_s);
    // A new file name per run, so a refused run's check is not confused by an earlier target.
    const QString target = m_dir.filePath(u"command-%1.db"_s.arg(++m_serial));
    QProcess zmmenu;
    // MQ724_ZMMENU is the program's path compiled into the test.
    zmmenu.start(QStringLiteral(MQ724_ZMMENU),
        QStringList {u"import-access"_s, legacyDir() + u'/' + file, u"--connection"_s,
            u"Provider=SQLite;Data Source="_s + target, u"--sql-dir"_s, testenv::sqlDir()}
            + options);
    QVERIFY(zmmenu.waitForFinished(60'000));
    // Standard output then standard error, split into non-empty lines.
    const QStringList lines
        = QString::fromUtf8(zmmenu.readAllStandardOutput() + zmmenu.readAllStandardError())
              .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(zmmenu.exitCode(), exitCode);
    QVERIFY2(lines.contains(output), qPrintable(lines.join(u'\n')));
    // A refused run must leave no target file behind.
    QCOMPARE(QFileInfo::exists(target), written);
}

// A server database read through ODBC (PostgreSQL's driver standing in for
// SQL Server's) goes through the same writer.
void TestImport::odbcSource()
{
    QFETCH(QString, backend);
    MQ_REQUIRE_PG();
    const QString sourceText = testenv::createPgDatabase(u"mq724_import_odbc_source"_s, {});
    {
        platform::Connection cnn;
        cnn.open(sourceText);
        // One column per kind the writer must carry over, from money and decimals to bytes and a
        // 64-bit integer.
        cnn.execute(u"CREATE TABLE parts (id serial PRIMARY KEY, name text, price numeric(19,4), "
                    "qty numeric(10,2), made timestamp, active boolean, photo bytea, big bigint)"_s);
        // Row 7 holds nulls in every column but its key and the boolean.
        cnn.execute(u"INSERT INTO parts VALUES (3, '螺絲 😀', 12.34, 5.5, '1492-01-10 08:30:00', true, "
                    "'\\x0102', 9000000000), (7, NULL, NULL, NULL, NULL, false, NULL, NULL)"_s);
    }
    // The PostgreSQL connection text is parsed so its parts can fill the ODBC string.
    const platform::ConnectionText pg = platform::ConnectionText::parse(sourceText);
    // Yes/no as ODBC's bit rather than the driver's default of text.
    const QString odbc
        = u"Driver={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;BoolsAsChar=0"_s.arg(
            pg.host, pg.port, pg.database, pg.user, pg.password);
    REQUIRE_ENGINE(backend);
    const QString target = freshTarget(backend);
    std::unique_ptr<ImportSource> source;
    try {
        // A failure to open the source, such as a missing driver, fails the test with its message.
        source = openOdbcSource(odbc);
    } catch (const platform::AppError& error) {
        QFAIL(qPrintable(error.description));
    }
    IMPORT_OK(result, *source, request(target));
    QCOMPARE(result->tables.size(), 1);
    QCOMPARE(result->tables.first().source, u"parts"_s);
    // Both rows arrive, keyed by the serial id.
    QCOMPARE(result->tables.first().targetRows, 2);

    platform::Connection cnn;
    cnn.open(target);
    auto value = [&](const char* column, const char* id = "3") {
        return cell(
            cnn, backend, {u"parts"_s, u"id"_s, QString::fromLatin1(id), QString::fromLatin1(column), {}});
    };
    QCOMPARE(value("name"), u"螺絲 😀"_s);
    QCOMPARE(value("price").toDouble(), 12.34);
    QCOMPARE(value("qty").toDouble(), 5.5);
    QCOMPARE(value("made"), u"1492/01/10 08:30:00"_s);
    // Yes/no comes back as 1 and 0 through text().
    QCOMPARE(value("active"), u"1"_s);
    QCOMPARE(value("active", "7"), u"0"_s);
    QCOMPARE(value("big"), u"9000000000"_s);
    // A null text reads back as an empty string.
    QCOMPARE(value("name", "7"), QString());
    platform::Recordset photo = cnn.openRecordset(u"SELECT photo FROM parts WHERE id = 3"_s);
    QCOMPARE(photo.value(0).toByteArray(), QByteArray("\x01\x02"));
}

// An Access file where the catalogue is expected: the program names the
// command that converts it instead of failing on it.
void TestImport::accessCatalogue()
{
    REQUIRE_LEGACY(u"testV2000.mdb"_s);
    // The catalogue sits beside the program in the test tree; anything left there earlier is
    // removed first.
    const QString catalogue = m_env.tree().exe + u"/ZMMSG.MDB"_s;
    QFile::remove(catalogue);
    QVERIFY(QFile::copy(legacyDir() + u"/testV2000.mdb"_s, catalogue));
    platform::ScriptedInteraction ui;
    // Opening the message catalogue refuses an Access file and shows one critical box.
    QVERIFY(!InitMsgDB());
    QCOMPARE(ui.boxes.size(), 1);
    QCOMPARE(ui.boxes[0].icon, platform::MsgIcon::Critical);
    const QString dir = QFileInfo(catalogue).absolutePath();
    // The message names the file, the name to rename it to, and the full conversion command.
    QCOMPARE(ui.boxes[0].text,
        u"訊息檔是舊系統的 Access 資料庫檔，本系統無法直接開啟: "_s + dir + u"/ZMMSG.MDB\r\n請先將它改名為 "_s
            + dir + u"/ZMMSG.OLD.MDB，再以下列指令轉換:\r\nzmmenu import-access \""_s + dir
            + u"/ZMMSG.OLD.MDB\" --connection \"Provider=SQLite;Data Source="_s + dir + u"/ZMMSG.MDB\""_s);
    // Removed so later tests find no Access catalogue there.
    QFile::remove(catalogue);
}

void TestImport::accessMenuDatabase()
{
    REQUIRE_LEGACY(u"testV2010.accdb"_s);
    const QString menu = m_dir.filePath(u"ZMMENU.MDB"_s);
    QFile::remove(menu);
    QVERIFY(QFile::copy(legacyDir() + u"/testV2010.accdb"_s, menu));
    // Settings point the menu connection at the Access copy and name a user and group, so SetRight
    // reaches that database.
    platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"ZMMENUCNTSTR"_s, u"Provider=SQLite;Data Source="_s + menu);
    platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"UserID"_s, u"AMY"_s);
    platform::SaveSetting(u"SYS"_s, u"ZM"_s, u"GrpID"_s, u"PUR"_s);
    platform::ScriptedInteraction ui;
    QString message;
    // SetRight refuses and hands back the message, and the same text is shown in one box.
    QVERIFY(!SetRight(u"MQ724"_s, &message, nullptr));
    QVERIFY2(message.startsWith(u"主選單資料庫是舊系統的 Access 資料庫檔"_s), qPrintable(message));
    QVERIFY(message.contains(u"zmmenu import-access"_s));
    QCOMPARE(ui.boxes.size(), 1);
    QCOMPARE(ui.boxes[0].text, message);
}

// Msg goes into the catalogue's schema, ZM_User and ZM_Right into the menu
// database's; the program then reads them.
void TestImport::catalogueAndMenuImport()
{
    RowsSource messages;
    messages.list = {{u"MSG"_s, {{u"MsgID"_s, ColumnKind::Text, 30}, {u"MsgText"_s, ColumnKind::Memo}}, 2}};
    messages.rows = {
        {{u"Hello_Test"_s, u"您好 %%1"_s}, {u"Bye_Test"_s, u"再見"_s}, {u"ProgStopRun"_s, u"本站: 停止"_s}}};
    // The table list alone decides the target schema: MSG goes to the catalogue's.
    QCOMPARE(importSchema(messages.list), Schema::Zmmsg);
    const QString catalogue = m_env.tree().exe + u"/ZMMSG.MDB"_s;
    // Removed so the import starts from a new catalogue file.
    QFile::remove(catalogue);
    IMPORT_OK(imported, messages, request(u"Provider=SQLite;Data Source="_s + catalogue));
    QVERIFY(!imported->tables.first().created);
    QCOMPARE(imported->tables.first().sourceRows, 3);
    // The program's own messages stay beside the site's; the site's text of
    // one of them wins.
    QCOMPARE(imported->tables.first().kept, 26);
    // 26 kept plus the 3 imported make 29 rows.
    QCOMPARE(imported->tables.first().targetRows, 29);
    platform::ScriptedInteraction ui;
    // The program now reads the imported catalogue without a message box.
    QVERIFY(InitMsgDB());
    // The placeholder in the site's text is filled with the argument.
    QCOMPARE(LocalMsg(u"Hello_Test"_s, u"王"_s), u"您好 王"_s);
    QCOMPARE(LocalMsg(u"Bye_Test"_s), u"再見"_s);
    QCOMPARE(LocalMsg(u"ProgStopRun"_s), u"本站: 停止"_s);
    // A program message absent from the source is still there.
    QCOMPARE(LocalMsg(u"ErrorNoUserRec"_s), u"查無使用者資料,請由主選單登入後再執行!"_s);
    CloseMsgDB();
    QVERIFY(ui.boxes.isEmpty());

    RowsSource menu;
    menu.list = {{u"ZM_User"_s, {{u"UserID"_s, ColumnKind::Text, 20}, {u"GrpID"_s, ColumnKind::Text, 20}}, 1},
        {u"ZM_Right"_s, {{u"GrpID"_s, ColumnKind::Text, 20}, {u"ProgID"_s, ColumnKind::Text, 20}}, 1}};
    menu.rows = {{{u"AMY"_s, u"PUR"_s}}, {{u"PUR"_s, u"MQ724"_s}}};
    // ZM_User and ZM_Right pick the menu database's schema.
    QCOMPARE(importSchema(menu.list), Schema::Menu);
    const QString menuFile = m_dir.filePath(u"menu-import.db"_s);
    IMPORT_OK(menuDone, menu, request(u"Provider=SQLite;Data Source="_s + menuFile));
    QCOMPARE(menuDone->tables.size(), 2);
    // Both tables already existed in that schema, so neither was created.
    QVERIFY(!menuDone->tables[0].created && !menuDone->tables[1].created);
    platform::Connection cnn;
    cnn.open(u"Provider=SQLite;Data Source="_s + menuFile);
    QCOMPARE(cell(cnn, u"sqlite"_s, {u"ZM_User"_s, u"UserID"_s, u"'AMY'"_s, u"GrpID"_s, {}}), u"PUR"_s);
    // The menu schema's own tables came along.
    QVERIFY(cnn.database().tables().contains(u"ZM_Group"_s));
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
