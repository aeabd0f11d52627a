#include "platform/gui/GridHeader.h"

#include "platform/Twips.h"
#include "platform/gui/Grid.h"
#include "platform/gui/GridModel.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace platform {

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{ }

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    m_mouse = true;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_mouse = true;
    QHeaderView::mouseDoubleClickEvent(event);
    done();
}

// A title dragged to another place moves when the mouse is let go.
void GridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    done();
}

void GridHeader::done()
{
    m_mouse = false;
    if (onMouseDone)
        onMouseDone();
}

// ---- column widths and the user's layout (Grid)

void Grid::setUserLayout(bool on)
{
    m_userLayout = on;
    m_header->setSectionsMovable(on);
    if (!on)
        clearUserLayout();
}

QList<int> Grid::ColOrder() const
{
    QList<int> order;
    for (int visual = 0; visual < Cols(); ++visual)
        order.append(m_header->logicalIndex(visual));
    return order;
}

void Grid::setColOrder(const QList<int>& order)
{
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QList<int> all(Cols());
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all)
        return;
    m_colOrder = order == all ? QList<int>() : order;
    keepColOrder();
}

// The header forgets the places when the columns change in number; the
// order the user made is put back whenever it differs. An order made for
// another number of columns no longer applies.
void Grid::keepColOrder()
{
    if (m_colOrder.size() != Cols())
        m_colOrder.clear();
    if (m_header->count() != Cols())
        return; // the columns come after a reset (afterReset)
    QList<int> wanted = m_colOrder;
    if (wanted.isEmpty()) {
        wanted.resize(Cols());
        std::iota(wanted.begin(), wanted.end(), 0);
    }
    for (int visual = 0; visual < int(wanted.size()); ++visual) {
        const int from = m_header->visualIndex(wanted[visual]);
        if (from != visual)
            m_header->moveSection(from, visual);
    }
}

bool Grid::ColUserSized(int col) const
{
    return m_userLayout && col >= 0 && col < Cols() && col < m_userSized.size() && m_userSized[col];
}

void Grid::setColUserWidth(int col, int twips)
{
    if (col < 0 || col >= Cols() || twips <= 0)
        return;
    setColWidth(col, twips);
    if (!m_userLayout)
        return;
    if (m_userSized.size() < Cols())
        m_userSized.resize(Cols(), false);
    m_userSized[col] = true;
}

void Grid::clearUserLayout()
{
    m_userSized.clear();
    m_colOrder.clear();
    keepColOrder();
}

void Grid::headerResized(int col, int pixels)
{
    // A width the user dragged; our own resizes match the kept twips.
    if (pixels <= 0 || (m_model->colSized(col) && pixels == m_model->colWidth(col) / TwipsPerPixel))
        return;
    m_model->setColWidth(col, pixels * TwipsPerPixel);
    if (!m_userLayout || !m_header->mouseActive())
        return;
    if (m_userSized.size() < Cols())
        m_userSized.resize(Cols(), false);
    m_userSized[col] = true;
    m_layoutDirty = true;
}

void Grid::headerMoved()
{
    if (!m_header->mouseActive())
        return; // keepColOrder's own moves
    m_colOrder = ColOrder();
    m_layoutDirty = true;
}

void Grid::headerMouseDone()
{
    if (!std::exchange(m_layoutDirty, false))
        return;
    Q_EMIT userLayoutChanged();
}

void Grid::AutoSize(int firstCol, int lastCol)
{
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, Cols() - 1);
    if (firstCol > lastCol)
        return;
    const QFontMetrics metrics(font());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    // Measuring every text of a long list would take seconds; the widest
    // candidates by character count (wide characters counting double) are
    // measured instead.
    const std::vector<std::vector<int>> widest = m_model->widestRows(firstCol, lastCol);
    for (int col = firstCol; col <= lastCol; ++col) {
        if (ColUserSized(col))
            continue;
        int pixels = 0;
        for (const int row : widest[size_t(col - firstCol)])
            pixels = std::max(pixels, metrics.horizontalAdvance(m_model->cell(row, col)));
        pixels += margin;
        if (headerRows() > 0)
            pixels = std::max(pixels, horizontalHeader()->sectionSizeHint(col));
        setColWidth(col, pixels * TwipsPerPixel);
    }
}

} // namespace platform
