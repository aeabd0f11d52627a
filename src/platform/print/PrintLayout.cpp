/*
 * DocumentLayout turns text, filled rectangles and table rows into items kept in shared vectors
 * (texts, bars, rows, runs), and each item adds an entry (kind and index) to the page that target
 * picks: the overlay page while one is open, otherwise the last page. write splits text into
 * lines, measures them, wraps a paragraph line wider than its room and starts a new page at the
 * bottom limit unless clipped or breaking is not allowed. placeTable fixes a table's column edges
 * once, measures its header once until the header changes, and places header and body rows,
 * placing the header again after each page break. addTableRows lays out rows from a source the
 * same way but keeps only runs of row numbers, so the cells are fetched again when a page is
 * drawn.
 */
#include "platform/print/PrintLayout.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform::pages {

namespace {

Qt::Alignment alignmentOf(int code)
{
    // Unknown codes give left alignment, and both centre codes give the same horizontal centring.
    switch (code) {
    case AlignRightCode:
        return Qt::AlignRight;
    case AlignCenterCode:
    case AlignCenterBaseCode:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// The cells of a table text as views into it, cut as splitTableText cuts
// them, so that a long report's rows are not copied cell by cell.
struct TableTextRows
{
    // cells holds every cell of every row in order; rows are spans into it, so cells must not grow
    // once the spans are made, which is why rows are built only after all cells are in.
    std::vector<QStringView> cells;
    std::vector<std::span<const QStringView>> rows;

    TableTextRows(QStringView text, QChar column, QChar rowEnd)
    {
        if (text.isEmpty())
            return;
        std::vector<QStringView> pieces;
        qsizetype start = 0;
        // Running i up to text.size() always pushes the last piece. "a|b;c;" gives "a|b", "c" and
        // a trailing empty piece that is dropped; a lone ";" leaves one row with one empty cell.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == rowEnd) {
                pieces.push_back(text.mid(start, i - start));
                start = i + 1;
            }
        }
        if (pieces.size() > 1 && pieces.back().isEmpty())
            pieces.pop_back();
        // starts holds where each row's cells begin in cells, and one end marker after the last
        // row.
        std::vector<size_t> starts;
        for (const QStringView piece : pieces) {
            starts.push_back(cells.size());
            qsizetype from = 0;
            for (qsizetype i = 0; i <= piece.size(); ++i) {
                if (i == piece.size() || piece[i] == column) {
                    cells.push_back(piece.mid(from, i - from));
                    from = i + 1;
                }
            }
        }
        starts.push_back(cells.size());
        for (size_t r = 0; r + 1 < starts.size(); ++r)
            rows.emplace_back(cells.data() + starts[r], starts[r + 1] - starts[r]);
    }
};

} // namespace

quint16 DocumentLayout::fontIndex()
{
    return PageStore::fontIndex(fontName, fontSize, fontBold);
}

Page& DocumentLayout::target()
{
    // A layout without pages gets one here, so an item always has a page.
    if (pages.empty())
        pages.emplace_back();
    // An overlay page out of range falls back to the last page.
    if (overlayPage >= 1 && overlayPage <= int(pages.size()))
        return pages[size_t(overlayPage - 1)];
    return pages.back();
}

void DocumentLayout::addPage()
{
    // A new page does not end an overlay; newPage in PrintDocument is what refuses to add pages
    // then.
    pages.emplace_back();
    currentX = marginLeft;
    currentY = marginTop;
}

void DocumentLayout::clear()
{
    PageStore::clear();
    overlayPage = 0;
}

void DocumentLayout::addText(
    const QRect& rect, const QString& text, quint16 font, Qt::Alignment align, bool wrap)
{
    TextItem item;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.align = quint8(alignCode(align));
    item.wrap = wrap;
    // The clip in force when the text is written goes with it, so a later setClipRect does not
    // change it.
    item.clip = clip;
    texts.push_back(std::move(item));
    target().entries.push_back({EntryText, quint32(texts.size() - 1)});
}

void DocumentLayout::write(const QString& text, bool paragraph)
{
    // Lone "\r" and "\r\n" both become "\n" before splitting, so each ends one line.
    if (pages.empty())
        pages.emplace_back();
    const quint16 font = fontIndex();
    const FontEntry& fe = *fonts[font];
    const int lineHeight = int(std::ceil(fe.lineSpacing));
    const Qt::Alignment align = alignmentOf(textAlign);
    QString normal = text;
    normal.replace(u"\r\n"_s, u"\n"_s);
    normal.replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const bool last = n == lines.size() - 1;
        // An empty line has no width but still takes one line height.
        const qreal advance = line.isEmpty() ? 0 : fe.metrics->horizontalAdvance(line);
        int x = currentX;
        int width = int(std::ceil(advance));
        int height = lineHeight;
        bool wrap = false;
        if (align == Qt::AlignLeft) {
            // Left-aligned lines get the room from the current x to the right limit or the clip's
            // right edge, whichever is nearer, and at least 1 twip.
            const int right = clip.isEmpty() ? rightLimit() : std::min(rightLimit(), clip.x() + clip.width());
            const int room = std::max(1, right - x);
            if (paragraph && width > room) {
                QTextLayout layout(layoutText(line), fe.font);
                layout.setTextOption(wrapOption(align));
                height = int(std::ceil(layoutLines(layout, room)));
                width = room;
                wrap = true;
            }
        } else {
            // Centred and right-aligned lines ignore the current x and the clip and use the whole
            // width between the margins. With marginLeft 1000, rightLimit 11000 and a 4000-wide
            // line, centring gives x = 1000 + (10000 - 4000) / 2 = 4000.
            const int room = std::max(1, rightLimit() - marginLeft);
            if (paragraph && width > room) {
                QTextLayout layout(layoutText(line), fe.font);
                layout.setTextOption(wrapOption(align));
                height = int(std::ceil(layoutLines(layout, room)));
                width = room;
                wrap = true;
            }
            x = align == Qt::AlignRight ? rightLimit() - width : marginLeft + (room - width) / 2;
        }
        // A line already at the top margin is placed there even when taller than the page, so no
        // empty pages pile up. A clipped label never breaks.
        if (mayBreak() && clip.isEmpty() && currentY + height > bottomLimit() && currentY > marginTop) {
            addPage();
            // Only left-aligned lines need a new x; the others were placed from the margins.
            if (align == Qt::AlignLeft)
                x = currentX;
        }
        if (!line.isEmpty())
            addText(QRect(x, currentY, std::max(width, 1), height), line, font, align, wrap);
        // Each line but the last ends at the left margin of the next line, and so does a
        // paragraph's last line. writeText("ab\ncd") leaves the position after "cd" on the line
        // below "ab".
        if (!last || paragraph) {
            currentX = marginLeft;
            currentY += height;
        } else {
            currentX = x + width;
        }
    }
}

void DocumentLayout::fillRects(const QList<QRect>& rects, const QColor& colour)
{
    // No rectangles add nothing; the position never changes here.
    if (rects.isEmpty())
        return;
    BarItem item;
    item.rects.assign(rects.cbegin(), rects.cend());
    item.colour = colourIndex(colour);
    item.clip = clip;
    bars.push_back(std::move(item));
    target().entries.push_back({EntryBars, quint32(bars.size() - 1)});
}

void DocumentLayout::placeRow(quint16 table, const RowProto& proto, int y, quint16 background)
{
    RowRecord row;
    row.y = y;
    row.height = proto.height;
    row.cellBase = quint32(cellEnds.size());
    row.table = table;
    row.background = background;
    row.text = proto.text;
    // The row's cell ends and flags go onto shared arrays and the row keeps only where its own
    // start (cellBase).
    cellEnds.insert(cellEnds.end(), proto.ends.begin(), proto.ends.end());
    cellFlags.insert(cellFlags.end(), proto.flags.begin(), proto.flags.end());
    rows.push_back(std::move(row));
    target().entries.push_back({EntryRow, quint32(rows.size() - 1)});
}

void DocumentLayout::measureHeader(TableLayout& table)
{
    // The header is measured once and cached until setHeader changes it.
    if (table.headerMeasured)
        return;
    table.headerRows.clear();
    for (const QStringList& cells : std::as_const(table.header)) {
        RowProto proto;
        measureRow(table, cells, proto);
        table.headerRows.push_back(std::move(proto));
    }
    table.headerMeasured = true;
}

int DocumentLayout::placeHeader(quint16 index, int y)
{
    TableLayout& table = tables[index];
    measureHeader(table);
    for (const RowProto& proto : table.headerRows) {
        placeRow(index, proto, y, table.headerBack);
        y += proto.height;
    }
    // Returns the y just below the last header row.
    return y;
}

int DocumentLayout::headerHeight(quint16 index)
{
    TableLayout& table = tables[index];
    measureHeader(table);
    int h = 0;
    for (const RowProto& proto : table.headerRows)
        h += proto.height;
    return h;
}

void DocumentLayout::setHeader(TableLayout& table, const QList<QStringList>& header, const QColor& back)
{
    table.header = header;
    table.headerBack = colourIndex(back);
    // Clears the cache, so the next placeHeader or headerHeight measures the new header.
    table.headerMeasured = false;
    table.headerRows.clear();
}

template<typename Rows>
bool DocumentLayout::placeTable(const QList<TableColumn>* columns, const QString* formatText,
    const QList<QStringList>& header, const QString* headerText, const Rows& body, const QColor& headerBack,
    const QColor& bodyBack, bool append)
{
    if (pages.empty())
        pages.emplace_back();
    // append with no earlier table starts a new table instead.
    const bool continues = append && !tables.empty();
    quint16 index = 0;
    if (continues) {
        index = quint16(tables.size() - 1);
        TableLayout& table = tables[index];
        // A header is kept only when both are header texts and they are equal; the list form has
        // no header text, so its header is always replaced.
        const bool sameHeader = headerText && *headerText == table.headerText && !table.headerText.isNull();
        if (!sameHeader) {
            setHeader(table, header, headerBack);
            table.headerText = headerText ? *headerText : QString();
        } else {
            table.headerBack = colourIndex(headerBack);
        }
        // A continued table places no header at its start; the header comes again only after a
        // page break.
        if (currentY < marginTop)
            currentY = marginTop;
    } else {
        // No new table without columns, and none once the quint16 table index would overflow.
        if (!columns || columns->isEmpty() || tables.size() >= 65535)
            return false;
        TableLayout table;
        table.columns = *columns;
        table.font = fontIndex();
        table.border = border;
        table.formatText = formatText ? *formatText : QString();
        table.headerText = headerText ? *headerText : QString();
        int total = 0;
        for (const TableColumn& column : std::as_const(table.columns))
            total += column.width;
        const Qt::Alignment align = alignmentOf(textAlign);
        // The table is placed between the margins as the text alignment says: centring 8000 twips
        // of columns in 10000 of room from margin 1000 starts it at 2000.
        const int room = rightLimit() - marginLeft;
        int x = marginLeft;
        if (align == Qt::AlignHCenter)
            x = marginLeft + (room - total) / 2;
        else if (align == Qt::AlignRight)
            x = rightLimit() - total;
        // Too wide to place: it starts at the left margin and runs off the right.
        if (total > room)
            x = marginLeft;
        // left ends up with one edge more than there are columns: each column's left and the right
        // edge of the last one.
        table.left.push_back(x);
        for (const TableColumn& column : std::as_const(table.columns)) {
            x += column.width;
            table.left.push_back(x);
        }
        tables.push_back(std::move(table));
        index = quint16(tables.size() - 1);
        setHeader(tables[index], header, headerBack);
        int y = currentY;
        const int h = headerHeight(index);
        // A header that would cross the bottom limit goes to a new page with the rows after it,
        // unless it already starts at the top margin.
        if (mayBreak() && h > 0 && y + h > bottomLimit() && y > marginTop) {
            addPage();
            y = currentY;
        }
        currentY = placeHeader(index, y);
    }
    const quint16 back = colourIndex(bodyBack);
    int y = currentY;
    for (const auto& cells : body) {
        // scratch is reused for each row's measurement instead of a new prototype per row.
        measureRow(tables[index], cells, scratch);
        // A row that would cross the bottom limit starts a new page with the header again, unless
        // the row already starts at the top margin.
        if (mayBreak() && y + scratch.height > bottomLimit() && y > marginTop) {
            addPage();
            y = placeHeader(index, currentY);
        }
        placeRow(index, scratch, y, back);
        y += scratch.height;
    }
    currentY = y;
    currentX = marginLeft;
    return true;
}

void DocumentLayout::placeRun(
    quint16 table, quint16 source, qint64 row, int y, quint16 background, bool plain)
{
    Page& page = target();
    RunRecord* run = nullptr;
    // The last run on this page is extended only when this row carries on its row numbers with the
    // same table, source and background and no other run has added special rows since. Otherwise a
    // new run starts at y.
    if (!page.entries.empty() && page.entries.back().kind == EntryRun) {
        RunRecord& last = runs[page.entries.back().index];
        if (last.source == source && last.table == table && last.background == background
            && last.first + last.count == row && last.specialBase + last.specialCount == specialRows.size())
            run = &last;
    }
    if (!run) {
        RunRecord added;
        added.first = row;
        added.y = y;
        added.table = table;
        added.source = source;
        added.background = background;
        added.specialBase = quint32(specialRows.size());
        runs.push_back(added);
        page.entries.push_back({EntryRun, quint32(runs.size() - 1)});
        // The pointer is taken after push_back, since push_back may move the runs vector.
        run = &runs.back();
    }
    if (!plain) {
        // A row that is not plain is recorded by its offset inside the run.
        specialRows.push_back(run->count);
        ++run->specialCount;
    }
    ++run->count;
}

bool DocumentLayout::addTableRows(const QList<QStringList>& header, const QColor& headerBack,
    const std::shared_ptr<const TableRowSource>& source, qint64 from, qint64 to, const QColor& bodyBack)
{
    // Rows need an earlier table to carry on and a source that holds something.
    if (tables.empty() || !source || !*source)
        return false;
    if (pages.empty())
        pages.emplace_back();
    const quint16 index = quint16(tables.size() - 1);
    TableLayout& table = tables[index];
    // The header is replaced when the last table's header came from a header text or differs from
    // this one; otherwise only its colour is updated.
    if (!table.headerText.isNull() || table.header != header) {
        setHeader(table, header, headerBack);
        table.headerText = QString();
    } else {
        table.headerBack = colourIndex(headerBack);
    }
    // The same source as last time is reused, so successive calls with one source share an index;
    // there can be at most 65535 sources.
    if (sources.empty() || sources.back() != source) {
        if (sources.size() >= 65535)
            return false;
        sources.push_back(source);
    }
    const quint16 sourceIndex = quint16(sources.size() - 1);
    // Rows start no higher than the top margin.
    if (currentY < marginTop)
        currentY = marginTop;
    const quint16 back = colourIndex(bodyBack);
    QStringList cells;
    int y = currentY;
    // With from at or above to, no rows are placed, but the header and position changes above
    // still apply.
    for (qint64 row = from; row < to; ++row) {
        cells.clear();
        (*source)(row, cells);
        measureRow(tables[index], cells, scratch);
        if (mayBreak() && y + scratch.height > bottomLimit() && y > marginTop) {
            addPage();
            y = placeHeader(index, currentY);
        }
        placeRun(index, sourceIndex, row, y, back, plainRow(tables[index], scratch));
        y += scratch.height;
    }
    currentY = y;
    currentX = marginLeft;
    return true;
}

QList<QStringList> DocumentLayout::splitTableText(const QString& text) const
{
    QList<QStringList> result;
    if (text.isEmpty())
        return result;
    // Both separator characters are read unchecked.
    const QChar column = separators.at(0);
    const QChar rowEnd = separators.at(1);
    // With "|;" as separators, "a|b;c|d;" gives the rows [a, b] and [c, d].
    QStringList rowTexts = text.split(rowEnd);
    // A text ended by the row separator leaves an empty piece behind it.
    if (rowTexts.size() > 1 && rowTexts.last().isEmpty())
        rowTexts.removeLast();
    result.reserve(rowTexts.size());
    for (const QString& row : std::as_const(rowTexts))
        result.append(row.split(column));
    return result;
}

bool DocumentLayout::addTable(const QString& format, const QString& header, const QString& body,
    const QColor& headerBack, const QColor& bodyBack, bool append)
{
    const TableTextRows bodyText(body, separators.at(0), separators.at(1));
    const auto& bodyRows = bodyText.rows;
    if (append && !tables.empty()) {
        const TableLayout& table = tables.back();
        // On append the format must be the same text as before or one that parses; otherwise
        // nothing is added.
        if (table.formatText != format && !parseTableFormat(format))
            return false;
        // An unchanged header text passes no header rows, so placeTable keeps the header already
        // measured.
        const QList<QStringList> headerRows = table.headerText == header && !table.headerText.isNull()
            ? QList<QStringList>()
            : splitTableText(header);
        return placeTable(nullptr, &format, headerRows, &header, bodyRows, headerBack, bodyBack, true);
    }
    const std::optional<QList<TableColumn>> columns = parseTableFormat(format);
    if (!columns)
        return false;
    return placeTable(
        &*columns, &format, splitTableText(header), &header, bodyRows, headerBack, bodyBack, false);
}

bool DocumentLayout::addTable(const QList<TableColumn>& columns, const QList<QStringList>& header,
    const QList<QStringList>& body, const QColor& headerBack, const QColor& bodyBack, bool append)
{
    // The list form passes no format or header text, so appending with it always replaces the
    // stored header.
    return placeTable(&columns, nullptr, header, nullptr, body, headerBack, bodyBack, append);
}

} // namespace platform::pages
