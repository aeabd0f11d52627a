/*
 * Builds reports and their CSV lines. NewReport sets up an empty document with the margins, font
 * and table separators of the report's kind. ReportWriter or AddReportLine then fill it, sending
 * each table line to the document and to the report's CSV lines. FinishReport ends the document
 * and attaches the page headers. ReportCsv and SaveReportCsv turn the lines into CSV bytes at one
 * common width. ReportLines keeps lines in memory plus at most one row source, which is read row
 * by row only when lines are asked for.
 */
#include "print/Report.h"

#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// Twips.
constexpr int SideMargin = 720;
// Header lines sit at 400 and 700 twips, above this margin, and the print time sits at marginTop -
// 300, which is 900 with this value.
constexpr int TopMargin = 1200;
constexpr int BottomMargin = 1000;
// CsvWidth pads every line to this many cells when csvColumns is unset: a 3-cell line becomes 100
// cells, 97 of them empty.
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

// pages 0: the count is not known yet (the screen while the layout goes on).
QString pageText(int page, int pages)
{
    // Page 2 of 5 gives "頁次:2/5"; page 2 with pages 0 gives "頁次:2/…".
    return u"頁次:%1/%2"_s.arg(page).arg(pages > 0 ? QString::number(pages) : u"…"_s);
}

// One line of a page header, from the left margin at height y (twips).
void headerText(platform::PrintDocument& doc, int y, qreal size, bool bold, int align, const QString& text)
{
    // Font, size, boldness and alignment are set on every call, so a header line never takes these
    // from the previous line or from the body text.
    doc.setFontName(HeaderFont);
    doc.setFontSize(size);
    doc.setFontBold(bold);
    doc.setTextAlign(align);
    doc.setCurrentX(doc.marginLeft());
    doc.setCurrentY(y);
    doc.writeText(text);
}

void writeTableHeader(
    platform::PrintDocument& doc, const PageHeader& header, const QString& title, int page, int pages)
{
    headerText(doc, 400, 12, false, platform::AlignLeftCode, header.customerLine);
    headerText(doc, 700, 15, true, platform::AlignCenterCode, title);
    // The print time and page number keep the title's bold.
    headerText(doc, doc.marginTop() - 300, 8, true, platform::AlignRightCode, printedText(header));
    // The page number goes 150 twips below where the bottom margin starts, in the footer band.
    headerText(doc, doc.pageHeight() - doc.marginBottom() + 150, 8, true, platform::AlignRightCode,
        pageText(page, pages));
}

void writeBareHeader(
    platform::PrintDocument& doc, const PageHeader& header, const QString& title, int page, int pages)
{
    headerText(doc, 400, 8, false, platform::AlignLeftCode, header.customerLine);
    // Same height as the customer line, told apart only by right alignment.
    headerText(doc, 400, 8, false, platform::AlignRightCode, printedText(header));
    headerText(doc, 700, 15, true, platform::AlignCenterCode, title);
    headerText(doc, doc.pageHeight() - doc.marginBottom() + 150, 8, false, platform::AlignCenterBaseCode,
        pageText(page, pages));
}

// One CSV line of width cells, in the system's code page, CR LF ended.
QByteArray csvLine(const QStringList& cells, int width)
{
    QString line;
    for (int col = 0; col < width; ++col) {
        if (col > 0)
            line += u',';
        // cells.value returns an empty cell past the end, so short lines are padded: {"a","1,5"}
        // at width 3 gives a,"1,5", with two commas for three cells.
        line += CsvCell(cells.value(col));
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
    // Bare reports keep the document's own default setup.
    if (page == ReportPage::Bare)
        return report;
    doc.setPhysicalPage(false);
    // A report after a label sheet must not keep its zero margins.
    doc.setMargins(SideMargin, TopMargin, SideMargin, BottomMargin);
    doc.setFontName(HeaderFont);
    doc.setFontSize(10);
    doc.setFontBold(false);
    // Table reports split columns on '#' and rows on ';'; Blank reports, the only other kind
    // reaching here, use '|' and ';'.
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
    if (doc.layoutDone())
        doc.endDoc();
    // Blank reports get no page headers.
    if (report.page == ReportPage::Blank)
        return;
    const auto write = report.page == ReportPage::Table ? writeTableHeader : writeBareHeader;
    // Header and title are copied into the decoration here, so the title must be set before
    // FinishReport; later changes to the report do not reach the pages.
    doc.setPageDecoration(
        [write, header = report.header, title = report.title](platform::PrintDocument& document, int page,
            int pages) { write(document, header, title, page, pages); });
}

// RFC 4180: a cell with a comma, quote or line break goes in quotes, its
// quotes doubled; anything else as it is, so "1,500" stays one cell.
QString CsvCell(const QString& text)
{
    // For example, say "hi" becomes "say ""hi""" with outer quotes, while 1500 stays as it is.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QStringList ReportLines::value(qsizetype i) const
{
    // Index i runs over m_lines, then the source rows, then m_after. With 2 lines and 3 source
    // rows, i = 3 reads m_source(1). Any index outside a segment gives no cells.
    if (i < 0)
        return {};
    if (i < m_lines.size())
        return m_lines[i];
    i -= m_lines.size();
    if (i < m_sourceRows)
        return m_source(i);
    return m_after.value(i - m_sourceRows);
}

void ReportLines::append(const QStringList& cells)
{
    (m_sourceRows > 0 ? m_after : m_lines).append(cells);
}

void ReportLines::append(QStringList&& cells)
{
    (m_sourceRows > 0 ? m_after : m_lines).append(std::move(cells));
}

void ReportLines::append(const QList<QStringList>& lines)
{
    (m_sourceRows > 0 ? m_after : m_lines).append(lines);
}

void ReportLines::append(QList<QStringList>&& lines)
{
    (m_sourceRows > 0 ? m_after : m_lines).append(std::move(lines));
}

void ReportLines::appendRows(Source source, qsizetype count, int cells)
{
    // A null source or a count of zero or less changes nothing, and any earlier source stays.
    if (!source || count <= 0)
        return;
    // Only one source is kept: the previous source's rows and the lines after it are read into
    // m_lines, in order, before the new source takes over.
    if (m_sourceRows > 0) {
        // One source at a time: the rows before are copied.
        for (qsizetype r = 0; r < m_sourceRows; ++r)
            m_lines.append(m_source(r));
        m_lines.append(std::move(m_after));
        m_after.clear();
    }
    m_source = std::move(source);
    m_sourceRows = count;
    m_sourceCells = cells;
}

int ReportLines::widest() const
{
    int widest = 0;
    for (const QList<QStringList>* lines : {&m_lines, &m_after}) {
        for (const QStringList& cells : *lines)
            widest = std::max(widest, int(cells.size()));
    }
    // When the source states a fixed cell count, its rows are not read; otherwise every row is
    // fetched once to measure it.
    if (m_sourceRows > 0 && m_sourceCells >= 0)
        return std::max(widest, m_sourceCells);
    for (qsizetype r = 0; r < m_sourceRows; ++r)
        widest = std::max(widest, int(m_source(r).size()));
    return widest;
}

void ReportLines::clear()
{
    m_lines.clear();
    m_after.clear();
    m_source = nullptr;
    m_sourceRows = 0;
    m_sourceCells = -1;
}

ReportLines::operator QList<QStringList>() const
{
    QList<QStringList> all;
    // Materialises every line through value, so every source row is read.
    all.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        all.append(value(i));
    return all;
}

bool ReportLines::operator==(const QList<QStringList>& other) const
{
    if (other.size() != size())
        return false;
    // Compares through value, so source rows equal plain lines holding the same cells.
    for (qsizetype i = 0; i < size(); ++i) {
        if (value(i) != other[i])
            return false;
    }
    return true;
}

ReportWriter::ReportWriter(Report& report)
    : m_report(report)
    , m_document(*report.document)
{ }

void ReportWriter::paragraph(const QString& text, const QStringList& cells)
{
    m_document.writeParagraph(text);
    // With no cells given, the paragraph becomes one CSV cell holding the whole text.
    copy(cells.isEmpty() ? QStringList {text} : cells);
}

void ReportWriter::startTable(
    const QList<platform::TableColumn>& columns, const QStringList& titles, const QColor& titlesBack)
{
    // The titles are the table's only body row. Columns and titles are kept for the tableRows
    // calls that continue this table.
    if (!m_document.addTable(columns, {}, {titles}, QColor(), titlesBack))
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    m_columns = columns;
    m_titles = titles;
    copy(titles);
}

void ReportWriter::startTable(const QString& format, const QStringList& titles, const QColor& titlesBack)
{
    const std::optional<QList<platform::TableColumn>> columns = platform::parseTableFormat(format);
    // A format that does not parse becomes an empty column list, which the list overload then
    // handles.
    startTable(columns.value_or(QList<platform::TableColumn>()), titles, titlesBack);
}

void ReportWriter::tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack)
{
    if (rows.isEmpty())
        return;
    const bool repeat = titles == Titles::OnEveryPage;
    // Only OnEveryPage passes the titles as a repeated header, with titlesBack as its colour.
    const QList<QStringList> header = repeat ? QList<QStringList> {m_titles} : QList<QStringList>();
    if (!m_document.addTable(m_columns, header, rows, repeat ? titlesBack : QColor(), QColor(), true))
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    copy(rows);
}

bool ReportWriter::tableRows(const QList<QStringList>& rows, Titles titles, const QColor& titlesBack,
    platform::Progress& progress, qint64& done)
{
    // 600 rows go in pieces of 256, 256 and 88, with done raised after each. A stop leaves the
    // pieces already written in both the document and the CSV lines.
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
    // With copying off, nothing reaches the CSV lines.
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
    // Missing separators fall back to '|' and ';'. In a Table report, "a#b#c;" becomes
    // {"a","b","c"}. Only one final row separator is dropped.
    const QChar colSep = separators.isEmpty() ? u'|' : separators.at(0);
    const QChar rowSep = separators.size() < 2 ? u';' : separators.at(1);
    QString text = line;
    if (!text.isEmpty() && text.back() == rowSep)
        text.chop(1);
    report.lines.append(text.split(colSep));
}

int CsvWidth(const Report& report)
{
    // csvColumns 5 with a widest line of 8 gives 8. Unset with a widest line of 3 gives 100. Set
    // to 0 with no lines gives 1.
    return std::max({1, report.csvColumns.value_or(DefaultCsvColumns), report.lines.widest()});
}

QByteArray ReportCsv(const Report& report)
{
    const int width = CsvWidth(report);
    QByteArray bytes;
    for (qsizetype i = 0; i < report.lines.size(); ++i)
        bytes += csvLine(report.lines.value(i), width);
    return bytes;
}

// Written beside the target and renamed over it at the end, so that a file
// stopped or failed part-way leaves nothing behind and an older file stays
// whole. Not forced to the disk: an export, written again at will.
bool SaveReportCsv(const Report& report, const QString& path, QString* error, const LineProgress& progress)
{
    const int width = CsvWidth(report);
    // The temporary file lives in the target's folder, so the final rename stays inside that
    // folder.
    QTemporaryFile file(path + u".XXXXXX"_s);
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!file.open())
        return failed(file.errorString());
    const QFileInfo target(path);
    // An existing target's permissions carry over; a new file is readable by all and writable by
    // its owner.
    file.setPermissions(target.exists()
            ? target.permissions()
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QByteArray bytes;
    qint64 done = 0;
    const qsizetype count = report.lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        bytes += csvLine(report.lines.value(i), width);
        ++done;
        // A stop returns false without setting *error. QTemporaryFile removes the partial file
        // when it goes out of scope.
        if (progress && !progress(done))
            return false;
        // Written in pieces.
        if (bytes.size() >= CsvPiece || done == count) {
            if (file.write(bytes) != bytes.size())
                return failed(file.errorString());
            bytes.clear();
        }
    }
    if (!file.flush())
        return failed(file.errorString());
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
        std::filesystem::path(path.toStdU16String()), renamed);
    if (renamed)
        return failed(QString::fromLocal8Bit(renamed.message()));
    // Auto-removal stays on for every failure above and is turned off only after the rename
    // succeeds.
    file.setAutoRemove(false);
    return true;
}
