/*
 * Tests the PrintDocument layout engine directly, without a window. Each test starts a document,
 * writes paragraphs, text or tables, closes it, and then reads back the laid-out page texts,
 * frames and strings, or writes a PDF and inspects it with the poppler command-line tools. Table
 * columns come either from format text parsed by platform::parseTableFormat or from an already
 * parsed column list, and several tests check that both paths give the same layout. Overlays are
 * drawn onto finished pages after endDoc. Tests that write files use a QTemporaryDir so they can
 * check the folder for stray output.
 */
#include "platform/CodePage.h"
#include "platform/print/PrintDocument.h"
#include "supplier/bmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::PageOrientation;
using platform::PrintDocument;

namespace {

// Output of a poppler tool run on a file; "" when it could not run.
QString popplerText(const QString& tool, const QStringList& arguments)
{
    // The wait is capped at 60 seconds. A tool that can't start, times out or exits non-zero gives
    // the empty string, so the callers' contains checks fail and print that empty output as their
    // message.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString rowNumber(int i)
{
    // Zero-pads to three digits, so 7 gives "R007". Every label then has the same width, and
    // tableOverPages can read the number back with mid(1).
    return u"R%1"_s.arg(i, 3, 10, QChar(u'0'));
}

} // namespace

// Each slot is one Qt Test case. A slot ending in _data feeds rows to the test of the same name,
// which reads them with QFETCH.
class TestPrintDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so every layout and PDF test below measures text with the same
    // font setup.
    void initTestCase() { InstallFontSubstitutions(); }

    void parseFormat_data();
    void parseFormat();
    void tableText_data();
    void tableText();
    void tableOverPages();
    void cellsKeepSeparators();
    void wrapOrClip_data();
    void wrapOrClip();
    void alignment_data();
    void alignment();
    void orientation();
    void overlay();
    void pdf_data();
    void pdf();
    void badInput();
    void textFile_data();
    void textFile();
    void unwritablePdf_data();
    void unwritablePdf();
};

// As these rows use it, '<', '^' and '>' give left, centre and right, and no mark means left. A
// number gives the width, and '~' after it makes the column clip. '|' separates columns and a
// trailing ';' is optional. Rows expected to fail carry placeholder marks, totals and clips that
// are never compared.
void TestPrintDocument::parseFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("marks"); // L, C or R per column
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("clips"); // 1 per clipping column

    QTest::newRow("three") << u"<1200|^800|>1000;"_s << true << u"LCR"_s << 3000 << u"000"_s;
    QTest::newRow("no end mark") << u"<1200|^800"_s << true << u"LC"_s << 2000 << u"00"_s;
    // Worked example: 1200 + 2200 + 1000 = 4400, and only the first two columns carry '~', which
    // gives clips "110".
    QTest::newRow("options") << u"<1200~|<2200~|>1000;"_s << true << u"LLR"_s << 4400 << u"110"_s;
    QTest::newRow("no alignment mark") << u"900;"_s << true << u"L"_s << 900 << u"0"_s;
    // Empty text and a lone ';' hold no column, so both are rejected instead of giving an empty
    // column list.
    QTest::newRow("empty") << u""_s << false << u""_s << 0 << u""_s;
    QTest::newRow("end mark only") << u";"_s << false << u""_s << 0 << u""_s;
    QTest::newRow("no width") << u"<|^800;"_s << false << u""_s << 0 << u""_s;
    QTest::newRow("empty entry") << u"<1200||>800;"_s << false << u""_s << 0 << u""_s;
    QTest::newRow("letters for width") << u"<abc;"_s << false << u""_s << 0 << u""_s;
    QTest::newRow("missing separator") << u"<1200>800;"_s << false << u""_s << 0 << u""_s;
    // A width must be a positive number; 0 is rejected just like a missing width.
    QTest::newRow("zero width") << u"<0;"_s << false << u""_s << 0 << u""_s;
}

void TestPrintDocument::parseFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, ok);
    QFETCH(QString, marks);
    QFETCH(int, total);
    QFETCH(QString, clips);

    QString error;
    const auto columns = platform::parseTableFormat(format, &error);
    // On failure the optional is empty and the error text must be filled in; the rest of the row's
    // expectations are then unused.
    QCOMPARE(columns.has_value(), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QString gotMarks;
    QString gotClips;
    int sum = 0;
    for (const platform::TableColumn& column : *columns) {
        // Any alignment that is neither left nor centre is counted as R.
        gotMarks += column.alignment == Qt::AlignLeft ? u'L'
            : column.alignment == Qt::AlignHCenter    ? u'C'
                                                      : u'R';
        gotClips += column.clip() ? u'1' : u'0';
        sum += column.width;
    }
    QCOMPARE(gotMarks, marks);
    QCOMPARE(sum, total);
    QCOMPARE(gotClips, clips);
}

// In these rows the first character of the separators text splits cells and the second ends rows.
// With "#;" the '|' in "a|b#c" therefore stays inside a cell. An empty row between two ';' joins
// to the empty string, which shows up as the double space in "a +  + b".
void TestPrintDocument::tableText_data()
{
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows"); // cells joined by "/", rows by " + "

    QTest::newRow("one row") << u"|;"_s << u"a|b|c;"_s << u"a/b/c"_s;
    QTest::newRow("no end mark") << u"|;"_s << u"a|b|c"_s << u"a/b/c"_s;
    QTest::newRow("empty") << u"|;"_s << u""_s << u""_s;
    QTest::newRow("empty row kept") << u"|;"_s << u"a;;b;"_s << u"a +  + b"_s;
    QTest::newRow("empty cells") << u"|;"_s << u"|x|;"_s << u"/x/"_s;
    QTest::newRow("other separators") << u"#;"_s << u"a|b#c;d#e;"_s << u"a|b/c + d/e"_s;
}

void TestPrintDocument::tableText()
{
    QFETCH(QString, separators);
    QFETCH(QString, text);
    QFETCH(QString, rows);

    PrintDocument doc;
    doc.setTableSeparators(separators);
    const QList<QStringList> split = doc.splitTableText(text);
    QStringList joined;
    for (const QStringList& row : split)
        joined.append(row.join(u'/'));
    QCOMPARE(joined.join(u" + "_s), rows);

    // The text form lays out exactly what the list form does.
    const auto columns = platform::parseTableFormat(u"<1000|<1000|<1000;"_s);
    QVERIFY(columns);
    doc.startDoc();
    QVERIFY(doc.addTable(u"<1000|<1000|<1000;"_s, QString(), text, QColor(), QColor()));
    const QList<platform::PageText> fromText = doc.pageTexts(1);
    // A second startDoc starts the layout over, so the list form is laid out on a fresh page 1 and
    // can be compared text by text and rect by rect.
    doc.startDoc();
    QVERIFY(doc.addTable(*columns, {}, split, QColor(), QColor()));
    const QList<platform::PageText> fromList = doc.pageTexts(1);
    QCOMPARE(fromText.size(), fromList.size());
    for (qsizetype i = 0; i < fromText.size(); ++i) {
        QCOMPARE(fromText[i].text, fromList[i].text);
        QCOMPARE(fromText[i].rect, fromList[i].rect);
    }
}

// 300 three-cell rows under a yellow header overflow onto at least four pages. Each page must open
// with the header and hold only whole rows above the bottom margin. The collected labels must
// equal R000 to R299 in order, so no row is lost, repeated or reordered at a page break.
void TestPrintDocument::tableOverPages()
{
    PrintDocument doc;
    doc.startDoc();
    doc.writeParagraph(u"供應商清單"_s);
    QString body;
    for (int i = 0; i < 300; ++i)
        body += rowNumber(i) + u"|順發五金行|" + QString::number(i * 7) + u";";
    QVERIFY(doc.addTable(u"<1200|^2400|>1000;"_s, u"編號|名稱|金額;"_s, body, Qt::yellow, QColor()));
    doc.endDoc();

    QVERIFY(doc.pageCount() >= 4);
    const int bottom = doc.pageHeight() - doc.marginBottom();
    QStringList seen;
    for (int page = 1; page <= doc.pageCount(); ++page) {
        const QList<platform::PageText> texts = doc.pageTexts(page);
        const int first = page == 1 ? 1 : 0; // the title stands above the table
        QVERIFY(texts.size() >= first + 6);
        // The header row opens the table on every page.
        QCOMPARE(texts[first].text, u"編號"_s);
        QCOMPARE(texts[first + 1].text, u"名稱"_s);
        QCOMPARE(texts[first + 2].text, u"金額"_s);
        // After the optional title, the header and every row are three-cell groups, so a row split
        // across lines or pages would break this count.
        QCOMPARE((texts.size() - first) % 3, 0);
        for (qsizetype i = first + 3; i < texts.size(); i += 3) {
            // A row's cells stay together on one line of one page.
            QCOMPARE(texts[i + 1].rect.top(), texts[i].rect.top());
            QCOMPARE(texts[i + 2].rect.top(), texts[i].rect.top());
            QVERIFY(texts[i].rect.bottom() < bottom);
            // mid(1) drops the "R": "R012" gives 12, so that row's amount cell must read 84.
            const int n = texts[i].text.mid(1).toInt();
            QCOMPARE(texts[i + 2].text, QString::number(n * 7));
            seen.append(texts[i].text);
        }
        // The header sits on the yellow background, the body on none.
        const QList<platform::PageFrame> frames = doc.pageFrames(page);
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.first().fill, QColor(Qt::yellow));
        // The first frame on each page is the header's; its top sits 30 units above the header
        // text's top.
        QCOMPARE(frames.first().rect.top(), texts[first].rect.top() - 30);
    }
    QStringList expected;
    for (int i = 0; i < 300; ++i)
        expected.append(rowNumber(i));
    QCOMPARE(seen, expected);
}

// Cells passed as a list are printed as given, even when they hold the document's cell or row
// separators. The first and third texts share a top line and the fourth starts lower, so the first
// row stayed a single row.
void TestPrintDocument::cellsKeepSeparators()
{
    PrintDocument doc;
    doc.setTableSeparators(u"|;"_s);
    doc.startDoc();
    const auto columns = platform::parseTableFormat(u"<1500|<1500|<1500;"_s);
    QVERIFY(columns);
    QVERIFY(doc.addTable(
        *columns, {}, {{u"a|b"_s, u"c;d"_s, u"e"_s}, {u"f"_s, u"g"_s, u"h"_s}}, QColor(), QColor()));
    doc.endDoc();
    QCOMPARE(doc.pageStrings(1), QStringList({u"a|b"_s, u"c;d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s}));
    const QList<platform::PageText> texts = doc.pageTexts(1);
    QCOMPARE(texts[2].rect.top(), texts[0].rect.top());
    QVERIFY(texts[3].rect.top() > texts[0].rect.top());
}

void TestPrintDocument::wrapOrClip_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("clipped");

    QTest::newRow("wraps") << u"<1200|<1200;"_s << false;
    QTest::newRow("clips") << u"<1200~|<1200;"_s << true;
}

// Without '~' the long cell wraps to at least three line heights. With '~' it keeps one line's
// height and is flagged clipped. In both cases its text is kept whole, and the neighbouring cell
// takes the same height so the row stays level.
void TestPrintDocument::wrapOrClip()
{
    QFETCH(QString, format);
    QFETCH(bool, clipped);

    const QString longText = u"alpha beta gamma delta epsilon zeta eta theta 台北市信義路五段七號"_s;
    PrintDocument doc;
    doc.startDoc();
    QVERIFY(doc.addTable(format, QString(), u"x|y;"_s + longText + u"|z;"_s, QColor(), QColor()));
    doc.endDoc();
    const QList<platform::PageText> texts = doc.pageTexts(1);
    // Texts come in row order: "x", "y", then the long cell and "z".
    QCOMPARE(texts.size(), 4);
    const platform::PageText& shortCell = texts[0];
    const platform::PageText& longCell = texts[2];
    QCOMPARE(longCell.text, longText);
    QCOMPARE(longCell.clipped, clipped);
    QVERIFY(!shortCell.clipped);
    if (clipped)
        QCOMPARE(longCell.rect.height(), shortCell.rect.height());
    else
        QVERIFY(longCell.rect.height() >= 3 * shortCell.rect.height());
    // The row's other cell grows with it.
    QCOMPARE(texts[3].rect.height(), longCell.rect.height());
}

// Codes 1 and 6 give left, 2 gives right, and 7 and 8 give centre. Each code is checked for both
// writeText and writeParagraph.
void TestPrintDocument::alignment_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("paragraph");
    QTest::addColumn<QString>("where"); // left, right or centre

    for (const bool paragraph : {false, true}) {
        const char* kind = paragraph ? "paragraph" : "text";
        QTest::addRow("%s 1", kind) << 1 << paragraph << u"left"_s;
        QTest::addRow("%s 2", kind) << 2 << paragraph << u"right"_s;
        QTest::addRow("%s 6", kind) << 6 << paragraph << u"left"_s;
        QTest::addRow("%s 7", kind) << 7 << paragraph << u"centre"_s;
        QTest::addRow("%s 8", kind) << 8 << paragraph << u"centre"_s;
    }
}

void TestPrintDocument::alignment()
{
    QFETCH(int, code);
    QFETCH(bool, paragraph);
    QFETCH(QString, where);

    PrintDocument doc;
    // The left margin of 1000 is where the left-aligned cases expect the text to start.
    doc.setMargins(1000, 1200, 800, 1000);
    doc.startDoc();
    doc.setTextAlign(code);
    doc.setCurrentY(3000);
    if (paragraph)
        doc.writeParagraph(u"列印時間"_s);
    else
        doc.writeText(u"列印時間"_s);
    const QList<platform::PageText> texts = doc.pageTexts(1);
    QCOMPARE(texts.size(), 1);
    const QRect rect = texts[0].rect;
    const int right = doc.pageWidth() - doc.marginRight();
    QCOMPARE(rect.top(), 3000);
    // Right alignment must end the text exactly at the right margin. Centre compares midpoints
    // with 1 unit of slack, because both sides use integer halving.
    if (where == u"left")
        QCOMPARE(rect.left(), 1000);
    else if (where == u"right")
        QCOMPARE(rect.left() + rect.width(), right);
    else
        QVERIFY(qAbs(rect.left() + rect.width() / 2 - (1000 + right) / 2) <= 1);
    // Rules out a zero width as well as a width stretched across the whole line.
    QVERIFY(rect.width() > 600 && rect.width() < 2400);
    // A paragraph returns X to the left margin and moves Y down by its own height. Plain text
    // leaves Y alone and moves X to the text's right edge, so the next write continues on the same
    // line.
    if (paragraph) {
        QCOMPARE(doc.currentX(), 1000);
        QCOMPARE(doc.currentY(), 3000 + rect.height());
    } else {
        QCOMPARE(doc.currentX(), rect.left() + rect.width());
        QCOMPARE(doc.currentY(), 3000);
    }
}

// The default page is portrait, and Landscape swaps width and height. The expected value takes
// 1440 per side: a centred 12000-wide table on the 16838-wide page starts (16838 - 2880 - 12000) /
// 2 = 979 to the right of the left margin.
void TestPrintDocument::orientation()
{
    PrintDocument doc;
    QCOMPARE(doc.pageWidth(), 11906);
    QCOMPARE(doc.pageHeight(), 16838);
    doc.setOrientation(PageOrientation::Landscape);
    QCOMPARE(doc.pageWidth(), 16838);
    QCOMPARE(doc.pageHeight(), 11906);
    // A wide table centred between the landscape margins.
    doc.setTextAlign(7);
    doc.startDoc();
    QVERIFY(doc.addTable(u"<6000|<6000;"_s, QString(), u"a|b;"_s, QColor(), QColor()));
    const QList<platform::PageFrame> frames = doc.pageFrames(1);
    // With no header given, the single row "a|b" yields one frame per cell.
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[0].rect.left(), doc.marginLeft() + (16838 - 2 * 1440 - 12000) / 2);
}

// Overlays written after endDoc add a page-number line to each finished page. These strings follow
// the page's own text, the page count stays 3, and the cursor is left where it was, as the
// comparison around the page 2 overlay checks.
void TestPrintDocument::overlay()
{
    PrintDocument doc;
    doc.startDoc();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            doc.newPage();
        doc.writeParagraph(u"第%1頁"_s.arg(i));
    }
    doc.endDoc();
    for (int i = 1; i <= doc.pageCount(); ++i) {
        doc.startOverlay(i);
        doc.setCurrentY(400);
        doc.setTextAlign(2);
        // pageCount is final once endDoc has run, so page 2 reads "頁次:2/3".
        doc.writeText(u"頁次:%1/%2"_s.arg(i).arg(doc.pageCount()));
        doc.endOverlay();
    }
    QCOMPARE(doc.pageCount(), 3);
    const QPoint before(doc.currentX(), doc.currentY());
    doc.startOverlay(2);
    doc.writeText(u"疊印"_s);
    doc.endOverlay();
    QCOMPARE(QPoint(doc.currentX(), doc.currentY()), before);
    QCOMPARE(doc.pageStrings(1), QStringList({u"第1頁"_s, u"頁次:1/3"_s}));
    QCOMPARE(doc.pageStrings(2), QStringList({u"第2頁"_s, u"頁次:2/3"_s, u"疊印"_s}));
    QCOMPARE(doc.pageStrings(3), QStringList({u"第3頁"_s, u"頁次:3/3"_s}));
    QCOMPARE(doc.pageCount(), 3);
}

// The patterns match A4 as about 595 by 842 points, allow either rounding of each side, and swap
// the two sides for landscape.
void TestPrintDocument::pdf_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("size"); // a pattern

    QTest::newRow("portrait") << false << u"59[56][.\\d]* x 84[12][.\\d]* pts \\(A4\\)"_s;
    QTest::newRow("landscape") << true << u"84[12][.\\d]* x 59[56][.\\d]* pts \\(A4\\)"_s;
}

// pdftotext -layout separates pages with form feeds, so pages[0] to pages[2] are the three pages
// in order. The first page must hold the title and every table cell. The final listing checks that
// writePdf left only the named file in the folder.
void TestPrintDocument::pdf()
{
    QFETCH(bool, landscape);
    QFETCH(QString, size);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PrintDocument doc;
    doc.setOrientation(landscape ? PageOrientation::Landscape : PageOrientation::Portrait);
    doc.setFontName(u"標楷體"_s);
    doc.startDoc();
    doc.writeParagraph(u"供應商資料表"_s);
    doc.setTextAlign(7);
    QVERIFY(doc.addTable(
        u"<1500|>1500;"_s, u"名稱|金額;"_s, u"順發五金|1,234;益新樹脂|56;"_s, Qt::yellow, QColor()));
    doc.newPage();
    doc.writeParagraph(u"第二頁 Page two"_s);
    doc.newPage();
    doc.writeText(u"第三頁"_s);
    doc.endDoc();
    QCOMPARE(doc.pageCount(), 3);

    const QString path = dir.filePath(u"報表.pdf"_s);
    QString error;
    QVERIFY2(doc.writePdf(path, &error), qPrintable(error));
    const QString info = popplerText(u"pdfinfo"_s, {path});
    QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_s)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+"_s + size)), qPrintable(info));
    const QString text = popplerText(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    const QStringList pages = text.split(u'\f');
    QVERIFY(pages.size() >= 3);
    for (const QString& word : {u"供應商資料表"_s, u"名稱"_s, u"順發五金"_s, u"1,234"_s, u"益新樹脂"_s})
        QVERIFY2(pages[0].contains(word), qPrintable(word + u" missing in:\n"_s + pages[0]));
    QVERIFY2(pages[1].contains(u"第二頁 Page two"_s), qPrintable(pages[1]));
    QVERIFY2(pages[2].contains(u"第三頁"_s), qPrintable(pages[2]));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({u"報表.pdf"_s}));
}

void TestPrintDocument::badInput()
{
    // Characters outside Big5, a 2,000-character cell and nonsense settings
    // lay out and print without harm.
    const QString rare = u"𠀀𪚥😀"_s;
    const QString huge = QString(u"供應商名稱"_s).repeated(400);
    PrintDocument doc;
    doc.setFontName(u"新細明體"_s);
    doc.setFontSize(-3);
    doc.setTextAlign(99);
    // The strings checked below show that cells still split on '|' and ';' after this
    // one-character setting.
    doc.setTableSeparators(u"#"_s);
    // An overlay request before startDoc, for a page that doesn't exist, adds neither a page nor
    // any text.
    doc.startOverlay(5);
    doc.startDoc();
    doc.writeParagraph(rare);
    QVERIFY(doc.addTable(u"<1200|<1200~;"_s, QString(), huge + u"|"_s + huge + u";"_s, QColor(), QColor()));
    // A rejected format returns false and lays out nothing, as the string list below confirms.
    QVERIFY(!doc.addTable(u"bad"_s, QString(), u"a|b;"_s, QColor(), QColor()));
    doc.endDoc();
    // 400 repeats of a five-character name make each cell 2000 characters long, so the table runs
    // on to at least a second page.
    QVERIFY(doc.pageCount() >= 2);
    QStringList all;
    for (int page = 1; page <= doc.pageCount(); ++page)
        all += doc.pageStrings(page);
    QCOMPARE(all, QStringList({rare, huge, huge}));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.pdf"_s);
    QString error;
    QVERIFY2(doc.writePdf(path, &error), qPrintable(error));
    QVERIFY(popplerText(u"pdfinfo"_s, {path}).contains(u"Pages:"_s));
}

// The same lines are written as UTF-8 and as the code page from platform::toCodePage. Both files
// must read back to the same strings, with the CRLF and LF endings handled alike.
void TestPrintDocument::textFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = u"第一行 line one\r\n\r\n第三行\n"_s;
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("code page") << platform::toCodePage(text);
}

void TestPrintDocument::textFile()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"list.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    PrintDocument doc;
    doc.startDoc();
    QString error;
    QVERIFY(doc.printTextFile(path, &error));
    // A missing file fails with an error that names it, and adds nothing to the page.
    QVERIFY(!doc.printTextFile(dir.filePath(u"missing.txt"_s), &error));
    QVERIFY(error.contains(u"missing.txt"_s));
    doc.endDoc();
    // Line endings are stripped, and the empty line gives no string of its own.
    QCOMPARE(doc.pageStrings(1), QStringList({u"第一行 line one"_s, u"第三行"_s}));
    const QList<platform::PageText> texts = doc.pageTexts(1);
    // The empty line keeps its place.
    QVERIFY(texts[1].rect.top() >= texts[0].rect.top() + 2 * texts[0].rect.height());
}

void TestPrintDocument::unwritablePdf_data()
{
    QTest::addColumn<QString>("target"); // below a scratch folder

    QTest::newRow("missing folder") << u"no/such/folder/out.pdf"_s;
    QTest::newRow("a folder") << u"folder"_s;
}

// A failed write names its target in the error and leaves the scratch folder as it was: only the
// subfolder, which is still empty.
void TestPrintDocument::unwritablePdf()
{
    QFETCH(QString, target);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    PrintDocument doc;
    doc.startDoc();
    doc.writeParagraph(u"內容"_s);
    doc.endDoc();
    QString error;
    QVERIFY(!doc.writePdf(dir.filePath(target), &error));
    QVERIFY(error.contains(dir.filePath(target)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList({u"folder"_s}));
    QVERIFY(QDir(dir.filePath(u"folder"_s)).isEmpty());

    // An empty document writes nothing either.
    PrintDocument empty;
    // This document never had startDoc, so it has no page to write.
    QVERIFY(!empty.writePdf(dir.filePath(u"empty.pdf"_s), &error));
    QVERIFY(!QFile::exists(dir.filePath(u"empty.pdf"_s)));
}

QTEST_MAIN(TestPrintDocument)
#include "tst_printdocument.moc"
