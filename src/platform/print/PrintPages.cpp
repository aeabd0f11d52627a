/*
 * Builds the page store's core pieces: fonts measured in twips and shared by index, a table of
 * distinct colours, table rows measured into prototypes, and pages replayed as drawing items. For
 * each cell, measureCells decides whether it stays on one line, wraps or is clipped, and it uses
 * cheap width bounds before any real text measurement. visitPage walks a page's entries in order
 * and hands each text, bar set and row to a visitor. Rows of a run are rebuilt from their source,
 * and only the rows noted as special are measured again. pageTexts and pageFrames are two visitors
 * built on visitPage that flatten a page into texts and frames.
 */
#include "platform/print/PrintPages.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace platform::pages {

// Right wins over centre when both flags are set, and anything else maps to 0 (left). For example,
// AlignRight|AlignHCenter gives 1.
int alignCode(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

Qt::Alignment alignFromCode(int code)
{
    return code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QTextOption wrapOption(Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Each of CRLF, LF and CR becomes one Unicode line separator, which QTextLayout takes as a forced
// break. CRLF is replaced first so that it yields one break, not two.
QString layoutText(const QString& text)
{
    QString s = text;
    s.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    s.replace(u'\n', QChar::LineSeparator);
    s.replace(u'\r', QChar::LineSeparator);
    return s;
}

// Every line gets the full width and is stacked directly under the previous one. The sum of the
// line heights sizes a wrapped cell's row, and the same call lays the cell out again when it is
// painted.
qreal layoutLines(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Lookup is linear and exact on size, bold and name. clear() leaves fonts alone, so font indices
// stay valid across it.
quint16 PageStore::fontIndex(const QString& name, qreal size, bool bold)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontEntry& f = *fonts[i];
        if (f.size == size && f.bold == bold && f.name == name)
            return quint16(i);
    }
    auto entry = std::make_unique<FontEntry>();
    entry->name = name;
    entry->size = size;
    entry->bold = bold;
    entry->font = QFont(name);
    // The pixel size is in twips, so a 10 pt font becomes 200 pixels. This keeps the metrics
    // independent of any device, and the size is at least 1.
    entry->font.setPixelSize(std::max(1, qRound(size * TwipsPerPoint)));
    entry->font.setBold(bold);
    entry->font.setHintingPreference(QFont::PreferNoHinting);
    entry->metrics = std::make_unique<QFontMetricsF>(entry->font);
    entry->lineSpacing = entry->metrics->lineSpacing();
    // CJK drawn from a fallback face is an em wide, whatever this face says.
    entry->charBound = std::max(entry->metrics->maxWidth(), qreal(entry->font.pixelSize()));
    // Control characters get the widest bound, so the fast check in measureCells never
    // underestimates them.
    for (char16_t c = 0; c < 128; ++c)
        entry->asciiAdvance[c] = c < 32 ? entry->charBound : entry->metrics->horizontalAdvance(QChar(c));
    fonts.push_back(std::move(entry));
    return quint16(fonts.size() - 1);
}

// Index 0 means no colour, so the search starts at 1. Equal colours share one index.
quint16 PageStore::colourIndex(const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    for (size_t i = 1; i < colours.size(); ++i) {
        if (colours[i] == colour)
            return quint16(i);
    }
    if (colours.size() >= 65535)
        return 0;
    colours.push_back(colour);
    return quint16(colours.size() - 1);
}

void PageStore::clear()
{
    pages.clear();
    texts.clear();
    bars.clear();
    rows.clear();
    cellEnds.clear();
    cellFlags.clear();
    tables.clear();
    runs.clear();
    specialRows.clear();
    sources.clear();
    colours.assign(1, QColor());
}

namespace {

// ends always gets one entry per column, and cells past cells.size() count as empty. The row
// height is the tallest wrapped cell (at least one line) plus padding above and below.
template<typename Cells>
void measureCells(const PageStore& store, const TableLayout& table, const Cells& cells, RowProto& proto)
{
    const FontEntry& fe = *store.fonts[table.font];
    const qsizetype count = table.columns.size();
    proto.text.clear();
    proto.ends.clear();
    proto.flags.clear();
    qreal tallest = fe.lineSpacing;
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView view = c < qsizetype(cells.size()) ? QStringView(cells[c]) : QStringView();
        // fromRawData wraps the view without copying, so cell must not outlive cells.
        const QString cell = QString::fromRawData(view.data(), view.size());
        proto.text += view;
        proto.ends.push_back(quint32(proto.text.size()));
        quint8 flag = CellOneLine;
        const TableColumn& column = table.columns[c];
        // The room is at least 1 twip, even for a column narrower than its padding.
        const qreal room = std::max(1, column.width - 2 * CellPadX);
        if (!cell.isEmpty()) {
            const bool breaks = cell.contains(u'\n') || cell.contains(u'\r');
            // Measure only what may not fit: first a bound from the widths of
            // the characters alone (with room for kerning), then the text.
            bool mayNotFit = breaks || qreal(cell.size()) * fe.charBound > room;
            // If the character count times charBound fits, the cell surely fits and nothing is
            // measured. Otherwise the per-character advances are summed and compared with a margin
            // for kerning. For example, a bound of 1000 becomes 1022 before it is compared with
            // the room.
            if (mayNotFit && !breaks) {
                qreal bound = 0;
                for (const QChar ch : view)
                    bound += ch.unicode() < 128 ? fe.asciiAdvance[ch.unicode()] : fe.charBound;
                mayNotFit = bound * 1.02 + 2 > room;
            }
            if (mayNotFit) {
                // This is the only place the real text width is measured. A line break means more
                // than one line even when the text is narrow.
                if (breaks || fe.metrics->horizontalAdvance(cell) > room) {
                    // A clipping column keeps the row one line high; otherwise the wrapped height
                    // can raise tallest.
                    if (column.clip()) {
                        flag = CellClipped;
                    } else {
                        flag = CellWrapped;
                        QTextLayout layout(layoutText(cell), fe.font);
                        layout.setTextOption(wrapOption(column.alignment));
                        tallest = std::max(tallest, layoutLines(layout, room));
                    }
                }
            }
        }
        proto.flags.push_back(flag);
    }
    // For example, a lineSpacing of 230.4 gives 231 + 60 = 291.
    proto.height = int(std::ceil(tallest)) + 2 * CellPadY;
}

} // namespace

void PageStore::measureRow(const TableLayout& table, const QStringList& cells, RowProto& proto) const
{
    measureCells(*this, table, cells, proto);
}

void PageStore::measureRow(
    const TableLayout& table, std::span<const QStringView> cells, RowProto& proto) const
{
    measureCells(*this, table, cells, proto);
}

// This uses the same formula as measureCells for a row whose cells all stay on one line. So
// plainRow holds exactly for rows that can be replayed without measuring.
int PageStore::plainRowHeight(const TableLayout& table) const
{
    return int(std::ceil(fonts[table.font]->lineSpacing)) + 2 * CellPadY;
}

bool PageStore::plainRow(const TableLayout& table, const RowProto& proto) const
{
    return proto.height == plainRowHeight(table)
        && std::all_of(
            proto.flags.begin(), proto.flags.end(), [](quint8 flag) { return flag == CellOneLine; });
}

// The view points into cellEnds, cellFlags and the record's text, and growing those vectors
// invalidates it.
RowView PageStore::rowView(const RowRecord& row) const
{
    return {row.y, row.height, row.table, row.background, QStringView(row.text),
        cellEnds.data() + row.cellBase, cellFlags.data() + row.cellBase};
}

void PageStore::visitPage(int page, const Visitor& visitor) const
{
    // An out-of-range page draws nothing.
    if (page < 1 || page > pageCount())
        return;
    // These are reused across all run rows so that each row does not allocate anew.
    QStringList cells;
    RowProto proto;
    for (const PageEntry& entry : pages[size_t(page - 1)].entries) {
        switch (entry.kind) {
        case EntryText:
            if (visitor.text)
                visitor.text(texts[entry.index]);
            break;
        case EntryBars:
            if (visitor.bars)
                visitor.bars(bars[entry.index]);
            break;
        case EntryRow:
            if (visitor.row)
                visitor.row(rowView(rows[entry.index]));
            break;
        case EntryRun: {
            if (!visitor.row)
                break;
            const RunRecord& run = runs[entry.index];
            const TableLayout& table = tables[run.table];
            const TableRowSource& source = *sources[run.source];
            const int plainHeight = plainRowHeight(table);
            const qsizetype columns = table.columns.size();
            quint32 special = run.specialBase;
            const quint32 specialEnd = run.specialBase + run.specialCount;
            int y = run.y;
            // specialRows of a run are in order of place, so one cursor advancing from specialBase
            // is enough to tell which rows must be measured again.
            for (qint64 r = run.first; r < run.first + run.count; ++r) {
                cells.clear();
                source(r, cells);
                if (special < specialEnd && specialRows[special] == quint32(r - run.first)) {
                    ++special;
                    measureRow(table, cells, proto);
                } else {
                    // One line, as it was when laid out: only cut into cells.
                    proto.text.clear();
                    proto.ends.clear();
                    for (qsizetype c = 0; c < columns; ++c) {
                        if (c < cells.size())
                            proto.text += cells[c];
                        proto.ends.push_back(quint32(proto.text.size()));
                    }
                    proto.flags.assign(size_t(columns), CellOneLine);
                    proto.height = plainHeight;
                }
                // The view points into proto, so it is only valid during this call.
                visitor.row({y, proto.height, run.table, run.background, QStringView(proto.text),
                    proto.ends.data(), proto.flags.data()});
                y += proto.height;
            }
            break;
        }
        default:
            break;
        }
    }
}

// Cell c spans from the end of cell c-1 (0 for the first cell) to its own end.
QStringView PageStore::cellText(const RowView& row, qsizetype column) const
{
    const quint32 start = column == 0 ? 0 : row.ends[column - 1];
    const quint32 end = row.ends[column];
    return row.text.mid(start, end - start);
}

// left has one more entry than there are columns, so column+1 is the right edge. The rectangle is
// inset by the padding and is at least 1×1.
QRect PageStore::cellRect(const RowView& row, qsizetype column) const
{
    const TableLayout& table = tables[row.table];
    const int left = table.left[size_t(column)];
    const int right = table.left[size_t(column) + 1];
    return QRect(left + CellPadX, row.y + CellPadY, std::max(1, right - left - 2 * CellPadX),
        std::max(1, row.height - 2 * CellPadY));
}

// The texts come back in drawing order. Empty cells are skipped, and a cell is marked clipped only
// when its flag is CellClipped.
QList<PageText> PageStore::pageTexts(int page) const
{
    QList<PageText> result;
    Visitor visitor;
    visitor.text = [&](const TextItem& item) {
        const FontEntry& fe = *fonts[item.font];
        result.append(
            {item.rect, item.text, fe.name, fe.size, fe.bold, alignFromCode(item.align), false, item.clip});
    };
    visitor.row = [&](const RowView& row) {
        const TableLayout& table = tables[row.table];
        const FontEntry& fe = *fonts[table.font];
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QStringView cell = cellText(row, c);
            if (cell.isEmpty())
                continue;
            result.append({cellRect(row, c), cell.toString(), fe.name, fe.size, fe.bold,
                table.columns[c].alignment, row.flags[c] == CellClipped, QRect()});
        }
    };
    visitPage(page, visitor);
    return result;
}

// Each bar rectangle becomes a filled frame. Each row gives a background across the table's full
// width when it has a colour, then one outlined frame per cell unless the table's border is 0.
QList<PageFrame> PageStore::pageFrames(int page) const
{
    QList<PageFrame> result;
    Visitor visitor;
    visitor.bars = [&](const BarItem& item) {
        for (const QRect& rect : item.rects)
            result.append({rect, colours[item.colour], false, item.clip});
    };
    visitor.row = [&](const RowView& row) {
        const TableLayout& table = tables[row.table];
        const int left = table.left.front();
        const int right = table.left.back();
        if (row.background != 0)
            result.append(
                {QRect(left, row.y, right - left, row.height), colours[row.background], false, QRect()});
        if (table.border == 0)
            return;
        for (size_t c = 0; c + 1 < table.left.size(); ++c)
            result.append({QRect(table.left[c], row.y, table.left[c + 1] - table.left[c], row.height),
                QColor(), true, QRect()});
    };
    visitPage(page, visitor);
    return result;
}

} // namespace platform::pages
