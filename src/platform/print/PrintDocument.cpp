#include "platform/print/PrintDocument.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr int A4Width = 11906;
constexpr int A4Height = 16838;
constexpr int TwipsPerPoint = 20;
// Room between a cell's lines and its text.
constexpr int CellPadX = 60;
constexpr int CellPadY = 30;

enum CellFlag : quint8 { CellOneLine = 0, CellWrapped = 1, CellClipped = 2 };
enum EntryKind : quint8 { EntryText = 0, EntryRow = 1, EntryBars = 2 };

Qt::Alignment alignmentOf(int code)
{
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

// One font as the layout measures it: pixel sizes are twips, so the layout
// does not depend on any screen or printer resolution.
struct FontEntry
{
    QString name;
    qreal size = 0;
    bool bold = false;
    QFont font;
    qreal lineSpacing = 0;
    qreal charBound = 0; // no character is wider than this
    std::unique_ptr<QFontMetricsF> metrics;
};

// A text written by writeText/writeParagraph.
struct TextItem
{
    QRect rect;
    QString text;
    quint16 font = 0;
    quint8 align = 0; // 0 left, 1 right, 2 centred
    bool wrap = false;
    QRect clip;
};

// Rectangles filled by fillRects.
struct BarItem
{
    std::vector<QRect> rects;
    quint16 colour = 0;
    QRect clip;
};

// One table row on a page: its cells are one joined text, cut by the ends
// kept in the document's cell arrays from cellBase on, one per column.
struct RowRecord
{
    qint32 y = 0;
    qint32 height = 0;
    quint32 cellBase = 0;
    quint16 table = 0;
    quint16 background = 0; // index into the colours, 0 none
    QString text;
};

// A measured row not yet placed (kept for header rows, placed on each page).
struct RowProto
{
    QString text;
    std::vector<quint32> ends;
    std::vector<quint8> flags;
    int height = 0;
};

struct TableLayout
{
    QList<TableColumn> columns;
    std::vector<int> left; // cell left edges, one more than columns
    quint16 font = 0;
    int border = 7;
    QString formatText;
    QString headerText;
    QList<QStringList> header;
    quint16 headerBack = 0;
    std::vector<RowProto> headerRows; // measured header, empty until needed
    bool headerMeasured = false;
};

struct PageEntry
{
    quint8 kind = EntryText;
    quint32 index = 0;
};

struct Page
{
    std::vector<PageEntry> entries;
};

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

QString layoutText(const QString& text)
{
    QString s = text;
    s.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    s.replace(u'\n', QChar::LineSeparator);
    s.replace(u'\r', QChar::LineSeparator);
    return s;
}

// Lays text out in lines of width; the same layout measures and paints.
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

// The cells of a table text as views into it, cut as splitTableText cuts
// them, so that a long report's rows are not copied cell by cell.
struct TableTextRows
{
    std::vector<QStringView> cells;
    std::vector<std::span<const QStringView>> rows;

    TableTextRows(QStringView text, QChar column, QChar rowEnd)
    {
        if (text.isEmpty())
            return;
        std::vector<QStringView> pieces;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == rowEnd) {
                pieces.push_back(text.mid(start, i - start));
                start = i + 1;
            }
        }
        if (pieces.size() > 1 && pieces.back().isEmpty())
            pieces.pop_back();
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

std::optional<QList<TableColumn>> parseTableFormat(const QString& format, QString* error)
{
    auto refuse = [&](const QString& why) -> std::optional<QList<TableColumn>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QString text = format.trimmed();
    if (text.endsWith(u';'))
        text.chop(1);
    if (text.isEmpty())
        return refuse(u"The column format is empty."_s);
    QList<TableColumn> columns;
    const QStringList entries = text.split(u'|');
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        TableColumn column;
        qsizetype i = 0;
        if (i < entry.size()) {
            const QChar mark = entry[i];
            if (mark == u'<' || mark == u'^' || mark == u'>') {
                column.alignment = mark == u'<' ? Qt::AlignLeft
                    : mark == u'^'              ? Qt::AlignHCenter
                                                : Qt::AlignRight;
                ++i;
            }
        }
        const qsizetype digitsStart = i;
        while (i < entry.size() && entry[i].isDigit() && entry[i].unicode() < 128)
            ++i;
        if (i == digitsStart)
            return refuse(
                u"Column %1 of the format \"%2\" has no width."_s.arg(columns.size() + 1).arg(format));
        bool ok = false;
        const int width = entry.mid(digitsStart, i - digitsStart).toInt(&ok);
        if (!ok || width <= 0 || width > 1000000)
            return refuse(
                u"Column %1 of the format \"%2\" has a bad width."_s.arg(columns.size() + 1).arg(format));
        column.width = width;
        column.options = entry.mid(i);
        for (const QChar c : std::as_const(column.options)) {
            if (c.isDigit() || c == u'<' || c == u'^' || c == u'>' || c == u';')
                return refuse(
                    u"Column %1 of the format \"%2\" has bad marks."_s.arg(columns.size() + 1).arg(format));
        }
        columns.append(column);
    }
    return columns;
}

struct PrintDocument::Data
{
    // Paper as portrait; the orientation turns it.
    int paperWidth = A4Width;
    int paperHeight = A4Height;
    PageOrientation orientation = PageOrientation::Portrait;
    int marginLeft = 1440;
    int marginTop = 1440;
    int marginRight = 1440;
    int marginBottom = 1440;
    bool physicalPage = false;

    QString fontName = u"新細明體"_s;
    qreal fontSize = 10;
    bool fontBold = false;
    int textAlign = AlignLeftCode;
    int currentX = 1440;
    int currentY = 1440;
    QString separators = u"|;"_s;
    int border = 7;
    QRect clip;

    bool inDocument = false;
    int overlayPage = 0; // 1-based page written onto, 0 none
    QPoint beforeOverlay; // the position writing goes on from after the overlay

    std::vector<Page> pages;
    std::vector<TextItem> texts;
    std::vector<BarItem> bars;
    std::vector<RowRecord> rows;
    std::vector<quint32> cellEnds;
    std::vector<quint8> cellFlags;
    std::vector<TableLayout> tables;
    std::vector<QColor> colours {QColor()};
    mutable std::vector<std::unique_ptr<FontEntry>> fonts;
    RowProto scratch;

    int pageWidth() const { return orientation == PageOrientation::Portrait ? paperWidth : paperHeight; }
    int pageHeight() const { return orientation == PageOrientation::Portrait ? paperHeight : paperWidth; }
    int bottomLimit() const { return pageHeight() - marginBottom; }
    int rightLimit() const { return pageWidth() - marginRight; }

    quint16 fontIndex()
    {
        for (size_t i = 0; i < fonts.size(); ++i) {
            const FontEntry& f = *fonts[i];
            if (f.size == fontSize && f.bold == fontBold && f.name == fontName)
                return quint16(i);
        }
        auto entry = std::make_unique<FontEntry>();
        entry->name = fontName;
        entry->size = fontSize;
        entry->bold = fontBold;
        entry->font = QFont(fontName);
        entry->font.setPixelSize(std::max(1, qRound(fontSize * TwipsPerPoint)));
        entry->font.setBold(fontBold);
        entry->font.setHintingPreference(QFont::PreferNoHinting);
        entry->metrics = std::make_unique<QFontMetricsF>(entry->font);
        entry->lineSpacing = entry->metrics->lineSpacing();
        // CJK drawn from a fallback face is an em wide, whatever this face says.
        entry->charBound = std::max(entry->metrics->maxWidth(), qreal(entry->font.pixelSize()));
        fonts.push_back(std::move(entry));
        return quint16(fonts.size() - 1);
    }

    quint16 colourIndex(const QColor& colour)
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

    Page& target()
    {
        if (pages.empty())
            pages.emplace_back();
        if (overlayPage >= 1 && overlayPage <= int(pages.size()))
            return pages[size_t(overlayPage - 1)];
        return pages.back();
    }

    bool mayBreak() const { return overlayPage == 0; }

    void addPage()
    {
        pages.emplace_back();
        currentX = marginLeft;
        currentY = marginTop;
    }

    void clear()
    {
        pages.clear();
        texts.clear();
        bars.clear();
        rows.clear();
        cellEnds.clear();
        cellFlags.clear();
        tables.clear();
        colours.assign(1, QColor());
        overlayPage = 0;
    }

    void addText(const QRect& rect, const QString& text, quint16 font, Qt::Alignment align, bool wrap)
    {
        TextItem item;
        item.rect = rect;
        item.text = text;
        item.font = font;
        item.align = quint8(alignCode(align));
        item.wrap = wrap;
        item.clip = clip;
        texts.push_back(std::move(item));
        target().entries.push_back({EntryText, quint32(texts.size() - 1)});
    }

    void write(const QString& text, bool paragraph)
    {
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
            const qreal advance = line.isEmpty() ? 0 : fe.metrics->horizontalAdvance(line);
            int x = currentX;
            int width = int(std::ceil(advance));
            int height = lineHeight;
            bool wrap = false;
            if (align == Qt::AlignLeft) {
                const int right
                    = clip.isEmpty() ? rightLimit() : std::min(rightLimit(), clip.x() + clip.width());
                const int room = std::max(1, right - x);
                if (paragraph && width > room) {
                    QTextLayout layout(layoutText(line), fe.font);
                    layout.setTextOption(wrapOption(align));
                    height = int(std::ceil(layoutLines(layout, room)));
                    width = room;
                    wrap = true;
                }
            } else {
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
            if (mayBreak() && clip.isEmpty() && currentY + height > bottomLimit() && currentY > marginTop) {
                addPage();
                if (align == Qt::AlignLeft)
                    x = currentX;
            }
            if (!line.isEmpty())
                addText(QRect(x, currentY, std::max(width, 1), height), line, font, align, wrap);
            if (!last || paragraph) {
                currentX = marginLeft;
                currentY += height;
            } else {
                currentX = x + width;
            }
        }
    }

    // Measures one row of cells for a table into proto.
    template<typename Cells>
    void measureRow(const TableLayout& table, const Cells& cells, RowProto& proto) const
    {
        const FontEntry& fe = *fonts[table.font];
        const qsizetype count = table.columns.size();
        proto.text.clear();
        proto.ends.clear();
        proto.flags.clear();
        qreal tallest = fe.lineSpacing;
        for (qsizetype c = 0; c < count; ++c) {
            const QStringView view = c < qsizetype(cells.size()) ? QStringView(cells[c]) : QStringView();
            const QString cell = QString::fromRawData(view.data(), view.size());
            proto.text += view;
            proto.ends.push_back(quint32(proto.text.size()));
            quint8 flag = CellOneLine;
            const TableColumn& column = table.columns[c];
            const qreal room = std::max(1, column.width - 2 * CellPadX);
            if (!cell.isEmpty()) {
                const bool breaks = cell.contains(u'\n') || cell.contains(u'\r');
                // Measure only what may not fit.
                if (breaks || qreal(cell.size()) * fe.charBound > room) {
                    if (breaks || fe.metrics->horizontalAdvance(cell) > room) {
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
        proto.height = int(std::ceil(tallest)) + 2 * CellPadY;
    }

    void placeRow(quint16 table, const RowProto& proto, int y, quint16 background)
    {
        RowRecord row;
        row.y = y;
        row.height = proto.height;
        row.cellBase = quint32(cellEnds.size());
        row.table = table;
        row.background = background;
        row.text = proto.text;
        cellEnds.insert(cellEnds.end(), proto.ends.begin(), proto.ends.end());
        cellFlags.insert(cellFlags.end(), proto.flags.begin(), proto.flags.end());
        rows.push_back(std::move(row));
        target().entries.push_back({EntryRow, quint32(rows.size() - 1)});
    }

    void measureHeader(TableLayout& table)
    {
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

    // Places the header rows at y; returns the y below them.
    int placeHeader(quint16 index, int y)
    {
        TableLayout& table = tables[index];
        measureHeader(table);
        for (const RowProto& proto : table.headerRows) {
            placeRow(index, proto, y, table.headerBack);
            y += proto.height;
        }
        return y;
    }

    int headerHeight(quint16 index)
    {
        TableLayout& table = tables[index];
        measureHeader(table);
        int h = 0;
        for (const RowProto& proto : table.headerRows)
            h += proto.height;
        return h;
    }

    void setHeader(TableLayout& table, const QList<QStringList>& header, const QColor& back)
    {
        table.header = header;
        table.headerBack = colourIndex(back);
        table.headerMeasured = false;
        table.headerRows.clear();
    }

    template<typename Rows>
    bool addTable(const QList<TableColumn>* columns, const QString* formatText,
        const QList<QStringList>& header, const QString* headerText, const Rows& body,
        const QColor& headerBack, const QColor& bodyBack, bool append)
    {
        if (pages.empty())
            pages.emplace_back();
        const bool continues = append && !tables.empty();
        quint16 index = 0;
        if (continues) {
            index = quint16(tables.size() - 1);
            TableLayout& table = tables[index];
            const bool sameHeader
                = headerText && *headerText == table.headerText && !table.headerText.isNull();
            if (!sameHeader) {
                setHeader(table, header, headerBack);
                table.headerText = headerText ? *headerText : QString();
            } else {
                table.headerBack = colourIndex(headerBack);
            }
            if (currentY < marginTop)
                currentY = marginTop;
        } else {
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
            const int room = rightLimit() - marginLeft;
            int x = marginLeft;
            if (align == Qt::AlignHCenter)
                x = marginLeft + (room - total) / 2;
            else if (align == Qt::AlignRight)
                x = rightLimit() - total;
            // Too wide to place: it starts at the left margin and runs off the right.
            if (total > room)
                x = marginLeft;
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
            if (mayBreak() && h > 0 && y + h > bottomLimit() && y > marginTop) {
                addPage();
                y = currentY;
            }
            currentY = placeHeader(index, y);
        }
        const quint16 back = colourIndex(bodyBack);
        int y = currentY;
        for (const auto& cells : body) {
            measureRow(tables[index], cells, scratch);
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

    QStringView cellText(const RowRecord& row, qsizetype column) const
    {
        const quint32 start = column == 0 ? 0 : cellEnds[row.cellBase + quint32(column) - 1];
        const quint32 end = cellEnds[row.cellBase + quint32(column)];
        return QStringView(row.text).mid(start, end - start);
    }

    QRect cellRect(const RowRecord& row, qsizetype column) const
    {
        const TableLayout& table = tables[row.table];
        const int left = table.left[size_t(column)];
        const int right = table.left[size_t(column) + 1];
        return QRect(left + CellPadX, row.y + CellPadY, std::max(1, right - left - 2 * CellPadX),
            std::max(1, row.height - 2 * CellPadY));
    }

    void paintText(QPainter& painter, const TextItem& item) const
    {
        if (!item.clip.isEmpty()) {
            painter.save();
            painter.setClipRect(item.clip, Qt::IntersectClip);
            paintTextUnclipped(painter, item);
            painter.restore();
        } else {
            paintTextUnclipped(painter, item);
        }
    }

    void paintBars(QPainter& painter, const BarItem& item) const
    {
        painter.save();
        if (!item.clip.isEmpty())
            painter.setClipRect(item.clip, Qt::IntersectClip);
        for (const QRect& rect : item.rects)
            painter.fillRect(rect, colours[item.colour]);
        painter.restore();
    }

    void paintTextUnclipped(QPainter& painter, const TextItem& item) const
    {
        const FontEntry& fe = *fonts[item.font];
        painter.setFont(fe.font);
        const Qt::Alignment align = alignFromCode(item.align);
        if (item.wrap) {
            QTextLayout layout(layoutText(item.text), fe.font);
            layout.setTextOption(wrapOption(align));
            layoutLines(layout, item.rect.width());
            layout.draw(&painter, item.rect.topLeft());
        } else {
            painter.drawText(QRectF(item.rect),
                int(align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), item.text);
        }
    }

    void paintRow(QPainter& painter, const RowRecord& row) const
    {
        const TableLayout& table = tables[row.table];
        const FontEntry& fe = *fonts[table.font];
        const int left = table.left.front();
        const int right = table.left.back();
        if (row.background != 0)
            painter.fillRect(QRect(left, row.y, right - left, row.height), colours[row.background]);
        painter.setFont(fe.font);
        const qsizetype count = table.columns.size();
        for (qsizetype c = 0; c < count; ++c) {
            const QStringView view = cellText(row, c);
            if (view.isEmpty())
                continue;
            const QString cell = QString::fromRawData(view.data(), view.size());
            const TableColumn& column = table.columns[c];
            const QRect rect = cellRect(row, c);
            switch (cellFlags[row.cellBase + quint32(c)]) {
            case CellWrapped: {
                QTextLayout layout(layoutText(cell), fe.font);
                layout.setTextOption(wrapOption(column.alignment));
                layoutLines(layout, rect.width());
                layout.draw(&painter, rect.topLeft());
                break;
            }
            case CellClipped:
                painter.save();
                painter.setClipRect(rect, Qt::IntersectClip);
                painter.drawText(
                    QRectF(rect), int(column.alignment | Qt::AlignVCenter | Qt::TextSingleLine), cell);
                painter.restore();
                break;
            default:
                painter.drawText(QRectF(rect),
                    int(column.alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip), cell);
                break;
            }
        }
        if (table.border != 0) {
            // Every row draws its own box and column lines: together they are
            // the outer box and all grid lines of the table.
            QLineF lines[130];
            int n = 0;
            const qreal top = row.y;
            const qreal bottom = row.y + row.height;
            lines[n++] = QLineF(left, top, right, top);
            lines[n++] = QLineF(left, bottom, right, bottom);
            for (const int x : table.left) {
                if (n == 130) {
                    painter.drawLines(lines, n);
                    n = 0;
                }
                lines[n++] = QLineF(x, top, x, bottom);
            }
            painter.drawLines(lines, n);
        }
    }
};

PrintDocument::PrintDocument()
    : d(std::make_unique<Data>())
{ }

PrintDocument::~PrintDocument() = default;

void PrintDocument::setPaperSize(int widthTwips, int heightTwips)
{
    if (widthTwips <= 0 || heightTwips <= 0)
        return;
    d->paperWidth = std::min(widthTwips, heightTwips);
    d->paperHeight = std::max(widthTwips, heightTwips);
}

void PrintDocument::setOrientation(PageOrientation orientation)
{
    d->orientation = orientation;
}

PageOrientation PrintDocument::orientation() const
{
    return d->orientation;
}

int PrintDocument::pageWidth() const
{
    return d->pageWidth();
}

int PrintDocument::pageHeight() const
{
    return d->pageHeight();
}

void PrintDocument::setMargins(int left, int top, int right, int bottom)
{
    setMarginLeft(left);
    setMarginTop(top);
    setMarginRight(right);
    setMarginBottom(bottom);
}

void PrintDocument::setMarginLeft(int twips)
{
    d->marginLeft = std::max(0, twips);
}

void PrintDocument::setMarginTop(int twips)
{
    d->marginTop = std::max(0, twips);
}

void PrintDocument::setMarginRight(int twips)
{
    d->marginRight = std::max(0, twips);
}

void PrintDocument::setMarginBottom(int twips)
{
    d->marginBottom = std::max(0, twips);
}

int PrintDocument::marginLeft() const
{
    return d->marginLeft;
}

int PrintDocument::marginTop() const
{
    return d->marginTop;
}

int PrintDocument::marginRight() const
{
    return d->marginRight;
}

int PrintDocument::marginBottom() const
{
    return d->marginBottom;
}

void PrintDocument::setPhysicalPage(bool on)
{
    d->physicalPage = on;
}

bool PrintDocument::physicalPage() const
{
    return d->physicalPage;
}

void PrintDocument::setFontName(const QString& name)
{
    if (!name.isEmpty())
        d->fontName = name;
}

QString PrintDocument::fontName() const
{
    return d->fontName;
}

void PrintDocument::setFontSize(qreal points)
{
    if (points > 0 && points < 1000)
        d->fontSize = points;
}

qreal PrintDocument::fontSize() const
{
    return d->fontSize;
}

void PrintDocument::setFontBold(bool bold)
{
    d->fontBold = bold;
}

bool PrintDocument::fontBold() const
{
    return d->fontBold;
}

void PrintDocument::setTextAlign(int code)
{
    d->textAlign = code;
}

int PrintDocument::textAlign() const
{
    return d->textAlign;
}

void PrintDocument::setCurrentX(int twips)
{
    d->currentX = twips;
}

int PrintDocument::currentX() const
{
    return d->currentX;
}

void PrintDocument::setCurrentY(int twips)
{
    d->currentY = twips;
}

int PrintDocument::currentY() const
{
    return d->currentY;
}

void PrintDocument::setTableSeparators(const QString& separators)
{
    if (separators.size() >= 2)
        d->separators = separators.left(2);
}

QString PrintDocument::tableSeparators() const
{
    return d->separators;
}

void PrintDocument::setTableBorder(int code)
{
    d->border = code;
}

int PrintDocument::tableBorder() const
{
    return d->border;
}

void PrintDocument::startDoc()
{
    d->clear();
    d->inDocument = true;
    d->pages.emplace_back();
    d->currentX = d->marginLeft;
    d->currentY = d->marginTop;
}

void PrintDocument::endDoc()
{
    if (!d->inDocument)
        return;
    d->inDocument = false;
    d->overlayPage = 0;
    if (onEndDoc)
        onEndDoc(*this);
    d->overlayPage = 0;
}

bool PrintDocument::inDocument() const
{
    return d->inDocument;
}

void PrintDocument::newPage()
{
    if (d->overlayPage != 0)
        return;
    d->addPage();
}

void PrintDocument::writeParagraph(const QString& text)
{
    d->write(text, true);
}

void PrintDocument::writeText(const QString& text)
{
    d->write(text, false);
}

void PrintDocument::fillRects(const QList<QRect>& rects, const QColor& colour)
{
    if (rects.isEmpty())
        return;
    BarItem item;
    item.rects.assign(rects.cbegin(), rects.cend());
    item.colour = d->colourIndex(colour);
    item.clip = d->clip;
    d->bars.push_back(std::move(item));
    d->target().entries.push_back({EntryBars, quint32(d->bars.size() - 1)});
}

void PrintDocument::setClipRect(const QRect& twips)
{
    d->clip = twips.normalized();
}

QRect PrintDocument::clipRect() const
{
    return d->clip;
}

QList<QStringList> PrintDocument::splitTableText(const QString& text) const
{
    QList<QStringList> rows;
    if (text.isEmpty())
        return rows;
    const QChar column = d->separators.at(0);
    const QChar rowEnd = d->separators.at(1);
    QStringList rowTexts = text.split(rowEnd);
    // A text ended by the row separator leaves an empty piece behind it.
    if (rowTexts.size() > 1 && rowTexts.last().isEmpty())
        rowTexts.removeLast();
    rows.reserve(rowTexts.size());
    for (const QString& row : std::as_const(rowTexts))
        rows.append(row.split(column));
    return rows;
}

bool PrintDocument::addTable(const QString& format, const QString& header, const QString& body,
    const QColor& headerBack, const QColor& bodyBack, bool append)
{
    const TableTextRows bodyText(body, d->separators.at(0), d->separators.at(1));
    const auto& bodyRows = bodyText.rows;
    if (append && !d->tables.empty()) {
        const TableLayout& table = d->tables.back();
        if (table.formatText != format && !parseTableFormat(format))
            return false;
        const QList<QStringList> headerRows = table.headerText == header && !table.headerText.isNull()
            ? QList<QStringList>()
            : splitTableText(header);
        return d->addTable(nullptr, &format, headerRows, &header, bodyRows, headerBack, bodyBack, true);
    }
    const std::optional<QList<TableColumn>> columns = parseTableFormat(format);
    if (!columns)
        return false;
    return d->addTable(
        &*columns, &format, splitTableText(header), &header, bodyRows, headerBack, bodyBack, false);
}

bool PrintDocument::addTable(const QList<TableColumn>& columns, const QList<QStringList>& header,
    const QList<QStringList>& body, const QColor& headerBack, const QColor& bodyBack, bool append)
{
    return d->addTable(&columns, nullptr, header, nullptr, body, headerBack, bodyBack, append);
}

int PrintDocument::pageCount() const
{
    return int(d->pages.size());
}

void PrintDocument::startOverlay(int page)
{
    if (page < 1 || page > int(d->pages.size()))
        return;
    if (d->overlayPage == 0)
        d->beforeOverlay = QPoint(d->currentX, d->currentY);
    d->overlayPage = page;
}

void PrintDocument::endOverlay()
{
    if (d->overlayPage == 0)
        return;
    d->overlayPage = 0;
    d->currentX = d->beforeOverlay.x();
    d->currentY = d->beforeOverlay.y();
}

bool PrintDocument::printTextFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"The file %1 cannot be read: %2"_s.arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = fromCodePage(bytes); // files written by the older programs
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(u"\r\n"_s) ? 2 : 1);
    if (!d->inDocument && d->pages.empty())
        startDoc();
    writeParagraph(text);
    return true;
}

QList<PageText> PrintDocument::pageTexts(int page) const
{
    QList<PageText> result;
    if (page < 1 || page > pageCount())
        return result;
    for (const PageEntry& entry : d->pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryText) {
            const TextItem& item = d->texts[entry.index];
            const FontEntry& fe = *d->fonts[item.font];
            result.append({item.rect, item.text, fe.name, fe.size, fe.bold, alignFromCode(item.align), false,
                item.clip});
            continue;
        }
        if (entry.kind != EntryRow)
            continue;
        const RowRecord& row = d->rows[entry.index];
        const TableLayout& table = d->tables[row.table];
        const FontEntry& fe = *d->fonts[table.font];
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QStringView cell = d->cellText(row, c);
            if (cell.isEmpty())
                continue;
            result.append({d->cellRect(row, c), cell.toString(), fe.name, fe.size, fe.bold,
                table.columns[c].alignment, d->cellFlags[row.cellBase + quint32(c)] == CellClipped, QRect()});
        }
    }
    return result;
}

QList<PageFrame> PrintDocument::pageFrames(int page) const
{
    QList<PageFrame> result;
    if (page < 1 || page > pageCount())
        return result;
    for (const PageEntry& entry : d->pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryBars) {
            const BarItem& item = d->bars[entry.index];
            for (const QRect& rect : item.rects)
                result.append({rect, d->colours[item.colour], false, item.clip});
            continue;
        }
        if (entry.kind != EntryRow)
            continue;
        const RowRecord& row = d->rows[entry.index];
        const TableLayout& table = d->tables[row.table];
        const int left = table.left.front();
        const int right = table.left.back();
        if (row.background != 0)
            result.append(
                {QRect(left, row.y, right - left, row.height), d->colours[row.background], false, QRect()});
        if (table.border == 0)
            continue;
        for (size_t c = 0; c + 1 < table.left.size(); ++c)
            result.append({QRect(table.left[c], row.y, table.left[c + 1] - table.left[c], row.height),
                QColor(), true, QRect()});
    }
    return result;
}

QStringList PrintDocument::pageStrings(int page) const
{
    QStringList result;
    const QList<PageText> texts = pageTexts(page);
    result.reserve(texts.size());
    for (const PageText& text : texts)
        result.append(text.text);
    return result;
}

void PrintDocument::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    if (page < 1 || page > pageCount() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / d->pageWidth(), target.height() / d->pageHeight());
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(10); // half a point
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PageEntry& entry : d->pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryText)
            d->paintText(painter, d->texts[entry.index]);
        else if (entry.kind == EntryBars)
            d->paintBars(painter, d->bars[entry.index]);
        else
            d->paintRow(painter, d->rows[entry.index]);
    }
    painter.restore();
}

bool PrintDocument::render(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    fromPage = std::max(1, fromPage);
    toPage = std::min(pageCount(), toPage);
    if (fromPage > toPage)
        return false;
    const QPageSize size(QSizeF(d->paperWidth / 1440.0, d->paperHeight / 1440.0), QPageSize::Inch, QString(),
        QPageSize::FuzzyMatch);
    const QPageLayout::Orientation orientation
        = d->orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)))) {
        // A printer that keeps margins of its own takes paper and orientation alone.
        device.setPageSize(size);
        device.setPageOrientation(orientation);
    }
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    // The painter starts at the printable area; the physical-page option
    // counts from the paper's corner instead.
    const QPointF origin = d->physicalPage ? QPointF(-paint.left(), -paint.top()) : QPointF(0, 0);
    const QRectF target(origin, QSizeF(full.size()));
    for (int page = fromPage; page <= toPage; ++page) {
        if (page != fromPage && !device.newPage()) {
            painter.end();
            return false;
        }
        paintPage(painter, page, target);
    }
    return painter.end();
}

bool PrintDocument::writePdf(const QString& path, QString* error) const
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pageCount() == 0)
        return fail(u"%1 cannot be written: the document has no pages."_s.arg(path));
    // Written beside the target and renamed at the end: a failed write leaves
    // no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(u"%1 cannot be written: %2"_s.arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setCreator(u"MQ724"_s);
        if (!render(writer, 1, pageCount())) {
            file.cancelWriting();
            return fail(u"%1 cannot be written: the pages could not be drawn."_s.arg(path));
        }
    }
    if (!file.commit())
        return fail(u"%1 cannot be written: %2"_s.arg(path, file.errorString()));
    return true;
}

} // namespace platform
