#include "print/PageView.h"

#include "platform/print/PrintDocument.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int Gap = 8; // pixels of background around the paper
constexpr qreal TwipsPerInch = 1440;

class Paper final : public QWidget
{
public:
    explicit Paper(const PageView& view)
        : m_view(view)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const platform::PrintDocument& document = m_view.document();
        if (m_view.page() >= 1 && m_view.page() <= document.pageCount())
            document.paintPage(painter, m_view.page(), QRectF(rect()));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const PageView& m_view;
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
    setWidgetResizable(false);
    relayout();
}

void PageView::setDocument(const platform::PrintDocument& document)
{
    m_document = &document;
    m_page = 1;
    refresh();
}

void PageView::setPage(int page)
{
    m_page = std::clamp(page, 1, std::max(1, m_document->pageCount()));
    refresh();
}

void PageView::setZoomMode(int mode)
{
    m_zoomMode = mode;
    relayout();
}

void PageView::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    relayout();
}

void PageView::refresh()
{
    m_page = std::clamp(m_page, 1, std::max(1, m_document->pageCount()));
    relayout();
    m_paper->update();
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void PageView::relayout()
{
    const qreal dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSizeF paper(
        m_document->pageWidth() * dpi / TwipsPerInch, m_document->pageHeight() * dpi / TwipsPerInch);
    qreal scale = m_zoom / 100.0;
    if (m_zoomMode == 3) {
        const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
        scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    scale = std::max(scale, 0.05);
    m_paper->resize((paper * scale).toSize());
    m_paper->update();
}
