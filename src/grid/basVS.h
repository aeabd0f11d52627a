#pragma once

#include <QString>

namespace platform {
class Grid;
class MessagePanel;
} // namespace platform

// The message strip of the windows and grid files.

// Shows the text on the panel so that the user notices it: the strip floods,
// beeps, stays flooded for a moment, then clears its flood (the text stays).
void DispElaMsg(platform::MessagePanel* panel, const QString& text, int beeps = 2);

// The grid as text in the system code page (CP950), lines ended by CR LF,
// hidden rows and columns included. An existing file is never overwritten:
// the "FileExist" message shows and the result is false; so is an empty grid.
//
// SaveFG2File: every row from the title row on, cells separated by tabs.
bool SaveFG2File(const platform::Grid& grid, const QString& path);
// SaveFG2CSV: comma-separated; a leading "RNo" column is left out; cells of
// text columns (by the column data type) as quoted SQL text, 'O''Neil'.
bool SaveFG2CSV(const platform::Grid& grid, const QString& path);
