#pragma once

#include "platform/gui/Grid.h"

#include <QList>
#include <QStringList>

// A grid's contents in a form tests write and compare at a glance.
namespace testenv {

// A grid with a title row and the given data rows ("a|b|c").
inline void fill(platform::Grid& grid, const QString& titles, const QStringList& rows)
{
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setCols(int(titles.count(u'|')) + 1);
    grid.setFormatString(titles);
    for (const QString& row : rows)
        grid.AddItem(QString(row).replace(u'|', u'\t'));
}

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
