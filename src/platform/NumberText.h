#pragma once

#include <QString>
#include <QStringView>

// Number texts as every part of the program shows them: the one formatter
// behind FormatNumber and the display formats of grid columns, so that a
// value reads the same everywhere. It lives with the platform because the
// grid, the lowest of its users, does.
//
// A number text is a plain decimal number: blanks around it, an optional
// leading sign, digits (grouping commas between digits allowed before the
// point) and at most one point ("12", "-3.5", "1,234.00", ".5").
namespace platform {

// A number text written with a pattern of '#', '0', ',' and '.': digit
// grouping when the pattern has a ',', at least as many integer digits as
// there are '0' before the '.', rounded (half away from zero, on the decimal
// digits of the text) to as many fraction digits as there are '#' and '0'
// after it, of which only the '0' positions keep trailing zeros; a value
// that rounds to zero has no sign. Other characters before or after the
// placeholders are copied. Any other text comes back unchanged.
QString formatNumber(const QString& number, const QString& pattern);

// The value of a number text, for ordering; false for any other text.
bool readNumber(QStringView text, double* value);
// The value of a number text; 0 for any other text.
double numericValue(QStringView text);

} // namespace platform
