#pragma once

#include <QString>
#include <QStringView>

// Number formats: the one formatter behind FormatNumber and the display
// formats of grid columns, so that a value reads the same everywhere. It
// needs nothing beyond QtCore, so the platform's grid can use it.
//
// A number text is a plain decimal number: blanks around it, an optional
// leading sign, digits (grouping commas between digits allowed before the
// point) and at most one point ("12", "-3.5", "1,234.00", ".5").

// 0 when the text (blanks trimmed) is a number that fits the integer and
// fraction positions of the number format ("#,##0.00": four and two), else
// 1. formatted receives the number written with the format; it stays "" when
// the text holds anything but a leading sign, digits and points, or when the
// format is empty.
int IdCkNum(const QString& text, const QString& format, QString* formatted);

// A number text written with a pattern of '#', '0', ',' and '.': digit
// grouping when the pattern has a ',', at least as many integer digits as
// there are '0' before the '.', rounded (half away from zero, on the decimal
// digits of the text) to as many fraction digits as there are '#' and '0'
// after it, of which only the '0' positions keep trailing zeros; a value
// that rounds to zero has no sign. Other characters before or after the
// placeholders are copied. Any other text comes back unchanged.
QString FormatNumber(const QString& number, const QString& pattern);
// The double by its shortest decimal form, so 1.005 rounds as written.
QString FormatNumber(double number, const QString& pattern);

// The value of a number text, for ordering; false for any other text.
bool ReadNumber(QStringView text, double* value);
