#pragma once

#include "platform/gui/Grid.h"

#include <QList>
#include <QStringList>

// A grid's contents in a form tests compare at a glance.
namespace testenv {

// Every row from firstRow on, as its cells joined by "|".
inline QStringList cells(const platform::Grid& grid, int firstRow = 0)
{
    QStringList rows;
    for (int r = firstRow; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c)
            row << grid.TextMatrix(r, c);
        rows << row.join(u'|');
    }
    return rows;
}

// The row marks of every row.
inline QList<int> marks(const platform::Grid& grid)
{
    QList<int> list;
    for (int r = 0; r < grid.Rows(); ++r)
        list << grid.RowData(r);
    return list;
}

} // namespace testenv
