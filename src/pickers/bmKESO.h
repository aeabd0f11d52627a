#pragma once

#include <QColor>
#include <QVariant>

namespace platform {
class Grid;
}

// Weekend procedures offered to the suite's windows.

// True for a date (a date value or a stored date text) that falls on a
// Saturday or Sunday; false for every other value. There is no table of
// public holidays.
bool bmKESO_IsHoliday(const QVariant& pvDate);

// Colours the non-fixed cells of each row by the date in column pvCol: pvColor
// for a weekend, the grid's own text colour for any other date; rows whose
// cell is no date stay as they are. pvRow -1 treats every data row.
bool bmKESO_HL_FG_Date(platform::Grid& pFG, int pvCol, int pvRow = -1, const QColor& pvColor = Qt::red);
