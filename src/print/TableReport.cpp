#include "print/TableReport.h"

#include "platform/Error.h"
#include "platform/Interaction.h"

using namespace Qt::StringLiterals;

namespace {

const QColor TitleBack(255, 255, 0);

} // namespace

Qt::Alignment PrintAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (alignment & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QString PrintAlignMark(Qt::Alignment alignment)
{
    const Qt::Alignment printed = PrintAlignment(alignment);
    return printed == Qt::AlignHCenter ? u"^"_s : printed == Qt::AlignRight ? u">"_s : u"<"_s;
}

QString TableFormatText(const QList<platform::TableColumn>& columns)
{
    QString format;
    for (const platform::TableColumn& column : columns)
        format += PrintAlignMark(column.alignment) + QString::number(column.width) + column.options + u'|';
    if (!format.isEmpty())
        format.back() = u';';
    return format;
}

QString PrintRowText(const QStringList& cells)
{
    return cells.join(u'|') + u';';
}

bool FitPaperWidth(platform::PrintDocument& document, int totalWidth)
{
    const auto usable = [&] { return document.pageWidth() - document.marginLeft() - document.marginRight(); };
    document.setOrientation(platform::PageOrientation::Portrait);
    if (totalWidth <= usable())
        return true;
    document.setOrientation(platform::PageOrientation::Landscape);
    return totalWidth <= usable();
}

Report LayTableReport(const PrintTable& table, const TableReportOptions& options, Report report)
{
    if (table.columns.isEmpty())
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    ReportWriter writer(report);
    platform::PrintDocument& document = writer.document();
    if (options.choosePaper && !FitPaperWidth(document, table.totalWidth)) {
        // Too wide is no error: the table is laid out all the same.
        platform::msgBox(u"超過紙張長度，請減少列印欄位或改變欄位寬度"_s, platform::MsgButtons::Ok,
            platform::MsgIcon::Information);
    }
    const QString title = options.title.isEmpty() ? platform::appTitle() : options.title;
    document.setTableSeparators(u"|;"_s);
    document.startDoc();
    document.setTextAlign(platform::AlignCenterCode);
    document.setFontSize(14);
    document.setFontBold(true);
    writer.paragraph(title, {title, QString(), QString()});
    document.setTextAlign(platform::AlignLeftBaseCode);
    if (!options.subtitle.isEmpty())
        writer.paragraph(options.subtitle);
    document.setFontSize(options.fontSize);
    document.setFontBold(false);
    document.setTextAlign(platform::AlignCenterCode);
    writer.startTable(table.columns, table.header, TitleBack);
    // The titles head the table again on every further page.
    writer.tableRows(
        table.rows, ReportWriter::Titles::OnEveryPage, options.titlesOnAppend ? TitleBack : QColor());
    FinishReport(report);
    return report;
}
