#pragma once

#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace platform {
class Grid;
}

// The layout each user gives the windows, kept in the per-user settings store
// under the program and the logged-in user (settings::ColWidths, ColOrder,
// WindowSize), so that two clerks sharing a workstation each find their own.

// Puts back the column widths and order the user left the grid at in that
// window, keeps every change the user makes from now on, and offers
// "恢復預設欄寬及順序" on the grid's context menu: the columns in their own
// order, sized to their contents, as the window lays them out. The printed
// widths follow the screen widths. Called once the grid's columns are set up.
void KeepGridLayout(platform::Grid& grid, const QString& windowName);
// The command of that context menu.
void ResetGridLayout(platform::Grid& grid, const QString& windowName);

// The size the user left a window at.
struct KeptSize
{
    QSize size;
    bool maximized = false;
};
std::optional<KeptSize> KeptWindowSize(const QString& windowName);
void SaveWindowSize(const QWidget& window, const QString& windowName);
