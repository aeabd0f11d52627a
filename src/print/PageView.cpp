/*
 * Shows one page of a PrintDocument inside a scroll area. The page is drawn on a child Paper
 * widget, whose size is the paper size converted from twips to pixels and multiplied by the
 * current scale. The document is laid out lazily: setPage and Paper's paint ask it to lay out up
 * to the wanted page first. Any change of page, zoom, mode or viewport size ends in relayout,
 * which resizes the Paper and emits viewChanged. Zoom steps come from zoomSteps, through
 * Ctrl+wheel or stepZoom. The view only points at the document, so the document must outlive it or
 * be replaced with setDocument.
 */
#include "print/PageView.h"

#include "platform/print/PrintDocument.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int Gap = 8; // pixels of background around the paper
constexpr qreal TwipsPerInch = 1440;

// Has no state of its own: it reads the page and document from the view each time it is painted.
class Paper final : public QWidget
{
public:
    explicit Paper(PageView& view)
        : m_view(view)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const platform::PrintDocument& document = m_view.document();
        const int page = m_view.page();
        // A page is drawn only if layOutTo reports that the layout reaches it. Otherwise the paper
        // stays blank, with only its border.
        if (page >= 1 && (page <= document.layOutTo(page)))
            document.paintPage(painter, page, QRectF(rect()));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The signal is emitted even when the page could not be drawn.
        Q_EMIT m_view.pagePainted(page);
    }

private:
    PageView& m_view;
};

} // namespace

PageView::PageView(const platform::PrintDocument& document, QWidget* parent)
    : QScrollArea(parent)
    , m_document(&document)
    , m_paper(new Paper(*this))
{
    setObjectName(QStringLiteral("vsp"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidget(m_paper);
    // The paper keeps the size that relayout gives it, rather than being stretched to the
    // viewport.
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    relayout();
}

const QList<int>& PageView::zoomSteps()
{
    static const QList<int> steps = {50, 75, 100, 150, 200, 400};
    return steps;
}

void PageView::setDocument(const platform::PrintDocument& document)
{
    m_document = &document;
    m_page = 1;
    refresh();
}

void PageView::setPage(int page)
{
    // The page is laid out before clamping, so that pagesKnown already counts it. For example, if
    // asking for page 15 lays out only 12 pages, the view shows page 12.
    m_document->layOutTo(page);
    m_page = std::clamp(page, 1, std::max(1, pagesKnown()));
    refresh();
}

int PageView::pagesKnown() const
{
    return pagesFinal() ? m_document->pageCount() : m_document->pagesLaidOut();
}

bool PageView::pagesFinal() const
{
    return m_document->layoutDone();
}

void PageView::setZoomMode(int mode)
{
    m_zoomMode = mode;
    relayout();
}

void PageView::setZoom(int percent)
{
    // Zoom steps are applied in stepZoom and bypass this clamp, but they stay within 50 to 400.
    m_zoom = std::clamp(percent, 10, 400);
    relayout();
}

int PageView::shownZoom() const
{
    return int(std::lround(scale() * 100));
}

void PageView::stepZoom(int steps)
{
    const QList<int>& all = zoomSteps();
    // The steps start from the zoom actually shown, so they also work from a fit mode. From 80,
    // one step up gives 100 (upper_bound) and one step down gives 75 (the step before
    // lower_bound). Steps stop at 50 and 400, and zero steps fixes the shown zoom in percent mode.
    const int shown = shownZoom();
    int percent = shown;
    if (steps > 0) {
        const auto above = std::upper_bound(all.begin(), all.end(), shown);
        percent = above == all.end() ? all.back() : *above;
    } else if (steps < 0) {
        const auto below = std::lower_bound(all.begin(), all.end(), shown);
        percent = below == all.begin() ? all.front() : *std::prev(below);
    }
    m_zoom = percent;
    m_zoomMode = ZoomPercent;
    relayout();
}

void PageView::refresh()
{
    m_page = std::clamp(m_page, 1, std::max(1, pagesKnown()));
    relayout();
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

// One notch of the wheel with Ctrl held is one zoom step; without Ctrl the
// wheel scrolls the page.
void PageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // Wheel deltas add up, so the small deltas of high-resolution wheels also reach a full step of
    // 120. Any remainder is kept for the next event.
    m_wheelDelta += event->angleDelta().y();
    while (m_wheelDelta >= QWheelEvent::DefaultDeltasPerStep) {
        m_wheelDelta -= QWheelEvent::DefaultDeltasPerStep;
        stepZoom(1);
    }
    while (m_wheelDelta <= -QWheelEvent::DefaultDeltasPerStep) {
        m_wheelDelta += QWheelEvent::DefaultDeltasPerStep;
        stepZoom(-1);
    }
}

QSizeF PageView::paperSize() const
{
    // Twips become pixels at 1440 per inch. For example, 12240 twips at 96 dpi is 816 pixels.
    const qreal dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return {m_document->pageWidth() * dpi / TwipsPerInch, m_document->pageHeight() * dpi / TwipsPerInch};
}

qreal PageView::scale() const
{
    const QSizeF paper = paperSize();
    qreal scale = m_zoom / 100.0;
    if (m_zoomMode == ZoomWholePage || m_zoomMode == ZoomPageWidth) {
        // In both fit modes the room is the viewport minus a gap of 8 pixels on each side. For
        // example, a 1000x700 viewport and an 816x1056 paper fit whole at min(984/816, 684/1056),
        // which is about 0.65.
        QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
        // Fitted to the width, the page scrolls up and down: the scroll bar
        // takes its room.
        if (m_zoomMode == ZoomPageWidth && !verticalScrollBar()->isVisible())
            room.rwidth() -= verticalScrollBar()->sizeHint().width();
        scale = m_zoomMode == ZoomPageWidth
            ? room.width() / paper.width()
            : std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    // The floor keeps the paper at a positive size when the viewport is smaller than the gaps.
    return std::max(scale, 0.05);
}

void PageView::relayout()
{
    m_paper->resize((paperSize() * scale()).toSize());
    m_paper->update();
    Q_EMIT viewChanged();
}
