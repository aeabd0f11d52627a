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

void paintTextUnclipped(QPainter& painter, const PageStore& store, const TextItem& item)
{
    const FontEntry& fe = *store.fonts[item.font];
    painter.setFont(fe.font);
    const Qt::Alignment align = alignFromCode(item.align);
    if (item.wrap) {
        QTextLayout layout(layoutText(item.text), fe.font);
        layout.setTextOption(wrapOption(align));
        layoutLines(layout, item.rect.width());
        layout.draw(&painter, item.rect.topLeft());
    } else {
        painter.drawText(
            QRectF(item.rect), int(align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), item.text);
    }
}

void paintText(QPainter& painter, const PageStore& store, const TextItem& item)
{
    if (!item.clip.isEmpty()) {
        painter.save();
        painter.setClipRect(item.clip, Qt::IntersectClip);
        paintTextUnclipped(painter, store, item);
        painter.restore();
    } else {
        paintTextUnclipped(painter, store, item);
    }
}

void paintBars(QPainter& painter, const PageStore& store, const BarItem& item)
{
    painter.save();
    if (!item.clip.isEmpty())
        painter.setClipRect(item.clip, Qt::IntersectClip);
    for (const QRect& rect : item.rects)
        painter.fillRect(rect, store.colours[item.colour]);
    painter.restore();
}

void paintRow(QPainter& painter, const PageStore& store, const RowRecord& row)
{
    const TableLayout& table = store.tables[row.table];
    const FontEntry& fe = *store.fonts[table.font];
    const int left = table.left.front();
    const int right = table.left.back();
    if (row.background != 0)
        painter.fillRect(QRect(left, row.y, right - left, row.height), store.colours[row.background]);
    painter.setFont(fe.font);
    const qsizetype count = table.columns.size();
    for (qsizetype c = 0; c < count; ++c) {
        const QStringView view = store.cellText(row, c);
        if (view.isEmpty())
            continue;
        const QString cell = QString::fromRawData(view.data(), view.size());
        const TableColumn& column = table.columns[c];
        const QRect rect = store.cellRect(row, c);
        switch (store.cellFlags[row.cellBase + quint32(c)]) {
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
    for (const PageEntry& entry : store.pages[size_t(page - 1)].entries) {
        if (entry.kind == EntryText)
            paintText(painter, store, store.texts[entry.index]);
        else if (entry.kind == EntryBars)
            paintBars(painter, store, store.bars[entry.index]);
        else
            paintRow(painter, store, store.rows[entry.index]);
    }
    painter.restore();
}

bool renderPages(
    QPagedPaintDevice& device, const PageStore& store, int fromPage, int toPage, const PageProgress& progress)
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
        paintPage(painter, store, page, target);
        if (progress && !progress(page - fromPage + 1)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool writePdf(const QString& path, const PageStore& store, QString* error, const PageProgress& progress)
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
        if (!renderPages(writer, store, 1, store.pageCount(), told)) {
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
