#include "print/TableReport.h"

#include "platform/Error.h"
#include "platform/Interaction.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QColor TitleBack(255, 255, 0);
// Rows laid out by one step of the layout.
constexpr qsizetype RowsPerStep = 256;

// A cell's width in print, roughly: wide (CJK) characters count two.
int roughWidth(QStringView text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// Per column, the longest width in character units and the rows within
// three quarters of it, in order (the first few hundred of them).
struct WidthScan
{
    struct Candidate
    {
        qsizetype row;
        int width;
    };
    static constexpr size_t Candidates = 512;

    std::vector<int> longest;
    std::vector<std::vector<Candidate>> candidates;

    explicit WidthScan(int columns)
        : longest(static_cast<size_t>(columns), 0)
        , candidates(static_cast<size_t>(columns))
    { }

    void consider(qsizetype row, size_t c, int width)
    {
        if (width <= 0)
            return;
        std::vector<Candidate>& kept = candidates[c];
        if (width > longest[c]) {
            longest[c] = width;
            std::erase_if(kept, [&](const Candidate& k) { return k.width * 4 < width * 3; });
        } else if (width * 4 < longest[c] * 3) {
            return;
        }
        if (kept.size() < Candidates)
            kept.push_back({row, width});
    }
};

// For each column, the cells that may be its widest in print: measuring
// every cell of a long list in the print font would cost as much as laying
// it out, and a cell far shorter than the longest never decides the width.
// The widths alone are read, of 20,000 rows at most spread evenly over the
// list (a cell of a row passed by that is wider still wraps in its column:
// the first page of a long list need not wait for every row); then the
// texts of the rows near the longest, the first 64 different ones kept.
QList<QStringList> widestCells(const PrintTable& table)
{
    constexpr qsizetype Kept = 64;
    constexpr qsizetype ScannedRows = 20000;
    const int count = int(table.columns.size());
    const qsizetype rows = table.rowCount();
    const qsizetype scanned = std::min(rows, ScannedRows);
    WidthScan scan(count);
    std::vector<int> widths(static_cast<size_t>(count));
    for (qsizetype i = 0; i < scanned; ++i) {
        const qsizetype r = rows == scanned ? i : qsizetype(qint64(i) * rows / scanned);
        if (table.widthsAt) {
            table.widthsAt(r, widths.data());
        } else {
            for (int c = 0; c < count; ++c)
                widths[size_t(c)] = roughWidth(table.cell(r, c));
        }
        for (int c = 0; c < count; ++c) {
            // Most cells are well short of the longest: passed by at once.
            const int width = widths[size_t(c)];
            if (width * 4 >= scan.longest[size_t(c)] * 3)
                scan.consider(r, size_t(c), width);
        }
    }
    QList<QStringList> widest(count);
    for (int c = 0; c < count; ++c) {
        QSet<QString> seen;
        for (const WidthScan::Candidate& k : scan.candidates[size_t(c)]) {
            if (widest[c].size() >= Kept)
                break;
            QString text = table.cell(k.row, c);
            if (!seen.contains(text)) {
                seen.insert(text);
                widest[c].append(std::move(text));
            }
        }
    }
    return widest;
}

QStringList cellsOf(const QStringList& row, const QList<int>& band)
{
    QStringList cells;
    cells.reserve(band.size());
    for (const int c : band)
        cells.append(row.value(c));
    return cells;
}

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

TableFit FitTable(const QList<int>& widths, qreal fontSize, int usable, const NeededWidth& needed)
{
    TableFit fit;
    fit.fontSize = fontSize;
    fit.widths = widths;
    const qsizetype count = widths.size();
    if (count == 0)
        return fit;
    usable = std::max(usable, 2);
    const auto sum
        = [](const QList<int>& list) { return std::accumulate(list.begin(), list.end(), qint64(0)); };
    for (int& width : fit.widths)
        width = std::max(width, 1);
    if (sum(fit.widths) > usable) {
        // Shrunk to the paper, but no smaller than can be read. A column
        // a little too narrow for its cells (a number, a code) gets what
        // they need at each size tried, the others share the rest: shrunk
        // anyway, the table need not wrap them.
        const QList<int> base = fit.widths;
        QList<bool> modest(count, false);
        if (needed) {
            for (qsizetype c = 0; c < count; ++c) {
                const int want = needed(int(c), fontSize);
                modest[c] = want > base[c] && want <= base[c] * 3 / 2;
            }
        }
        const qreal floor = std::min(fontSize, MinTableFontSize);
        qreal size = fontSize;
        for (int attempt = 0; attempt < 20; ++attempt) {
            const qreal applied = size / fontSize;
            for (qsizetype c = 0; c < count; ++c) {
                fit.widths[c] = std::max(1, int(std::floor(base[c] * applied)));
                if (modest[c])
                    fit.widths[c] = std::max(fit.widths[c], needed(int(c), size));
            }
            const qint64 total = sum(fit.widths);
            if (total <= usable || size <= floor)
                break;
            size = std::max(floor, std::min(size * usable / qreal(total), size * 0.99));
        }
        fit.fontSize = size;
        // A band holds the key column and at least one more.
        fit.widths[0] = std::min(fit.widths[0], count > 1 ? usable / 2 : usable);
        for (qsizetype c = 1; c < count; ++c)
            fit.widths[c] = std::min(fit.widths[c], usable - fit.widths[0]);
    }
    QList<int> band {0};
    int used = fit.widths[0];
    for (int c = 1; c < int(count); ++c) {
        if (used + fit.widths[c] > usable) {
            fit.bands.append(band);
            band = {0};
            used = fit.widths[0];
        }
        band.append(c);
        used += fit.widths[c];
    }
    fit.bands.append(band);
    if (!needed)
        return fit;

    QList<int> room;
    for (const QList<int>& b : std::as_const(fit.bands)) {
        int taken = 0;
        for (const int c : b)
            taken += fit.widths[c];
        room.append(usable - taken);
    }
    struct Shortfall
    {
        int column;
        int extra;
    };
    QList<Shortfall> shortfalls;
    for (int c = 0; c < int(count); ++c) {
        const int want = needed(c, fit.fontSize);
        if (want > fit.widths[c])
            shortfalls.append({c, want - fit.widths[c]});
    }
    std::stable_sort(shortfalls.begin(), shortfalls.end(),
        [](const Shortfall& a, const Shortfall& b) { return a.extra < b.extra; });
    for (const Shortfall& s : std::as_const(shortfalls)) {
        // The key column is in every band.
        QList<qsizetype> inBands;
        for (qsizetype b = 0; b < fit.bands.size(); ++b) {
            if (fit.bands[b].contains(s.column))
                inBands.append(b);
        }
        if (!std::all_of(inBands.begin(), inBands.end(), [&](qsizetype b) { return room[b] >= s.extra; }))
            continue;
        for (const qsizetype b : std::as_const(inBands))
            room[b] -= s.extra;
        fit.widths[s.column] += s.extra;
    }
    return fit;
}

QString PrintTable::cell(qsizetype row, int column) const
{
    if (cellAt)
        return row >= 0 && row < sourceRows ? cellAt(row, column) : QString();
    return rows.value(row).value(column);
}

namespace {

// Where the layout of a table report has got to: band by band, the rows of
// each laid out a step at a time.
struct TableSteps
{
    std::shared_ptr<const PrintTable> table;
    TableFit fit;
    QStringList titles;
    QColor rowTitlesBack;
    qsizetype band = 0;
    qsizetype next = 0; // the next row of the band
    bool bandStarted = false;
    qint64 done = 0; // rows laid out over all bands
    std::shared_ptr<const platform::TableRowSource> source; // of the band

    bool ended() const { return band >= fit.bands.size(); }
};

// Lays out up to RowsPerStep rows; false once the table has ended (the
// document ended with it).
bool layOutStep(TableSteps& steps, platform::PrintDocument& document, qsizetype rowsPerStep)
{
    if (steps.ended()) {
        document.endDoc();
        return false;
    }
    const QList<int>& band = steps.fit.bands[steps.band];
    if (!steps.bandStarted) {
        QList<platform::TableColumn> columns;
        for (const int c : band) {
            columns.append(steps.table->columns[c]);
            columns.back().width = steps.fit.widths[c];
        }
        if (steps.band > 0)
            document.newPage();
        document.setFontSize(steps.fit.fontSize);
        document.setTextAlign(platform::AlignCenterCode);
        if (!document.addTable(columns, {}, {cellsOf(steps.titles, band)}, QColor(), TitleBack))
            platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
        std::shared_ptr<const PrintTable> table = steps.table;
        steps.source
            = std::make_shared<const platform::TableRowSource>([table, band](qint64 row, QStringList& cells) {
                  cells.reserve(band.size());
                  for (const int c : band)
                      cells.append(table->cell(row, c));
              });
        steps.bandStarted = true;
    }
    const qsizetype rows = steps.table->rowCount();
    const qsizetype to = std::min(rows, steps.next + rowsPerStep);
    // The titles head the table again on every further page.
    if (to > steps.next
        && !document.addTableRows(
            {cellsOf(steps.titles, band)}, steps.rowTitlesBack, steps.source, steps.next, to, QColor()))
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    steps.done += to - steps.next;
    steps.next = to;
    if (steps.next >= rows) {
        ++steps.band;
        steps.next = 0;
        steps.bandStarted = false;
        steps.source.reset();
    }
    if (steps.ended()) {
        document.endDoc();
        return false;
    }
    return true;
}

// Everything before the rows: paper, title, subtitle, the fit; the layout
// of the rows is left to the document's steps.
std::shared_ptr<TableSteps> startTable(
    const PrintTable& table, const TableReportOptions& options, Report& report)
{
    if (table.columns.isEmpty())
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    ReportWriter writer(report);
    platform::PrintDocument& document = writer.document();
    if (options.choosePaper && !FitPaperWidth(document, table.totalWidth)) {
        // Too wide is no error: the table is fitted to the paper instead.
        platform::msgBox(u"超過紙張長度，請減少列印欄位或改變欄位寬度"_s, platform::MsgButtons::Ok,
            platform::MsgIcon::Information);
    }
    // The title heads every page (FinishReport) and the CSV file's first line.
    const QString title = options.title.isEmpty() ? platform::appTitle() : options.title;
    report.title = title;
    report.lines.append({title, QString(), QString()});
    document.setTableSeparators(u"|;"_s);
    document.startDoc();
    document.setTextAlign(platform::AlignLeftBaseCode);
    if (!options.subtitle.isEmpty()) {
        document.setFontSize(14);
        document.setFontBold(true);
        writer.paragraph(options.subtitle);
    }
    document.setFontBold(false);

    auto steps = std::make_shared<TableSteps>();
    steps->table = std::make_shared<const PrintTable>(table);
    QList<int> widths;
    for (const platform::TableColumn& column : table.columns)
        widths.append(column.width);
    const QList<QStringList> widest = widestCells(table);
    steps->fit = FitTable(widths, options.fontSize,
        document.pageWidth() - document.marginLeft() - document.marginRight(), [&](int column, qreal size) {
            document.setFontSize(size);
            int want = 0;
            for (const QString& cell : widest[column])
                want = std::max(want, document.cellWidthFor(cell));
            return want;
        });
    steps->titles = table.header;
    steps->rowTitlesBack = options.titlesOnAppend ? TitleBack : QColor();
    // The CSV file: the titles and every row once, however many bands
    // print them, read from the table when the file is written.
    report.lines.append(cellsOf(table.header, steps->fit.bands.value(0)));
    const std::shared_ptr<const PrintTable> rows = steps->table;
    const QList<int> firstBand = steps->fit.bands.value(0);
    report.lines.appendRows(
        [rows, firstBand](qsizetype row) {
            QStringList cells;
            cells.reserve(firstBand.size());
            for (const int c : firstBand)
                cells.append(rows->cell(row, c));
            return cells;
        },
        table.rowCount(), int(firstBand.size()));
    return steps;
}

qint64 totalRows(const TableSteps& steps)
{
    return qint64(steps.table->rowCount()) * steps.fit.bands.size();
}

} // namespace

std::optional<Report> LayTableReport(
    const PrintTable& table, const TableReportOptions& options, Report report)
{
    const std::shared_ptr<TableSteps> steps = startTable(table, options, report);
    platform::PrintDocument& document = *report.document;
    platform::Progress progress(u"報表製作中..."_s, totalRows(*steps));
    bool more = true;
    while (more) {
        const qint64 before = steps->done;
        more = layOutStep(*steps, document, RowsPerStep);
        if (steps->done > before && !progress.advance(steps->done))
            return std::nullopt;
    }
    FinishReport(report);
    return report;
}

std::optional<Report> StartTableReport(
    const PrintTable& table, const TableReportOptions& options, Report report)
{
    const std::shared_ptr<TableSteps> steps = startTable(table, options, report);
    platform::PrintDocument* document = report.document.get();
    platform::Progress progress(u"報表製作中..."_s, totalRows(*steps));
    // Small steps: the screen asks for a page at a time.
    document->setLayoutStep([steps, document] { return layOutStep(*steps, *document, RowsPerStep / 4); },
        totalRows(*steps), [steps] { return steps->done; });
    FinishReport(report);
    document->layOutTo(1);
    if (!progress.advance(steps->done))
        return std::nullopt;
    return report;
}
