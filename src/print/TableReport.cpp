#include "print/TableReport.h"

#include "platform/Error.h"
#include "platform/Interaction.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QColor TitleBack(255, 255, 0);

// A cell's width in print, roughly: wide (CJK) characters count two.
int roughWidth(QStringView text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// For each column, the cells that may be its widest in print: measuring
// every cell of a long list in the print font would cost as much as laying
// it out, and a cell far shorter than the longest never decides the width.
QList<QStringList> widestCells(const PrintTable& table)
{
    const qsizetype count = table.columns.size();
    QList<int> longest(count, 0);
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < count && c < row.size(); ++c)
            longest[c] = std::max(longest[c], roughWidth(row[c]));
    }
    QList<QStringList> widest(count);
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < count && c < row.size(); ++c) {
            const int width = roughWidth(row[c]);
            if (width > 0 && width * 4 >= longest[c] * 3 && !widest[c].contains(row[c])
                && widest[c].size() < 64)
                widest[c].append(row[c]);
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

std::optional<Report> LayTableReport(
    const PrintTable& table, const TableReportOptions& options, Report report)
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

    QList<int> widths;
    for (const platform::TableColumn& column : table.columns)
        widths.append(column.width);
    const QList<QStringList> widest = widestCells(table);
    const TableFit fit = FitTable(widths, options.fontSize,
        document.pageWidth() - document.marginLeft() - document.marginRight(), [&](int column, qreal size) {
            document.setFontSize(size);
            int want = 0;
            for (const QString& cell : widest[column])
                want = std::max(want, document.cellWidthFor(cell));
            return want;
        });
    document.setFontSize(fit.fontSize);
    document.setTextAlign(platform::AlignCenterCode);

    const qsizetype rowCount = table.rows.size();
    platform::Progress progress(u"報表製作中..."_s, qint64(rowCount) * fit.bands.size());
    qint64 done = 0;
    const QColor rowTitlesBack = options.titlesOnAppend ? TitleBack : QColor();
    for (qsizetype b = 0; b < fit.bands.size(); ++b) {
        const QList<int>& band = fit.bands[b];
        const bool whole = fit.bands.size() == 1;
        QList<platform::TableColumn> columns;
        for (const int c : band) {
            columns.append(table.columns[c]);
            columns.back().width = fit.widths[c];
        }
        // A further band prints the same lines again: the CSV has them once.
        writer.copyLines(b == 0);
        if (b > 0)
            document.newPage();
        writer.startTable(columns, cellsOf(table.header, band), TitleBack);
        QList<QStringList> bandRows;
        if (!whole) {
            bandRows.reserve(rowCount);
            for (const QStringList& row : table.rows)
                bandRows.append(cellsOf(row, band));
        }
        // The titles head the table again on every further page.
        if (!writer.tableRows(whole ? table.rows : bandRows, ReportWriter::Titles::OnEveryPage, rowTitlesBack,
                progress, done))
            return std::nullopt;
    }
    writer.copyLines(true);
    FinishReport(report);
    return report;
}
