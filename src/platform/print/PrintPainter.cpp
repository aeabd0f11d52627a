#include "platform/print/PrintPainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform::pages {

namespace {

// The painter's font is set only when it changes: setting it makes the
// painter look its font up again for the next text.
class FontInUse
{
public:
    explicit FontInUse(QPainter& painter)
        : m_painter(painter)
    { }

    // After the painter's state was put back: set again before the next text.
    void forget() { m_font = -1; }

    void set(const PageStore& store, quint16 font)
    {
        if (font == m_font)
            return;
        m_font = font;
        m_painter.setFont(store.fonts[font]->font);
    }

private:
    QPainter& m_painter;
    int m_font = -1;
};

void paintTextUnclipped(QPainter& painter, const PageStore& store, const TextItem& item, FontInUse& font)
{
    const FontEntry& fe = *store.fonts[item.font];
    font.set(store, item.font);
    const Qt::Alignment align = alignFromCode(item.align);
    if (item.wrap) {
        QTextLayout layout(layoutText(item.text), fe.font);
        layout.setTextOption(wrapOption(align));
        layoutLines(layout, item.rect.width());
        layout.draw(&painter, item.rect.topLeft());
    } else {
        // One line placed by the layout in a box its own width: drawn at the
        // box's baseline, without the painter laying the text out again.
        painter.drawText(QPointF(item.rect.left(), item.rect.top() + fe.metrics->ascent()), item.text);
    }
}

// The area items are drawn cut to: set once for the items that follow one
// another with the same one (the texts and bars of one label).
class ClipArea
{
public:
    explicit ClipArea(QPainter& painter)
        : m_painter(painter)
    { }
    ~ClipArea() { set(QRect()); }
    Q_DISABLE_COPY_MOVE(ClipArea)

    // True when the painter's state was put back or saved (its font too).
    bool set(const QRect& clip)
    {
        if (clip == m_clip)
            return false;
        if (!m_clip.isEmpty())
            m_painter.restore();
        m_clip = clip;
        if (!m_clip.isEmpty()) {
            m_painter.save();
            m_painter.setClipRect(m_clip, Qt::IntersectClip);
        }
        return true;
    }

private:
    QPainter& m_painter;
    QRect m_clip;
};

void paintBars(QPainter& painter, const PageStore& store, const BarItem& item)
{
    // All of an item's bars as one fill, without an outline.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(store.colours[item.colour]);
    painter.drawRects(item.rects.data(), int(item.rects.size()));
    painter.setPen(pen);
    painter.setBrush(brush);
}

void paintRow(QPainter& painter, const PageStore& store, const RowView& row, FontInUse& font)
{
    const TableLayout& table = store.tables[row.table];
    const FontEntry& fe = *store.fonts[table.font];
    const int left = table.left.front();
    const int right = table.left.back();
    if (row.background != 0)
        painter.fillRect(QRect(left, row.y, right - left, row.height), store.colours[row.background]);
    font.set(store, table.font);
    const qsizetype count = table.columns.size();
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView view = store.cellText(row, c);
        if (view.isEmpty())
            continue;
        const QString cell = QString::fromRawData(view.data(), view.size());
        const TableColumn& column = table.columns[c];
        const QRect rect = store.cellRect(row, c);
        switch (row.flags[c]) {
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
}

// The grid lines of table rows that follow one another down the page, drawn
// once for all of them: a line across at each row's top and at the bottom,
// and each column line from the top to the bottom. Together they are the
// outer box and all grid lines of the table.
class TableLines
{
public:
    TableLines(QPainter& painter, const PageStore& store)
        : m_painter(painter)
        , m_store(store)
    { }

    void add(const RowView& row)
    {
        if (m_table >= 0 && row.table == quint16(m_table) && row.y == m_bottom) {
            m_tops.push_back(row.y);
            m_bottom = row.y + row.height;
            return;
        }
        flush();
        if (m_store.tables[row.table].border == 0)
            return;
        m_table = row.table;
        m_tops.assign(1, row.y);
        m_bottom = row.y + row.height;
    }

    void flush()
    {
        if (m_table < 0)
            return;
        const TableLayout& table = m_store.tables[size_t(m_table)];
        const qreal left = table.left.front();
        const qreal right = table.left.back();
        m_lines.clear();
        for (const int top : m_tops)
            m_lines.append(QLineF(left, top, right, top));
        m_lines.append(QLineF(left, m_bottom, right, m_bottom));
        for (const int x : table.left)
            m_lines.append(QLineF(x, m_tops.front(), x, m_bottom));
        m_painter.drawLines(m_lines);
        m_table = -1;
    }

private:
    QPainter& m_painter;
    const PageStore& m_store;
    int m_table = -1;
    std::vector<int> m_tops;
    int m_bottom = 0;
    QList<QLineF> m_lines;
};

} // namespace

void paintPage(QPainter& painter, const PageStore& store, int page, const QRectF& target)
{
    if (page < 1 || page > store.pageCount() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / store.pageWidth(), target.height() / store.pageHeight());
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(10); // half a point
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    {
        ClipArea clip(painter);
        FontInUse font(painter);
        TableLines lines(painter, store);
        PageStore::Visitor visitor;
        visitor.text = [&](const TextItem& item) {
            lines.flush();
            if (clip.set(item.clip))
                font.forget();
            paintTextUnclipped(painter, store, item, font);
        };
        visitor.bars = [&](const BarItem& item) {
            lines.flush();
            if (clip.set(item.clip))
                font.forget();
            paintBars(painter, store, item);
        };
        visitor.row = [&](const RowView& row) {
            if (clip.set(QRect()))
                font.forget();
            paintRow(painter, store, row, font);
            lines.add(row);
        };
        store.visitPage(page, visitor);
        lines.flush();
    }
    painter.restore();
}

bool renderPages(QPagedPaintDevice& device, const PageStore& store, int fromPage, int toPage,
    const PageProgress& progress, const PagePrepare& prepare)
{
    fromPage = std::max(1, fromPage);
    toPage = std::min(store.pageCount(), toPage);
    if (fromPage > toPage)
        return false;
    const QPageSize size(QSizeF(store.paperWidth / 1440.0, store.paperHeight / 1440.0), QPageSize::Inch,
        QString(), QPageSize::FuzzyMatch);
    const QPageLayout::Orientation orientation
        = store.orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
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
    const QPointF origin = store.physicalPage ? QPointF(-paint.left(), -paint.top()) : QPointF(0, 0);
    const QRectF target(origin, QSizeF(full.size()));
    for (int page = fromPage; page <= toPage; ++page) {
        if (page != fromPage && !device.newPage()) {
            painter.end();
            return false;
        }
        if (prepare)
            prepare(page);
        paintPage(painter, store, page, target);
        if (progress && !progress(page - fromPage + 1)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool writePdf(const QString& path, const PageStore& store, QString* error, const PageProgress& progress,
    const PagePrepare& prepare)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (store.pageCount() == 0)
        return fail(u"%1 cannot be written: the document has no pages."_s.arg(path));
    // Written beside the target and renamed at the end: a failed write leaves
    // no half file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(u"%1 cannot be written: %2"_s.arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setCreator(u"MQ724"_s);
        bool stopped = false;
        const PageProgress told = [&](int done) {
            stopped = progress && !progress(done);
            return !stopped;
        };
        if (!renderPages(writer, store, 1, store.pageCount(), told, prepare)) {
            file.cancelWriting();
            return fail(stopped ? u"%1 was not written: stopped."_s.arg(path)
                                : u"%1 cannot be written: the pages could not be drawn."_s.arg(path));
        }
    }
    if (!file.commit())
        return fail(u"%1 cannot be written: %2"_s.arg(path, file.errorString()));
    return true;
}

} // namespace platform::pages
