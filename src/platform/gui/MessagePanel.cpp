/*
 * Paints and runs the one-line message strip: a window-coloured fill, a bar flooded across a share
 * of the width, a frame and the elided caption. A left click released inside the strip emits
 * clicked(). The setters store their value and schedule a repaint; setCaption also ignores an
 * unchanged caption, sets a tooltip for long captions and tells screen readers the name changed.
 * The first panel built installs the accessibility factory, so each panel is read as a status bar
 * named by its caption.
 */
#include "platform/gui/MessagePanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace platform {
namespace {

// A screen reader reads the strip as a status bar named by its message.
class PanelAccessible final : public QAccessibleWidget
{
public:
    explicit PanelAccessible(MessagePanel* panel)
        : QAccessibleWidget(panel, QAccessible::StatusBar)
    { }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the caption is read only when there is none.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const MessagePanel*>(widget())->caption();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* panelAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about every object; it answers only for a MessagePanel by exact class
    // name, and null lets Qt try other factories.
    if (object && object->isWidgetType()
        && className == QLatin1StringView(MessagePanel::staticMetaObject.className()))
        return new PanelAccessible(static_cast<MessagePanel*>(object));
    return nullptr;
}

} // namespace

MessagePanel::MessagePanel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Holds because paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A function-local static runs the lambda once per process, so only the first panel installs
    // the factory.
    static const bool readable = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    Q_UNUSED(readable)
}

void MessagePanel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // A caption of 40 characters or fewer clears any earlier tooltip.
    setToolTip(caption.size() > 40 ? caption : QString());
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void MessagePanel::setFloodPercent(int percent)
{
    // Out-of-range values are held in 0..100: 150 floods the full width, -5 none.
    m_flood = std::clamp(percent, 0, 100);
    update();
}

void MessagePanel::setFloodColor(const QColor& color)
{
    m_floodColor = color;
    update();
}

QSize MessagePanel::sizeHint() const
{
    return {200, fontMetrics().height() + 10};
}

void MessagePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect();
    painter.fillRect(frame, palette().window());
    if (m_flood > 0) {
        QRect bar = frame.adjusted(1, 1, -1, -1);
        // Integer math truncates: an inner width of 198 at 50 percent gives 99 pixels.
        bar.setWidth(bar.width() * m_flood / 100);
        painter.fillRect(bar, m_floodColor);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(frame.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(m_caption, Qt::ElideRight, frame.width() - 12));
}

void MessagePanel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must land inside the strip, so dragging off before letting go emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace platform
