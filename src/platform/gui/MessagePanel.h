#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// One-line message strip: a caption over a flood-fill bar that can cover
// 0 to 100 percent of the width.
class MessagePanel final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int floodPercent READ floodPercent WRITE setFloodPercent)

public:
    explicit MessagePanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int floodPercent() const { return m_flood; }
    void setFloodPercent(int percent);
    QColor floodColor() const { return m_floodColor; }
    void setFloodColor(const QColor& color);
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    int m_flood = 0;
    QColor m_floodColor {255, 128, 128};
};

} // namespace platform
