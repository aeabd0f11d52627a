/*
 * Tests the consignment check-list report and the list window's command that prints it. Each data
 * row of ListRow is widened by gridRows into the twelve cells of the list window's grid, with
 * fixed filler for the address, phone, time and delivery-remark columns. checkList passes those
 * cells straight to HCTCheckListReport and checks three things: the page text laid out by
 * tableLines, the words pdftotext reads back from the written PDF, and the CSV bytes.
 * checkListCommand instead fills a real Grid through fillGrid and drives PrintHCTCheckList under a
 * modal hook that inspects the preview and clicks its save button. The pdftotext program must be
 * on the path.
 */
#include "app/gui/KeptWindow.h"
#include "common/TestEnv.h"
#include "hct/bmHCTCheck.h"
#include "hct/bmHCTPrint.h"
#include "platform/CodePage.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/WidgetInteraction.h"
#include "platform/print/PrintDocument.h"
#include "print/frmVSPBlank.h"

#include <QDialog>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// One consignment as the list window's grid holds it.
struct ListRow
{
    QString date;
    QString number;
    QString name;
    QString count;
    QString amount;
    QString remark;
    // The hidden optFlag cell: the data expects rows flagged "D" or " dP" to be left out of the
    // report, while a row flagged "P" stays.
    QString flag;
};
// Lets QList<ListRow> serve as a QTest data column fetched with QFETCH.
Q_DECLARE_METATYPE(ListRow)

// The check list as a report, read back from its pages, from a real PDF and
// from its CSV file; and the window's command, from a real grid into the
// blank preview, whose 存檔 writes that file.
class TestHCTCheck : public QObject
{
    Q_OBJECT

private:
    testenv::Environment m_env;
    // Holds check.pdf, check.csv and amounts.pdf; each test removes its own file first, so a file
    // left by an earlier run cannot pass for a new one.
    QTemporaryDir m_dir;

    // The cells of the list window's grid rows.
    static QList<QStringList> gridRows(const QList<ListRow>& rows)
    {
        QList<QStringList> cells;
        // Numbers the rows from 1 for the hidden RNo column 0, as the window does.
        int rno = 0;
        // Cells follow fillGrid's format string; 地址, 電話, 送貨時間 and 送貨備註 get fixed text, and 送貨備註 is
        // text the report must never print, which checkList verifies in the PDF.
        for (const ListRow& r : rows)
            cells.append({QString::number(++rno), r.date, r.number, r.name, u"台北市中山路1號"_s,
                u"02-1234567"_s, r.count, r.amount, u"週六配"_s, u"不印的送貨備註"_s, r.remark, r.flag});
        return cells;
    }

    // The grid as the list window sets it up and fills it.
    static void fillGrid(platform::Grid& grid, const QList<ListRow>& rows)
    {
        // Twelve columns, one per name in the format string below.
        grid.setCols(12);
        // One fixed header row and no data rows yet, so the loop below appends data from row 1.
        grid.setFixedRows(1);
        grid.setRows(1);
        grid.setFormatString(
            u"RNo|日期|送貨單號|收件人|地址|電話|件數|代收金額|送貨時間|送貨備註|備註說明|optFlag"_s);
        // RNo and optFlag are hidden as in the window; optFlag still reaches the report through
        // the cells.
        grid.setColHidden(0, true);
        grid.setColHidden(11, true);
        // Shows 代收金額 grouped, e.g. 1500 as 1,500.
        grid.setColFormat(7, u"#,##0"_s);
        for (const QStringList& cells : gridRows(rows)) {
            // Rows() before growing is the new row's index: the first data row is 1, the next 2.
            const int row = grid.Rows();
            grid.setRows(row + 1);
            for (int col = 0; col < int(cells.size()); ++col)
                grid.setTextMatrix(row, col, cells.at(col));
        }
    }

    static QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        // Waits up to 60 s; on a timeout the empty result gives pdfWords no words, so the
        // comparisons fail instead of hanging.
        if (!process.waitForFinished(60000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    struct PdfWord
    {
        QRect rect; // twips
        QString text;
    };

    // The words of page 1 of a PDF with their boxes, as pdftotext reads them.
    static QList<PdfWord> pdfWords(const QString& pdf)
    {
        // -bbox prints each word with its box in points; -f 1 -l 1 keeps page 1 only; "-" sends
        // the output to stdout.
        const QString bbox = run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        static const QRegularExpression word(
            uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
        QList<PdfWord> words;
        for (auto it = word.globalMatch(bbox); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Points times 20 are twips, rounded, e.g. 72.5 pt becomes 1450, so the boxes compare
            // directly with the document's page-text rectangles.
            const auto twips = [&](int n) { return qRound(m.captured(n).toDouble() * 20); };
            words.append({QRect(QPoint(twips(1), twips(2)), QPoint(twips(3), twips(4))), m.captured(5)});
        }
        return words;
    }

    // The table rows of page 1, cells joined by "|", placed by the header's
    // columns so that an empty cell keeps its place.
    static QStringList tableLines(const platform::PrintDocument& doc)
    {
        const QList<platform::PageText> texts = doc.pageTexts(1);
        // The table starts at its first header cell 日期; the title, customer and date lines before
        // it are skipped.
        const auto header
            = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == u"日期"_s; });
        if (header == texts.end())
            return {};
        QList<int> lefts;
        // The header cells are the texts after 日期 that share its top. Their left edges define the
        // columns, which relies on page texts coming in order with the header row together.
        for (auto it = header; it != texts.end() && it->rect.top() == header->rect.top(); ++it)
            lefts.append(it->rect.left());
        QMap<int, QStringList> rows;
        for (auto it = header; it != texts.end(); ++it) {
            const qsizetype col = lefts.indexOf(it->rect.left());
            // A later text whose left edge matches no header column returns a one-line error list,
            // so the caller's comparison fails with that text shown.
            if (col < 0)
                return {u"cell outside the columns: "_s + it->text};
            // Keyed by top edge, the QMap yields lines from top to bottom; resize pads each row to
            // the column count, so a missing cell stays an empty field.
            QStringList& cells = rows[it->rect.top()];
            cells.resize(lefts.size());
            cells[col] = it->text;
        }
        QStringList lines;
        // For example the header line becomes "日期|編號|收件人|件數|代收|備註".
        for (const QStringList& cells : std::as_const(rows))
            lines.append(cells.join(u'|'));
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_env.setUp({.tree = true}));
        QVERIFY(m_dir.isValid());
    }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    void checkList_data()
    {
        QTest::addColumn<QList<ListRow>>("rows");
        QTest::addColumn<QStringList>("body");
        QTest::addColumn<QString>("csv");
        // Every CSV begins with these three CRLF lines, the first two padded to six fields with
        // commas; each case appends its data lines.
        const QString head = u"客戶編號:0229855660,,,,,\r\n日期:2024/03/05～2024/03/06,,,,,\r\n"
                             u"日期,編號,收件人,件數,代收,備註\r\n"_s;
        // The eight-digit number 12345678 prints zero-padded to ten digits and grouped 3-3-4 as
        // 001-234-5678; 1500 prints as 1,500 and is quoted in the CSV because of its comma.
        QTest::newRow("amount and number")
            << QList<ListRow> {{u"2024/03/05"_s, u"12345678"_s, u"王小明"_s, u"2"_s, u"1500"_s, u"易碎品"_s,
                   {}}}
            << QStringList {u"2024/03/05|001-234-5678|王小明|2|1,500|易碎品"_s}
            << head + u"2024/03/05,001-234-5678,王小明,2,\"1,500\",易碎品\r\n"_s;
        // Only the row flagged "P" survives; its number 2 prints as 000-000-0002.
        QTest::newRow("voided left out")
            << QList<ListRow> {{u"2024/03/05"_s, u"1"_s, u"甲"_s, u"1"_s, u"20"_s, u"一"_s, u"D"_s},
                   {u"2024/03/05"_s, u"2"_s, u"乙"_s, u"3"_s, u"0"_s, u"二"_s, u"P"_s},
                   {u"2024/03/06"_s, u"3"_s, u"丙"_s, u"1"_s, u"12000"_s, u"三"_s, u" dP"_s}}
            << QStringList {u"2024/03/05|000-000-0002|乙|3|0|二"_s}
            << head + u"2024/03/05,000-000-0002,乙,3,0,二\r\n"_s;
        // With every row voided, the table keeps only its header and the CSV only its head.
        QTest::newRow("all voided") << QList<ListRow> {{u"2024/03/05"_s, u"1"_s, u"甲"_s, u"1"_s, u"20"_s,
            u"一"_s, u"D"_s}} << QStringList()
                                    << head;
        // An empty count and a non-numeric amount ("abc") both print 0. The | and ; inside names
        // stay in their cells, and the CSV leaves them unquoted, so the joined line shows extra |
        // signs.
        QTest::newRow("separators stay in their cells")
            << QList<ListRow> {{u"2024/03/06"_s, u"9876543210"_s, u"甲|乙;丙"_s, u""_s, u"abc"_s, u"a;b|c"_s,
                   {}}}
            << QStringList {u"2024/03/06|987-654-3210|甲|乙;丙|0|0|a;b|c"_s}
            << head + u"2024/03/06,987-654-3210,甲|乙;丙,0,0,a;b|c\r\n"_s;
    }

    void checkList()
    {
        QFETCH(QList<ListRow>, rows);
        QFETCH(QStringList, body);
        QFETCH(QString, csv);
        // Builds the report from the cells directly, bypassing the grid and the window.
        const Report report
            = hct::HCTCheckListReport(gridRows(rows), u"0229855660"_s, u"2024/03/05"_s, u"2024/03/06"_s);
        const platform::PrintDocument& doc = *report.document;
        const QString pdf = m_dir.filePath(u"check.pdf"_s);
        QFile::remove(pdf);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(report.title, u"托運單檢查表"_s);
        QCOMPARE(doc.pageStrings(1).mid(0, 3),
            (QStringList {u"托運單檢查表"_s, u"客戶編號:0229855660"_s, u"日期:2024/03/05～2024/03/06"_s}));
        QCOMPARE(tableLines(doc), QStringList {u"日期|編號|收件人|件數|代收|備註"_s} + body);

        // Each cell read back from the PDF, inside its own rectangle.
        QString error;
        QVERIFY2(doc.writePdf(pdf, &error), qPrintable(error));
        // mid(3) skips the title, customer and date-range texts, leaving the table cells including
        // the header.
        const QList<platform::PageText> cells = doc.pageTexts(1).mid(3);
        const QList<PdfWord> words = pdfWords(pdf);
        QCOMPARE(cells.size() >= 6, true);
        for (const platform::PageText& t : std::as_const(cells)) {
            QString read;
            for (const PdfWord& w : words) {
                // A PDF word counts for a cell when its box lies in the cell's rectangle widened
                // by 20 twips (one point) on every side; words are joined in pdftotext's order.
                if (t.rect.adjusted(-20, -20, 20, 20).contains(w.rect))
                    read += w.text;
            }
            // Spaces are dropped before comparing, because pdftotext splits words at spaces and
            // does not keep them.
            QCOMPARE(read, QString(t.text).remove(u' '));
        }
        QString text;
        for (const PdfWord& w : words)
            text += w.text;
        QVERIFY2(text.contains(u"托運單檢查表"_s), qPrintable(text));
        QVERIFY2(text.contains(u"客戶編號:0229855660"_s), qPrintable(text));
        // The delivery-remark filler from gridRows must appear nowhere on the page.
        QVERIFY2(!text.contains(u"不印的送貨備註"_s), qPrintable(text));

        // Compares bytes after converting the expected CSV with toCodePage.
        QCOMPARE(ReportCsv(report), platform::toCodePage(csv));
    }

    // The window's command: the grid's rows as shown go into the blank
    // preview, shown while the window waits disabled, and its 存檔 proposes
    // the title and writes the report's CSV file.
    void checkListCommand_data() { checkList_data(); }
    void checkListCommand()
    {
        QFETCH(QList<ListRow>, rows);
        QFETCH(QStringList, body);
        QFETCH(QString, csv);
        platform::Grid grid;
        fillGrid(grid, rows);
        QWidget window;
        const QString csvPath = m_dir.filePath(u"check.csv"_s);
        QFile::remove(csvPath);
        platform::ScriptedInteraction script;
        // The scripted file dialog answers the save request with this path.
        script.files << csvPath;
        QStringList opened;
        QStringList lines;
        bool disabledMeanwhile = false;
        int pages = 0;
        // Runs as the modal preview opens. It records the dialog's name, notes whether the window
        // is disabled at that moment, reads the preview's document, clicks 存檔 to write the CSV
        // through the script, and then rejects the dialog.
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened.append(d.objectName());
            frmVSPBlank& preview = frmVSPBlank::instance();
            disabledMeanwhile = !window.isEnabled();
            pages = preview.document().pageCount();
            lines = tableLines(preview.document());
            preview.cmdSaveDoc()->click();
            d.reject();
        });
        // Returns true when there are rows to print; emptyGrid shows it returns false with none.
        QVERIFY(hct::PrintHCTCheckList(grid, u"0229855660"_s, u"2024/03/05"_s, u"2024/03/06"_s, &window));
        QCOMPARE(opened, QStringList {u"frmVSPBlank"_s});
        // The window must be disabled while the preview is shown and enabled again afterwards.
        QVERIFY(disabledMeanwhile);
        QVERIFY(window.isEnabled());
        QCOMPARE(pages, 1);
        QCOMPARE(lines, QStringList {u"日期|編號|收件人|件數|代收|備註"_s} + body);
        QCOMPARE(frmVSPBlank::instance().fvHeader(), u"托運單檢查表"_s);
        QCOMPARE(script.fileRequests.size(), 1);
        // The report's name and the time it is saved at.
        QVERIFY2(QRegularExpression(u"^托運單檢查表_\\d{8}_\\d{4}\\.csv$"_s)
                     .match(script.fileRequests.first().fileName)
                     .hasMatch(),
            qPrintable(script.fileRequests.first().fileName));
        // The file proposed as, e.g., 托運單檢查表_20240305_1430.csv was written to csvPath, because the
        // script answered with that path.
        QFile file(csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toCodePage(csv));
    }

    // The 代收 column keeps its amounts flush right, on the page and in the PDF.
    void amountRightAligned()
    {
        // Amounts of 4, 2 and 6 digits, so their grouped texts have three different widths.
        const Report report = hct::HCTCheckListReport(
            gridRows({{u"2024/03/05"_s, u"1"_s, u"甲"_s, u"1"_s, u"1500"_s, u"一"_s, {}},
                {u"2024/03/05"_s, u"2"_s, u"乙"_s, u"1"_s, u"20"_s, u"二"_s, {}},
                {u"2024/03/05"_s, u"3"_s, u"丙"_s, u"1"_s, u"123456"_s, u"三"_s, {}}}),
            u"1"_s, u"2024/03/05"_s, u"2024/03/05"_s);
        const QString pdf = m_dir.filePath(u"amounts.pdf"_s);
        const QList<platform::PageText> texts = report.document->pageTexts(1);
        QString error;
        QVERIFY2(report.document->writePdf(pdf, &error), qPrintable(error));
        const auto find = [&](const QString& s) {
            const auto it
                = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == s; });
            // A missing text yields a default PageText, which the text comparison below then
            // catches.
            return it == texts.end() ? platform::PageText() : *it;
        };
        const platform::PageText first = find(u"日期"_s);
        const platform::PageText column = find(u"代收"_s);
        const platform::PageText amount = find(u"1,500"_s);
        QCOMPARE(amount.text, u"1,500"_s);
        QCOMPARE(amount.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // The amount cell starts at the 代收 column: 5300 twips right of 日期, the sum of the widths
        // of the 日期, 編號, 收件人 and 件數 columns.
        QCOMPARE(amount.rect.left() - first.rect.left(), 1200 + 1400 + 2000 + 700);
        // The cell spans the whole column, so flush-right placement comes from the alignment flag,
        // not from a narrower rectangle.
        QCOMPARE(amount.rect.left(), column.rect.left());
        QCOMPARE(amount.rect.width(), column.rect.width());

        // In the PDF the three amounts end at one edge and start at three.
        QMap<QString, QRect> edges;
        for (const PdfWord& w : pdfWords(pdf))
            edges.insert(w.text, w.rect);
        for (const QString& s : {u"1,500"_s, u"20"_s, u"123,456"_s})
            QVERIFY2(edges.contains(s), qPrintable(s));
        // Right edges agree within 20 twips (one point).
        QVERIFY(qAbs(edges[u"1,500"_s].right() - edges[u"20"_s].right()) < 20);
        QVERIFY(qAbs(edges[u"123,456"_s].right() - edges[u"20"_s].right()) < 20);
        // Left edges differ by more than 100 twips, in order of length: "20" starts right of
        // "1,500", which starts right of "123,456".
        QVERIFY(edges[u"20"_s].left() > edges[u"1,500"_s].left() + 100);
        QVERIFY(edges[u"1,500"_s].left() > edges[u"123,456"_s].left() + 100);
        QVERIFY(amount.rect.adjusted(-20, -20, 20, 20).contains(edges[u"1,500"_s]));
    }

    void emptyGrid()
    {
        platform::Grid grid;
        // Only the header row, so there is nothing to print.
        fillGrid(grid, {});
        QStringList opened;
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened.append(d.objectName());
            d.reject();
        });
        QWidget window;
        // Fails before any dialog opens and never leaves the window disabled.
        QVERIFY(!hct::PrintHCTCheckList(grid, u"1"_s, u"2024/03/05"_s, u"2024/03/05"_s, &window));
        QVERIFY(opened.isEmpty());
        QVERIFY(window.isEnabled());
    }
};

QTEST_MAIN(TestHCTCheck)
#include "tst_hctcheck.moc"
