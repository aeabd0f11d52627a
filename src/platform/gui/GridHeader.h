#pragma once

#include <QHeaderView>
#include <functional>

namespace platform {

// The title row of a Grid. It tells the grid whether a size or place change
// comes from the user's mouse, and when the user lets the mouse go.
class GridHeader final : public QHeaderView
{
public:
    explicit GridHeader(QWidget* parent);

    // A mouse button is down on the titles (or a divider was double-clicked):
    // what changes meanwhile is the user's doing.
    bool mouseActive() const { return m_mouse; }
    std::function<void()> onMouseDone;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void done();

    bool m_mouse = false;
};

} // namespace platform
