#pragma once

#include "platform/gui/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

// The mouse on a grid's title row as a user moves it.
namespace testenv {

// Pressed, moved with the button held, let go.
inline void drag(QWidget* on, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, on->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        QMouseEvent move(
            QEvent::MouseMove, at, on->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &move);
    }
    QMouseEvent release(
        QEvent::MouseButtonRelease, to, on->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(on, &release);
}

// Drags the divider at the right of the column by dx pixels.
inline void dragWidth(platform::Grid& grid, int col, int dx)
{
    QHeaderView* header = grid.horizontalHeader();
    const int edge = header->sectionViewportPosition(col) + header->sectionSize(col) - 1;
    const int y = header->height() / 2;
    drag(header->viewport(), QPoint(edge, y), QPoint(edge + dx, y));
}

// Drags the title of the column onto the first half of another one's.
inline void dragTitle(platform::Grid& grid, int col, int onto)
{
    QHeaderView* header = grid.horizontalHeader();
    const int y = header->height() / 2;
    const QPoint from(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, y);
    const QPoint to(header->sectionViewportPosition(onto) + header->sectionSize(onto) / 4, y);
    drag(header->viewport(), from, to);
}

} // namespace testenv
