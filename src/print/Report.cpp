#include "print/Report.h"

#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QSaveFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Twips.
constexpr int SideMargin = 720;
constexpr int TopMargin = 1200;
constexpr int BottomMargin = 1000;
constexpr int DefaultCsvColumns = 100;
// Rows laid out between two looks at the stop button.
constexpr qsizetype RowsPerStep = 256;
// Bytes of CSV lines gathered before they are written.
constexpr qsizetype CsvPiece = 1 << 16;

const QString HeaderFont = u"標楷體"_s;

QString printedText(const PageHeader& header)
{
    return u"列印時間: "_s + header.printed.toString(u"yyyy/MM/dd hh:mm:ss"_s);
}

QString pageText(int page, int pages)
{
    return u"頁次:%1/%2"_s.arg(page).arg(pages);
}

// One line of a page header, from the left margin at height y (twips).
void headerText(platform::PrintDocument& doc, int y, qreal size, bool bold, int align, const QString& text)
{
    doc.setFontName(HeaderFont);
    doc.setFontSize(size);
    doc.setFontBold(bold);
    doc.setTextAlign(align);
    doc.setCurrentX(doc.marginLeft());
    doc.setCurrentY(y);
    doc.writeText(text);
}

void writeTableHeader(platform::PrintDocument& doc, const Report& report, int page, int pages)
{
    headerText(doc, 400, 12, false, platform::AlignLeftCode, report.header.customerLine);
    headerText(doc, 700, 15, true, platform::AlignCenterCode, report.title);
    // The print time and page number keep the title's bold.
    headerText(doc, doc.marginTop() - 300, 8, true, platform::AlignRightCode, printedText(report.header));
    headerText(doc, doc.pageHeight() - doc.marginBottom() + 150, 8, true, platform::AlignRightCode,
        pageText(page, pages));
}

void writeBareHeader(platform::PrintDocument& doc, const Report& report, int page, int pages)
{
    headerText(doc, 400, 8, false, platform::AlignLeftCode, report.header.customerLine);
    headerText(doc, 400, 8, false, platform::AlignRightCode, printedText(report.header));
    headerText(doc, 700, 15, true, platform::AlignCenterCode, report.title);
    headerText(doc, doc.pageHeight() - doc.marginBottom() + 150, 8, false, platform::AlignCenterBaseCode,
        pageText(page, pages));
}

// RFC 4180: a cell with a comma, quote or line break goes in quotes, its
// quotes doubled; anything else as it is, so "1,500" stays one cell.
QString csvCell(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// One CSV line of width cells, in the system's code page, CR LF ended.
QByteArray csvLine(const QStringList& cells, int width)
{
    QString line;
    for (int col = 0; col < width; ++col) {
        if (col > 0)
            line += u',';
        line += csvCell(cells.value(col));
    }
    return platform::toCodePage(line) + "\r\n";
}

} // namespace

Report NewReport(ReportPage page, const PageHeader& header, std::optional<int> csvColumns)
{
    Report report;
    report.page = page;
    report.header = header;
    report.csvColumns = csvColumns;
    platform::PrintDocument& doc = *report.document;
    if (page == ReportPage::Bare)
        return report;
    doc.setPhysicalPage(false);
    // A report after a label sheet must not keep its zero margins.
    doc.setMargins(SideMargin, TopMargin, SideMargin, BottomMargin);
    doc.setFontName(HeaderFont);
    doc.setFontSize(10);
    doc.setFontBold(false);
    if (page == ReportPage::Table) {
        doc.setTableSeparators(u"#;"_s);
        doc.setTableBorder(7);
        doc.setTextAlign(platform::AlignLeftBaseCode);
    } else {
        doc.setTableSeparators(u"|;"_s);
    }
    return report;
}

void FinishReport(Report& report)
{
    platform::PrintDocument& doc = *report.document;
    doc.endDoc();
    if (report.page == ReportPage::Blank)
        return;
    const int pages = doc.pageCount();
    for (int page = 1; page <= pages; ++page) {
        doc.startOverlay(page);
        if (report.page == ReportPage::Table)
            writeTableHeader(doc, report, page, pages);
        else
            writeBareHeader(doc, report, page, pages);
        doc.endOverlay();
    }
}

ReportWriter::ReportWriter(Report& report)
    : m_report(report)
    , m_document(*report.document)
{ }

void ReportWriter::paragraph(const QString& text, const QStringList& cells)
{
    m_document.writeParagraph(text);
    copy(cells.isEmpty() ? QStringList {text} : cells);
}

void ReportWriter::startTable(
    const QList<platform::TableColumn>& columns, const QStringList& titles, const QColor& titlesBack)
{
    if (!m_document.addTable(columns, {}, {titles}, QColor(), titlesBack))
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    m_columns = columns;
    m_titles = titles;
    copy(titles);
}

void ReportWriter::startTable(const QString& format, const QStringList& titles, const QColor& titlesBack)
{
    const std::optional<QList<platform::TableColumn>> columns = platform::parseTableFormat(format);
    startTable(columns.value_or(QList<platform::TableColumn>()), titles, titlesBack);
}

void ReportWriter::tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack)
{
    if (rows.isEmpty())
        return;
    const bool repeat = titles == Titles::OnEveryPage;
    const QList<QStringList> header = repeat ? QList<QStringList> {m_titles} : QList<QStringList>();
    if (!m_document.addTable(m_columns, header, rows, repeat ? titlesBack : QColor(), QColor(), true))
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    copy(rows);
}

bool ReportWriter::tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack,
    platform::Progress& progress, qint64& done)
{
    for (qsizetype start = 0; start < rows.size(); start += RowsPerStep) {
        const QList<QStringList> piece = rows.mid(start, RowsPerStep);
        tableRows(piece, titles, titlesBack);
        done += piece.size();
        if (!progress.advance(done))
            return false;
    }
    return true;
}

void ReportWriter::copy(const QStringList& cells)
{
    if (m_copy)
        m_report.lines.append(cells);
}

void ReportWriter::copy(const QList<QStringList>& rows)
{
    if (m_copy)
        m_report.lines.append(rows);
}

void AddReportLine(Report& report, const QString& line)
{
    const QString separators = report.document->tableSeparators();
    const QChar colSep = separators.isEmpty() ? u'|' : separators.at(0);
    const QChar rowSep = separators.size() < 2 ? u';' : separators.at(1);
    QString text = line;
    if (!text.isEmpty() && text.back() == rowSep)
        text.chop(1);
    report.lines.append(text.split(colSep));
}

int CsvWidth(const Report& report)
{
    int width = std::max(1, report.csvColumns.value_or(DefaultCsvColumns));
    for (const QStringList& cells : report.lines)
        width = std::max(width, int(cells.size()));
    return width;
}

QByteArray ReportCsv(const Report& report)
{
    const int width = CsvWidth(report);
    QByteArray bytes;
    for (const QStringList& cells : report.lines)
        bytes += csvLine(cells, width);
    return bytes;
}

bool SaveReportCsv(const Report& report, const QString& path, QString* error, const LineProgress& progress)
{
    const int width = CsvWidth(report);
    QSaveFile file(path);
    const auto failed = [&] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    QByteArray bytes;
    qint64 done = 0;
    for (const QStringList& cells : report.lines) {
        bytes += csvLine(cells, width);
        ++done;
        if (progress && !progress(done)) {
            file.cancelWriting();
            return false;
        }
        // Written in pieces.
        if (bytes.size() >= CsvPiece || done == report.lines.size()) {
            if (file.write(bytes) != bytes.size())
                return failed();
            bytes.clear();
        }
    }
    if (!file.commit())
        return failed();
    return true;
}
