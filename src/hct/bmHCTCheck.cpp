/*
 * Builds the printed consignment check list. Each grid row that IsVoidedRow does not reject is
 * reduced to six cells: date, formatted number, recipient, count, grouped amount and remark.
 * ReportWriter lays these out under a centred title and lines for the customer number and the date
 * range. CheckListCells also serves a single row on its own.
 */
#include "hct/bmHCTCheck.h"

#include "hct/bmHCTLabel.h"
#include "hct/fmHCTListCols.h"
#include "platform/NumberText.h"
#include "util/NumberFormat.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace hct {

namespace {

constexpr int CheckListCols = 6;

using platform::numericValue;

// A value as the grid would give it back: whole numbers without a point.
QString valueText(double value)
{
    // Whole finite values below 10^15 go through qint64, so 3.0 prints as "3". Anything else, such
    // as 2.5 or 1e16, takes the 15-digit 'g' form.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QStringList lineCells(const char16_t* line)
{
    QString text = QString::fromUtf16(line);
    // The constants end in ';', so "日期|編號|收件人|件數|代收|備註;" loses it and splits into six header
    // cells, matching CheckListCols.
    text.chop(1); // the row separator
    return text.split(u'|');
}

} // namespace

QStringList CheckListCells(const QStringList& cells)
{
    // Count and amount are parsed with numericValue and written again: the count through
    // valueText, the amount with "#,##0" grouping.
    return {cells.value(ColHCTDate), FormatHCTNo(cells.value(ColHCTNo)), cells.value(ColSendName),
        valueText(numericValue(cells.value(ColSendCount))),
        FormatNumber(numericValue(cells.value(ColPayAmt)), u"#,##0"_s), cells.value(ColRemark)};
}

Report HCTCheckListReport(
    const QList<QStringList>& rows, const QString& custNo, const QString& dateFrom, const QString& dateTo)
{
    Report report = NewReport(ReportPage::Blank, {}, CheckListCols);
    report.title = QString::fromUtf16(CheckListTitle);
    ReportWriter writer(report);
    platform::PrintDocument& doc = writer.document();
    doc.setTableSeparators(u"|;"_s);
    doc.setOrientation(platform::PageOrientation::Portrait);
    doc.startDoc();

    doc.setFontSize(14);
    doc.setFontBold(true);
    doc.setTextAlign(platform::AlignCenterCode);
    doc.writeParagraph(report.title);
    doc.setCurrentY(doc.currentY() + 200);

    doc.setTextAlign(platform::AlignLeftBaseCode);
    doc.setFontSize(12);
    doc.setFontBold(false);
    writer.paragraph(u"客戶編號:"_s + custNo);
    doc.setCurrentY(doc.currentY() + 100);
    writer.paragraph(u"日期:"_s + dateFrom + u"～"_s + dateTo);
    doc.setCurrentY(doc.currentY() + 200);

    doc.setTextAlign(platform::AlignCenterCode);
    doc.setFontSize(10);
    writer.startTable(QString::fromUtf16(CheckListFormat), lineCells(CheckListHeader));
    QList<QStringList> lines;
    for (const QStringList& cells : rows) {
        if (!IsVoidedRow(cells))
            lines.append(CheckListCells(cells));
    }
    // Rows going on to a new page repeat the header line above them.
    writer.tableRows(lines, ReportWriter::Titles::OnEveryPage);
    FinishReport(report);
    return report;
}

} // namespace hct
