#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

class Grid;

// What a screen reader reads of a Grid: a table of its rows and columns, the
// title row as the columns' headers and each data row's number as the row's
// header (GridModel::headerData), every cell as it is shown. The children are
// counted as Qt's table views count them (a corner, the column headers, then
// a row header and the cells of each row), so that the view's focus and
// selection events name the right cell. A reader asking for a cell that is
// not there (any cell of an empty grid) gets a cell of no row instead of
// nothing, which Qt's AT-SPI bridge would not survive.
QAccessibleInterface* gridAccessible(const QString& className, QObject* object);

// Makes sure a screen reader gets the interface above for the grid, also when
// the view had announced itself while it was still being built.
void makeGridAccessible(Grid* grid);

} // namespace platform
