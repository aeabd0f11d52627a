#pragma once

#include <QString>

// Number formats of the suite's procedures, over the platform's one number
// formatter (platform/NumberText.h), so that a value reads the same in a
// grid column and wherever FormatNumber writes it.

// 0 when the text (blanks trimmed) is a number that fits the integer and
// fraction positions of the number format ("#,##0.00": four and two), else
// 1. formatted receives the number written with the format; it stays "" when
// the text holds anything but a leading sign, digits and points, or when the
// format is empty.
int IdCkNum(const QString& text, const QString& format, QString* formatted);

// A number text written with a pattern of '#', '0', ',' and '.'; see
// platform::formatNumber. Any other text comes back unchanged.
QString FormatNumber(const QString& number, const QString& pattern);
// The double by its shortest decimal form, so 1.005 rounds as written.
QString FormatNumber(double number, const QString& pattern);
