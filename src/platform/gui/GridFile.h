#pragma once

#include <QString>

namespace platform {

class GridModel;

// The grid file: contents and layout of a grid (shape, widths, hidden
// columns and rows, alignments, formats, column texts and types, row marks,
// colours, every cell) in a UTF-8 text of the grid's own form, one line per
// column, row and coloured cell.

// The file replaces an existing one only once it is written whole.
bool writeGridFile(const GridModel& model, const QString& path);
// Everything is read and checked before the model changes: a file that is
// missing, damaged or cut short leaves it as it was and gives false, with
// the reason in *reason.
bool readGridFile(const QString& path, GridModel& model, QString* reason = nullptr);

} // namespace platform
