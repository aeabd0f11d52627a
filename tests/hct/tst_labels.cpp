/*
 * Tests the consignment labels end to end: number dashing by FormatHCTNo, where DrawLabels places
 * labels on a sheet of 3 rows by 2 columns, what PrintLabel draws inside one cell, the report
 * wrapper, and bars read back by external tools. It also covers the start-place dialog and the
 * full print command with its confirmation and progress. Each drawing test starts a
 * platform::PrintDocument with zero margins and a physical page, draws, ends the document, and
 * then inspects the texts, frames and page counts it recorded. Dialog tests install a
 * ModalHookScope callback that drives each modal dialog by its object name while the command under
 * test waits.
 */
#include "app/Global.h"
#include "common/TestEnv.h"
#include "hct/bmHCTLabel.h"
#include "hct/bmHCTPrint.h"
#include "hct/fmInputPosition.h"
#include "pickers/frmSure.h"
#include "platform/Interaction.h"
#include "platform/gui/WidgetInteraction.h"
#include "platform/print/PrintDocument.h"
#include "print/frmVSPBlank.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using hct::HCTLabelRow;

// Consignment labels on real documents, read back from real PDF pages, and
// the start-place dialog on real widgets.
class TestLabels : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase and shared by every test; setup failing fails the whole run.
    testenv::Environment m_env;

    // A grid row of the consignment list.
    static HCTLabelRow gridRow(const QString& number, int count, const QString& flag = {},
        const QString& date = u"2024/03/05"_s, const QString& address = u"台北市中山路1號"_s)
    {
        // The count is the seventh cell and the void flag the last. labelLines finds the date,
        // number, receiver, phone, amount, instruction and remark cells on the label with their
        // captions. The trailing true marks the row as selected, which matters only when
        // selectedOnly is set.
        return {{u"1"_s, date, number, u"王小明"_s, address, u"02-1234567"_s, QString::number(count),
                    u"12,000"_s, u"週六配"_s, u"易碎"_s, u"備"_s, flag},
            true};
    }

    // Renders places as "page:row,col" joined by spaces, so {1,2,2},{1,3,1} becomes "1:2,2 1:3,1".
    // An empty list yields an empty string, which the data rows give as QString().
    static QString placesText(const QList<hct::LabelPlace>& places)
    {
        QStringList parts;
        for (const hct::LabelPlace& p : places)
            parts.append(u"%1:%2,%3"_s.arg(p.page).arg(p.row).arg(p.col));
        return parts.join(u' ');
    }

    static QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        // A process that runs past 60 s yields an empty string, so the comparison that follows
        // fails instead of the test hanging; only standard output is read.
        if (!process.waitForFinished(60000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The texts drawn inside the area.
    static QStringList textsIn(const platform::PrintDocument& doc, int page, const QRect& area)
    {
        QStringList result;
        for (const platform::PageText& t : doc.pageTexts(page)) {
            // Only the starting corner must lie in the area, so a long text that runs past the
            // cell edge is still counted as the cell's.
            if (area.contains(t.rect.topLeft()))
                result.append(t.text);
        }
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_env.setUp({.tree = true})); }

    void cleanupTestCase() { ReleaseKeptWindows(); }

    void dashForm_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        // Digits are right-aligned into groups of 3-3-4 and padded with zeros: seven digits
        // 1234567 become 000-123-4567.
        QTest::newRow("seven digits") << u"1234567"_s << u"000-123-4567"_s;
        QTest::newRow("eight digits") << u"12345678"_s << u"001-234-5678"_s;
        QTest::newRow("ten digits") << u"9876543210"_s << u"987-654-3210"_s;
        // Past ten digits the extra digit stays in the first group, which then has four.
        QTest::newRow("eleven digits") << u"12345678901"_s << u"1234-567-8901"_s;
        // Surrounding blanks are dropped before padding, and a number with non-digits comes back
        // unchanged.
        QTest::newRow("blanks around") << u" 42 "_s << u"000-000-0042"_s;
        QTest::newRow("not digits") << u"AB-12"_s << u"AB-12"_s;
    }

    void dashForm()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QCOMPARE(hct::FormatHCTNo(number), expected);
    }

    void places_data()
    {
        QTest::addColumn<QList<HCTLabelRow>>("rows");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<QString>("expected");
        // Places fill row by row, left then right: from 2,2 the three parcels land on 2,2, then
        // 3,1 and 3,2.
        QTest::newRow("three parcels from 2,2")
            << QList {gridRow(u"1"_s, 3)} << false << 2 << 2 << u"1:2,2 1:3,1 1:3,2"_s;
        // Page 1 is full after 3,2, so the fourth label starts page 2 at 1,1.
        QTest::newRow("a fourth on a new sheet") << QList {gridRow(u"1"_s, 3), gridRow(u"12"_s, 1)} << false
                                                 << 2 << 2 << u"1:2,2 1:3,1 1:3,2 2:1,1"_s;
        // Both "D" and "d" void a row, so only the third row's single parcel is drawn.
        QTest::newRow("voided rows print nothing")
            << QList {gridRow(u"1"_s, 2, u"D"_s), gridRow(u"12"_s, 1, u"d"_s), gridRow(u"23"_s, 1)} << false
            << 1 << 1 << u"1:1,1"_s;
        // The label at 3,2 fills the sheet, and the voided row after it must not open an empty
        // second page.
        QTest::newRow("full sheet, no empty one after")
            << QList {gridRow(u"1"_s, 1), gridRow(u"12"_s, 1, u"D"_s)} << false << 3 << 2 << u"1:3,2"_s;
        // A parcel count of zero draws nothing.
        QTest::newRow("no parcels") << QList {gridRow(u"1"_s, 0)} << false << 1 << 1 << QString();
        HCTLabelRow unselected = gridRow(u"12"_s, 2);
        unselected.selected = false;
        // With selectedOnly set, the unselected row's two parcels are skipped and only the
        // selected row prints at the start place.
        QTest::newRow("reprint of the selected")
            << QList {unselected, gridRow(u"1"_s, 1)} << true << 1 << 2 << u"1:1,2"_s;
        // Row 4 is outside the sheet's three rows, so nothing is drawn.
        QTest::newRow("place that does not exist")
            << QList {gridRow(u"1"_s, 1)} << false << 4 << 1 << QString();
    }

    void places()
    {
        QFETCH(QList<HCTLabelRow>, rows);
        QFETCH(bool, selectedOnly);
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        QFETCH(QString, expected);
        platform::PrintDocument doc;
        doc.setMargins(0, 0, 0, 0);
        doc.setPhysicalPage(true);
        doc.startDoc();
        const QList<hct::LabelPlace> drawn
            = hct::DrawLabels(doc, rows, selectedOnly, startRow, startCol, u"寄件甲"_s, u"寄件乙"_s);
        doc.endDoc();
        QCOMPARE(placesText(drawn), expected);
        // The page count follows the last label's page; when nothing is drawn the ended document
        // still has one page.
        QCOMPARE(doc.pageCount(), drawn.isEmpty() ? 1 : drawn.last().page);
        // Every label shows its own number under its bars.
        for (const hct::LabelPlace& p : drawn) {
            // Each returned place is looked up on its own page, and the receiver's name must be
            // among the texts that start inside that cell.
            const QRect cell = hct::LabelCell(doc, p.row, p.col);
            QVERIFY(textsIn(doc, p.page, cell).contains(u"王小明"_s));
        }
    }

    // The sheets as a report: printed as drawn from the paper's corner, with
    // nothing to save as CSV; stopped, only the labels drawn so far.
    void labelReport_data()
    {
        QTest::addColumn<qint64>("stopAfter"); // 0: never stopped
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("pages");
        QTest::newRow("seven parcels") << qint64(0) << 7 << 2;
        QTest::newRow("stopped after two") << qint64(2) << 2 << 1;
    }

    void labelReport()
    {
        QFETCH(qint64, stopAfter);
        // Left empty when stopAfter is 0, so HCTLabelReport gets no stop test; with 2, the lambda
        // allows drawn counts 0 and 1 and refuses at 2, leaving two labels on one page.
        std::function<bool(qint64)> going;
        if (stopAfter > 0)
            going = [&](qint64 drawn) { return drawn < stopAfter; };
        // Seven parcels from 1,1 put six labels on page 1 and one on page 2, which gives the 2
        // pages of the first data row.
        const Report report
            = hct::HCTLabelReport({gridRow(u"1"_s, 7)}, false, 1, 1, u"寄件甲"_s, u"寄件乙"_s, going);
        const platform::PrintDocument& doc = *report.document;
        QVERIFY(report.page == ReportPage::Blank);
        // The report hands back a document that is already ended, with a physical page and zero
        // margins, so it prints as drawn from the paper's corner.
        QVERIFY(!doc.inDocument());
        QVERIFY(doc.physicalPage());
        const QList<int> margins = {doc.marginLeft(), doc.marginTop(), doc.marginRight(), doc.marginBottom()};
        QCOMPARE(margins, QList<int>(4, 0));
        QVERIFY(!report.csvColumns.has_value());
        QVERIFY(report.lines.isEmpty());
        QTEST(doc.pageCount(), "pages");
        int names = 0;
        // Each label carries the receiver's name once, so counting that name across every page
        // counts the labels drawn.
        for (int page = 1; page <= doc.pageCount(); ++page)
            names += int(doc.pageStrings(page).count(u"王小明"_s));
        QTEST(names, "labels");
    }

    void labelLines_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("dateCell");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("bars");
        // Repeated twelve times so the address is far wider than a cell, which tests the clipping
        // below.
        const QString longAddress = QString(u"台北市中山區很長的地址路"_s).repeated(12);
        QTest::newRow("first place") << 1 << 1 << u"2024/03/05"_s << u"1234567"_s << u"台北"_s
                                     << u"20240305"_s << true;
        QTest::newRow("column 2, long address")
            << 1 << 2 << u"2024/12/31"_s << u"12"_s << longAddress << u"20241231"_s << true;
        QTest::newRow("row 3, long address")
            << 3 << 1 << u"2024/01/02"_s << u"12"_s << longAddress << u"20240102"_s << true;
        // February 30 does not parse, so no date text is expected on the label.
        QTest::newRow("date that fails")
            << 2 << 2 << u"2024/02/30"_s << u"12"_s << u"台北"_s << QString() << true;
        // A number with letters and a sign gets no bars (no frames) but is still printed as
        // FormatHCTNo returns it.
        QTest::newRow("number without bars")
            << 2 << 1 << u"2024/03/05"_s << u"12ab#"_s << u"台北"_s << u"20240305"_s << false;
    }

    void labelLines()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, dateCell);
        QFETCH(QString, number);
        QFETCH(QString, address);
        QFETCH(QString, date);
        QFETCH(bool, bars);
        platform::PrintDocument doc;
        doc.setMargins(0, 0, 0, 0);
        doc.setPhysicalPage(true);
        doc.startDoc();
        const HCTLabelRow grid = gridRow(number, 1, {}, dateCell, address);
        hct::PrintLabel(doc, row, col, hct::LabelRecordFromRow(grid.cells), u"寄件甲"_s, u"寄件乙"_s);
        doc.endDoc();
        QCOMPARE(doc.pageCount(), 1);
        const QRect cell = hct::LabelCell(doc, row, col);
        // Cells split the page in halves across and thirds down: column 2 starts at half the page
        // width, row 3 at two thirds of the height.
        QCOMPARE(cell.left(), qRound((col - 1) * doc.pageWidth() / 2.0));
        QCOMPARE(cell.top(), qRound((row - 1) * doc.pageHeight() / 3.0));
        const QList<platform::PageText> texts = doc.pageTexts(1);
        QVERIFY(!texts.isEmpty());
        QStringList strings;
        for (const platform::PageText& t : texts) {
            // Every text is clipped to its own cell, so the long address cannot spill into a
            // neighbouring label.
            QCOMPARE(t.clip, cell);
            strings.append(t.text);
        }
        const QPoint first = texts.first().rect.topLeft();
        // When a date is expected, it is the first text drawn, 500 units right of and below the
        // cell corner; without one the first text is compared with itself, so no position is
        // required.
        QCOMPARE(first, date.isEmpty() ? first : cell.topLeft() + QPoint(500, 500));
        QCOMPARE(strings.contains(date), !date.isEmpty());
        const QString dashed = hct::FormatHCTNo(number);
        for (const QString& line : {u"指配:週六配"_s, u"代收金額:12,000"_s, u"共  1  件  "_s, dashed,
                 u"王小明"_s, u"TEL:02-1234567"_s, u"備註:易碎"_s, u"寄貨人:"_s, u"寄件甲"_s, u"寄件乙"_s})
            QVERIFY2(strings.contains(line), qPrintable(line));
        const QList<platform::PageFrame> frames = doc.pageFrames(1);
        // Frames are the drawn bars: present exactly when the number can be barred, and all inside
        // the cell and clipped to it.
        QCOMPARE(!frames.isEmpty(), bars);
        for (const platform::PageFrame& f : frames) {
            QCOMPARE(f.clip, cell);
            QVERIFY(cell.contains(f.rect));
        }
        // Both sender lines start at one place.
        const auto senderX = [&](const QString& s) {
            // The first text equal to each sender line is found and its left edge compared.
            return std::find_if(texts.begin(), texts.end(), [&](const auto& t) {
                return t.text == s;
            })->rect.left();
        };
        QCOMPARE(senderX(u"寄件甲"_s), senderX(u"寄件乙"_s));
    }

    // The bars read back from the printed page give every number on it.
    void barcodesScan()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
        const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
        // Both tools are looked up on the search path; without them the test fails rather than
        // skipping.
        QVERIFY2(!pdftoppm.isEmpty() && !zbarimg.isEmpty(), "pdftoppm and zbarimg are needed");
        // Six numbers of different lengths fill one sheet of six places exactly, so a single page
        // is rendered.
        const QStringList numbers
            = {u"1234567"_s, u"12345678"_s, u"9876543210"_s, u"7"_s, u"1000011"_s, u"5555555555"_s};
        QList<HCTLabelRow> rows;
        for (const QString& n : numbers)
            rows.append(gridRow(n, 1));
        platform::PrintDocument doc;
        doc.setMargins(0, 0, 0, 0);
        doc.setPhysicalPage(true);
        doc.startDoc();
        QCOMPARE(hct::DrawLabels(doc, rows, false, 1, 1, u"寄件甲"_s, u"寄件乙"_s).size(), 6);
        doc.endDoc();
        QCOMPARE(doc.pageCount(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        QString error;
        QVERIFY2(doc.writePdf(pdf, &error), qPrintable(error));
        // Renders each page at 300 dpi as a grayscale PNG named with the "page" prefix in the
        // temporary directory.
        run(pdftoppm, {u"-r"_s, u"300"_s, u"-gray"_s, u"-png"_s, pdf, dir.filePath(u"page"_s)});
        const QStringList images = QDir(dir.path()).entryList({u"page*.png"_s});
        QCOMPARE(images.size(), 1);
        // With -q and --raw, zbarimg prints each decoded value alone on a line, which the split
        // below turns into a list.
        const QString out = run(zbarimg, {u"-q"_s, u"--raw"_s, dir.filePath(images.first())});
        QStringList read = out.split(u'\n', Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString& n : numbers)
            expected.append(hct::FormatHCTNo(n));
        // The scan order need not follow label order, so both lists are sorted; each bar must
        // decode to the dashed form of its number.
        read.sort();
        expected.sort();
        QCOMPARE(read, expected);
    }

    void startPlace_data()
    {
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QString>("colText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        QTest::newRow("last place") << u"3"_s << u"2"_s << true << 3 << 2 << QString();
        // Empty boxes are expected to be accepted as row 1, column 1.
        QTest::newRow("empty boxes") << QString() << QString() << true << 1 << 1 << QString();
        // A row outside 1 to 3 gets the range message naming 1-3; a column outside 1 to 2 gets the
        // one naming 1-2.
        QTest::newRow("row 4") << u"4"_s << u"1"_s << false << 0 << 0 << u"必需在1-3之間"_s;
        QTest::newRow("row 0") << u"0"_s << u"1"_s << false << 0 << 0 << u"必需在1-3之間"_s;
        QTest::newRow("column 3") << u"1"_s << u"3"_s << false << 0 << 0 << u"必需在1-2之間"_s;
        // Letters and fractions get the not-a-number message instead of a range check.
        QTest::newRow("letters") << u"a"_s << u"1"_s << false << 0 << 0 << u"一定要是數字"_s;
        QTest::newRow("fraction") << u"2"_s << u"1.5"_s << false << 0 << 0 << u"一定要是數字"_s;
    }

    void startPlace()
    {
        QFETCH(QString, rowText);
        QFETCH(QString, colText);
        QFETCH(bool, accepted);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, message);
        QStringList shown;
        bool refusedStaysOpen = false;
        // Called for each modal dialog while ShowInput waits. The message box (frmSure) has its
        // text recorded and is dismissed, which returns control to the position dialog.
        const platform::ModalHookScope hook([&](QDialog& d) {
            if (d.objectName() == u"frmSure"_s) {
                shown.append(frmSure::instance().elaMsg()->text());
                d.reject();
                return;
            }
            fmInputPosition& f = fmInputPosition::instance();
            // The dialog is made active so the simulated clicks reach its buttons.
            QApplication::setActiveWindow(&d);
            QCOMPARE(f.txtRow()->text(), u"1"_s);
            QCOMPARE(f.txtCol()->text(), u"1"_s);
            f.txtRow()->setText(rowText);
            f.txtCol()->setText(colText);
            QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
            // A refused entry leaves the dialog open, so it is cancelled here to let ShowInput
            // return.
            refusedStaysOpen = d.isVisible();
            if (d.isVisible())
                QTest::mouseClick(f.cmdCancel(), Qt::LeftButton);
        });
        int gotRow = 0;
        int gotCol = 0;
        // On refusal ShowInput returns false and the outputs stay 0; on acceptance they hold the
        // row and column entered.
        QCOMPARE(fmInputPosition::instance().ShowInput(gotRow, gotCol), accepted);
        QCOMPARE(gotRow, row);
        QCOMPARE(gotCol, col);
        QCOMPARE(refusedStaysOpen, !accepted);
        // A refusal shows exactly one message, and an accepted entry shows none.
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList {message});
    }

    // The command the list window wires: start place asked, labels in the
    // blank preview, shown.
    void printCommand()
    {
        // Records each modal dialog by object name in the order it opens.
        QStringList opened;
        int pages = 0;
        QString firstLabel;
        const platform::ModalHookScope hook([&](QDialog& d) {
            opened.append(d.objectName());
            if (d.objectName() == u"fmInputPosition"_s) {
                fmInputPosition& f = fmInputPosition::instance();
                f.txtRow()->setText(u"2"_s);
                f.txtCol()->setText(u"2"_s);
                QTest::mouseClick(f.cmdOK(), Qt::LeftButton);
                return;
            }
            if (d.objectName() == u"frmVSPBlank"_s) {
                const platform::PrintDocument& doc = frmVSPBlank::instance().document();
                pages = doc.pageCount();
                // The first text inside cell 2,2 on page 1, which for a dated label is the date.
                firstLabel = textsIn(doc, 1, hct::LabelCell(doc, 2, 2)).value(0);
            }
            d.reject();
        });
        QWidget window;
        // With no rows the command returns false before asking for the start place, so no dialog
        // opens.
        QVERIFY(!hct::PrintHCTLabels({}, false, {}, {}, &window, u"fmHTCList_cmdPrint_Click"_s));
        QVERIFY(opened.isEmpty());
        // The voided row's nine parcels are ignored; the four parcels from 2,2 land on 1:2,2,
        // 1:3,1, 1:3,2 and 2:1,1, giving 2 pages.
        const QList<HCTLabelRow> rows = {gridRow(u"1"_s, 9, u"D"_s), gridRow(u"1234567"_s, 4)};
        QVERIFY(hct::PrintHCTLabels(rows, false, u"甲"_s, u"乙"_s, &window, u"fmHTCList_cmdPrint_Click"_s));
        QCOMPARE(opened, (QStringList {u"fmInputPosition"_s, u"frmVSPBlank"_s}));
        QCOMPARE(pages, 2);
        QCOMPARE(firstLabel, u"20240305"_s);
        // The owner window must be enabled again after the command returns.
        QVERIFY(window.isEnabled());
    }

    // Many labels in one command are asked about first (No unless the user
    // says Yes) and drawn with progress the user can stop; stopped, nothing
    // is shown. Voided rows do not count.
    void manyLabels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<platform::MsgAnswer>>("answer"); // nullopt: not asked
        QTest::addColumn<qint64>("stopAt"); // 0: never stopped
        QTest::addColumn<bool>("shown");
        using platform::MsgAnswer;
        // 500 labels print without a question; 501 triggers one.
        QTest::newRow("500 not asked") << 500 << std::optional<MsgAnswer>() << qint64(0) << true;
        QTest::newRow("501 declined") << 501 << std::optional(MsgAnswer::No) << qint64(0) << false;
        QTest::newRow("501 accepted") << 501 << std::optional(MsgAnswer::Yes) << qint64(0) << true;
        // Stopped at step 100, nothing is shown even though the user said Yes.
        QTest::newRow("501 stopped") << 501 << std::optional(MsgAnswer::Yes) << qint64(100) << false;
    }

    void manyLabels()
    {
        QFETCH(int, count);
        QFETCH(std::optional<platform::MsgAnswer>, answer);
        QFETCH(qint64, stopAt);
        QFETCH(bool, shown);
        platform::ScriptedInteraction ui;
        // The scripted answer is given only when a question is expected; stopAt sets the progress
        // value at which the scripted user cancels.
        if (answer)
            ui.answers = {*answer};
        if (stopAt > 0)
            ui.cancelProgressAt = stopAt;
        int pages = 0;
        const platform::ModalHookScope hook([&](QDialog& d) {
            if (d.objectName() == u"fmInputPosition"_s) {
                // Accepts the start place as offered (1,1), so pages are counted from a sheet's
                // first place.
                QTest::mouseClick(fmInputPosition::instance().cmdOK(), Qt::LeftButton);
                return;
            }
            if (d.objectName() == u"frmVSPBlank"_s)
                pages = frmVSPBlank::instance().document().pageCount();
            d.reject();
        });
        QWidget window;
        const QList<HCTLabelRow> rows
            = {gridRow(u"1"_s, 9999, u"D"_s), gridRow(u"2"_s, count - 1), gridRow(u"3"_s, 1)};
        QCOMPARE(hct::LabelCount(rows, false), qint64(count));
        QCOMPARE(hct::PrintHCTLabels(rows, false, u"甲"_s, u"乙"_s, &window, u"fmHTCList_cmdPrint_Click"_s),
            shown);
        QCOMPARE(ui.boxes.size(), answer ? 1 : 0);
        if (answer) {
            // The question names the label count, and No is the default button.
            QCOMPARE(ui.boxes.front().text, u"共 %1 張標籤,確定要列印嗎?"_s.arg(count));
            QCOMPARE(ui.boxes.front().defaultAnswer, platform::MsgAnswer::No);
        }
        // Drawing happens when no question is asked or when the answer is Yes.
        const bool drawn = answer.value_or(platform::MsgAnswer::Yes) == platform::MsgAnswer::Yes;
        QCOMPARE(ui.progress.size(), drawn ? 1 : 0);
        // Every progress that was started is ended, also when stopped.
        QCOMPARE(ui.progressEnds, ui.progress.size());
        if (drawn) {
            QCOMPARE(ui.progress.front().total, qint64(count));
            const QList<qint64>& steps = ui.progressSteps;
            QVERIFY(steps.size() > 1);
            if (stopAt > 0) {
                // Stopped, the drawing ends at the step it was stopped on.
                QVERIFY(steps.back() >= stopAt && steps.at(steps.size() - 2) < stopAt);
            } else {
                QCOMPARE(steps.back(), qint64(count));
            }
        }
        // From place 1,1, pages are count/6 rounded up: 500 or 501 labels both need 84 sheets.
        QCOMPARE(pages, shown ? (count + 5) / 6 : 0);
        QVERIFY(window.isEnabled());
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
