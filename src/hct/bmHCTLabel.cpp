/*
 * Lays out consignment labels on sheets of 3 rows by 2 columns. LabelRecordFromRow turns a grid
 * row's shown cells into a label record, and PrintLabel draws one record clipped to its cell,
 * including a Code 39 bar code drawn by drawBarcode. DrawLabels walks the rows, skipping voided
 * and unselected ones, and draws SendCount copies of each, advancing the place left to right and
 * then top to bottom. It starts a new page only when another label is due after a sheet filled up.
 * HCTLabelReport runs DrawLabels on a marginless document so that cell positions count from the
 * paper's corner.
 */
#include "hct/bmHCTLabel.h"

#include "app/ErrorReport.h"
#include "hct/fmHCTListCols.h"
#include "platform/NumberText.h"
#include "platform/print/Code39.h"
#include "platform/print/PrintDocument.h"
#include "util/DateFormats.h"
#include "util/NumberFormat.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace hct {

namespace {

constexpr int LabelOffset = 500; // twips from the cell's corner
constexpr double TwipsPerMm = 1440.0 / 25.4;
constexpr double WidestModule = 0.30 * TwipsPerMm;
constexpr double NarrowestModule = 0.19 * TwipsPerMm; // still read at 300 dpi
constexpr int QuietModules = 10;
constexpr int BarHeight = 600; // the 30-point line the bar code takes

QString cell(const QStringList& cells, int col)
{
    return cells.value(col);
}

using platform::numericValue;

// Draws the bar code of text from x on the current line; false when it
// cannot be made. The position moves below the bars, back to x.
bool drawBarcode(platform::PrintDocument& printer, int x, int right, const QString& text)
{
    platform::Code39Symbol symbol;
    if (!platform::encodeCode39(text, &symbol))
        return false;
    const double modules = double(symbol.modules.size()) + 2 * QuietModules;
    // The module width fits the bars plus two quiet zones into the space to the right, then is
    // kept between 0.19 and 0.30 mm. For example, 100 modules give 120 in all; 2400 twips / 120 =
    // 20 is clamped to about 17.0 twips, so the bars start 170 twips right of x.
    const double module = std::max(NarrowestModule, std::min(WidestModule, (right - x) / modules));
    const double left = x + QuietModules * module;
    const int top = printer.currentY();
    QList<QRect> bars;
    // Walks runs of equal modules: each dark run becomes one rectangle, however wide, and light
    // runs only advance i.
    for (size_t i = 0; i < symbol.modules.size();) {
        size_t end = i;
        while (end < symbol.modules.size() && symbol.modules[end] == symbol.modules[i])
            ++end;
        if (symbol.modules[i]) {
            // Edges from the running position, so rounding never adds up.
            const int from = int(std::lround(left + double(i) * module));
            const int to = int(std::lround(left + double(end) * module));
            bars.append(QRect(from, top, to - from, BarHeight));
        }
        i = end;
    }
    printer.fillRects(bars);
    printer.setCurrentY(top + BarHeight);
    // The position ends at the left edge of the bars, past the quiet zone, not at x, so text
    // placed from here lines up under the first bar.
    printer.setCurrentX(int(std::lround(left)));
    return true;
}

} // namespace

HCTLabelRecord LabelRecordFromRow(const QStringList& cells)
{
    HCTLabelRecord rec;
    rec.HCTDate = cell(cells, ColHCTDate);
    rec.HCTNo = cell(cells, ColHCTNo);
    rec.SendName = cell(cells, ColSendName);
    rec.SendAddr = cell(cells, ColSendAddr);
    rec.SendTEL = cell(cells, ColSendTEL);
    const double count = numericValue(cell(cells, ColSendCount));
    // The count is clamped and truncated: 2.7 gives 2, -1 gives 0, and anything from INT_MAX up
    // gives INT_MAX.
    rec.SendCount = count >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
        : count <= 0                                         ? 0
                                                             : int(count);
    rec.PayAmt = cell(cells, ColPayAmt);
    rec.SendTime = cell(cells, ColSendTime);
    rec.SendRemark = cell(cells, ColSendRemark);
    return rec;
}

bool IsVoidedRow(const QStringList& cells)
{
    // Only the first non-blank character counts, in either case: " deleted" is voided, an empty
    // flag is not.
    return cell(cells, ColOptFlag).trimmed().left(1).toUpper() == u"D"_s;
}

QString FormatHCTNo(const QString& number)
{
    const QString text = number.trimmed();
    if (text.isEmpty())
        return u"000-000-0000"_s;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return text;
    }
    // rightJustified pads but never cuts. "12345" becomes "0000012345" with head 3, giving
    // "000-001-2345"; twelve digits "123456789012" give head 5, giving "12345-678-9012".
    const QString digits = text.rightJustified(10, u'0');
    const qsizetype head = digits.size() - 7;
    return digits.left(head) + u'-' + digits.mid(head, 3) + u'-' + digits.right(4);
}

QString LabelDate(const QString& cellText)
{
    const std::optional<QDateTime> date = ReadAsDate(DBDateSave(cellText.trimmed()));
    return date ? date->date().toString(u"yyyyMMdd"_s) : QString();
}

QRect LabelCell(const platform::PrintDocument& printer, int row, int col)
{
    const double width = printer.pageWidth() / 2.0;
    const double height = printer.pageHeight() / 3.0;
    // Every edge is rounded from its own product, so neighbouring cells share edges exactly. With
    // a 12000 × 16800 page, place (3, 2) starts at (6000, 11200) and measures 6000 × 5600.
    const int left = int(std::lround((col - 1) * width));
    const int top = int(std::lround((row - 1) * height));
    return QRect(left, top, int(std::lround(col * width)) - left, int(std::lround(row * height)) - top);
}

void PrintLabel(platform::PrintDocument& printer, int row, int col, const HCTLabelRecord& rec,
    const QString& sendBy1, const QString& sendBy2)
{
    if (row < 1 || row > LabelSheetRows || col < 1 || col > LabelSheetCols)
        return;
    const QRect area = LabelCell(printer, row, col);
    const int x0 = area.left() + LabelOffset;
    const int y0 = area.top() + LabelOffset;
    const QRect clipBefore = printer.clipRect();
    // The previous clip is saved and restored at the end, so an overlong line cannot spill into a
    // neighbouring label and later drawing on the page is not cut to this cell.
    printer.setClipRect(area);
    // Each line on its own: one that fails leaves the others in place.
    auto line = [](auto&& draw) { Reported(u"fmHTCList_PrintLabel"_s, std::forward<decltype(draw)>(draw)); };
    const QString number = FormatHCTNo(rec.HCTNo);

    printer.setCurrentX(x0);
    printer.setCurrentY(y0);
    printer.setFontName(u"新細明體"_s);
    printer.setFontSize(10);
    printer.setFontBold(false);
    printer.setTextAlign(platform::AlignLeftCode);
    line([&] { printer.writeText(LabelDate(rec.HCTDate)); });

    printer.setCurrentY(printer.currentY() + 400);
    printer.setCurrentX(x0);
    printer.setFontSize(12);
    line([&] { printer.writeParagraph(u"指配:"_s + rec.SendTime); });
    printer.setCurrentX(x0);
    line(
        [&] { printer.writeParagraph(u"代收金額:"_s + FormatNumber(numericValue(rec.PayAmt), u"#,##0"_s)); });

    printer.setCurrentY(printer.currentY() + 700);
    printer.setFontSize(14);
    printer.setCurrentX(x0);
    line([&] { printer.writeText(u"共  "_s + QString::number(rec.SendCount) + u"  件  "_s); });
    int barX = printer.currentX();
    const int lineTop = printer.currentY();
    line([&] {
        // On success, barX moves to the bars' left edge so the number prints under them. On
        // failure, barX stays after the count text, and the vertical position still skips a bar's
        // height so the lines below keep their places.
        if (drawBarcode(printer, barX, area.right() + 1, number))
            barX = printer.currentX();
        else
            printer.setCurrentY(lineTop + BarHeight); // the place stays, empty
    });

    printer.setCurrentX(barX);
    printer.setCurrentY(printer.currentY() + 30);
    printer.setFontName(u"新細明體"_s);
    printer.setFontSize(10);
    line([&] { printer.writeParagraph(number); });

    printer.setCurrentY(printer.currentY() + 100);
    printer.setFontSize(14);
    printer.setCurrentX(x0);
    line([&] { printer.writeParagraph(rec.SendName); });
    printer.setCurrentX(x0);
    line([&] { printer.writeParagraph(rec.SendAddr); });

    printer.setCurrentY(printer.currentY() + 200);
    printer.setFontSize(12);
    printer.setCurrentX(x0);
    line([&] { printer.writeParagraph(u"TEL:"_s + rec.SendTEL); });
    printer.setCurrentX(x0);
    line([&] { printer.writeParagraph(u"備註:"_s + rec.SendRemark); });

    printer.setCurrentY(printer.currentY() + 200);
    printer.setCurrentX(x0);
    line([&] {
        printer.writeText(u"寄貨人:"_s);
        const int senderX = printer.currentX();
        printer.writeParagraph(sendBy1);
        printer.setCurrentX(senderX);
        printer.writeParagraph(sendBy2);
    });
    printer.setClipRect(clipBefore);
}

qint64 LabelCount(const QList<HCTLabelRow>& rows, bool selectedOnly)
{
    qint64 count = 0;
    for (const HCTLabelRow& gridRow : rows) {
        // Sums in qint64, so even many rows clamped to INT_MAX parcels add up without overflow.
        if (!IsVoidedRow(gridRow.cells) && (!selectedOnly || gridRow.selected))
            count += LabelRecordFromRow(gridRow.cells).SendCount;
    }
    return count;
}

QList<LabelPlace> DrawLabels(platform::PrintDocument& printer, const QList<HCTLabelRow>& rows,
    bool selectedOnly, int startRow, int startCol, const QString& sendBy1, const QString& sendBy2,
    const std::function<bool(qint64 drawn)>& going)
{
    QList<LabelPlace> places;
    if (startRow < 1 || startRow > LabelSheetRows || startCol < 1 || startCol > LabelSheetCols)
        return places;
    int row = startRow;
    int col = startCol;
    // The new page is deferred until a label is actually due. Starting at (3, 2), the first label
    // fills the sheet, the place wraps to (1, 1) with sheetFull set, and only the next label calls
    // newPage, so a last full sheet adds no blank page.
    bool sheetFull = false;
    for (const HCTLabelRow& gridRow : rows) {
        if (IsVoidedRow(gridRow.cells) || (selectedOnly && !gridRow.selected))
            continue;
        const HCTLabelRecord rec = LabelRecordFromRow(gridRow.cells);
        for (int copy = 1; copy <= rec.SendCount; ++copy) {
            if (sheetFull) {
                printer.newPage();
                sheetFull = false;
            }
            PrintLabel(printer, row, col, rec, sendBy1, sendBy2);
            places.append({printer.pageCount(), row, col});
            // The count passed includes the label just drawn. Answering false returns the places
            // so far, that label among them; an empty function is never called.
            if (going && !going(places.size()))
                return places;
            if (++col > LabelSheetCols) {
                col = 1;
                if (++row > LabelSheetRows) {
                    row = 1;
                    sheetFull = true;
                }
            }
        }
    }
    return places;
}

Report HCTLabelReport(const QList<HCTLabelRow>& rows, bool selectedOnly, int startRow, int startCol,
    const QString& sendBy1, const QString& sendBy2, const std::function<bool(qint64 drawn)>& going)
{
    Report report = NewReport(ReportPage::Blank);
    platform::PrintDocument& doc = *report.document;
    // Zero margins with the physical page make the document's coordinates match LabelCell's, which
    // measures from the paper's corner. The places DrawLabels returns are not used here.
    doc.setMargins(0, 0, 0, 0);
    doc.setPhysicalPage(true);
    doc.startDoc();
    DrawLabels(doc, rows, selectedOnly, startRow, startCol, sendBy1, sendBy2, going);
    FinishReport(report);
    return report;
}

} // namespace hct
