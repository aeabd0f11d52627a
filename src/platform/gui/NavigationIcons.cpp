#include "platform/gui/NavigationIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace platform {
namespace {

// On a 16-unit square: two triangles pointing the way, and for the first
// and last record a bar they run up against.
QPixmap drawn(NavigationGlyph glyph, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const bool back = glyph == NavigationGlyph::First || glyph == NavigationGlyph::Previous;
    const bool bar = glyph == NavigationGlyph::First || glyph == NavigationGlyph::Last;
    // Drawn pointing right, mirrored for the backward glyphs.
    if (back) {
        painter.translate(16, 0);
        painter.scale(-1, 1);
    }
    const qreal start = bar ? 1.5 : 2.5;
    for (int i = 0; i < 2; ++i) {
        const qreal x = start + i * 5.5;
        painter.drawPolygon(QPolygonF({QPointF(x, 3), QPointF(x + 6, 8), QPointF(x, 13)}));
    }
    if (bar)
        painter.drawRect(QRectF(12.5, 3, 2, 10));
    return pixmap;
}

} // namespace

QIcon navigationIcon(NavigationGlyph glyph, const QColor& color)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48})
        icon.addPixmap(drawn(glyph, color, size));
    return icon;
}

} // namespace platform
