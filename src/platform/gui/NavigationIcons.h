#pragma once

#include <QColor>
#include <QIcon>

namespace platform {

// The record-navigation glyphs of the command bars: to the first record,
// back, forward, to the last.
enum class NavigationGlyph { First, Previous, Next, Last };

// Drawn rather than read from an image file: no image reader (and none of
// its format plugins) is needed while the first window is built, and the
// glyph is sharp at every size the style asks for.
QIcon navigationIcon(NavigationGlyph glyph, const QColor& color);

} // namespace platform
