#pragma once

#include <QString>

// Number format check and the string scrambler shared by the suite's programs.

// 0 when the text (blanks trimmed) is a number that fits the integer and
// fraction positions of the number format ("#,##0.00": four and two), else
// 1. formatted receives the number written with the format; it stays "" when
// the text holds anything but a leading sign, digits and points, or when the
// format is empty.
int IdCkNum(const QString& text, const QString& format, QString* formatted);

// A decimal number written with a pattern of '#', '0', ',' and '.': digit
// grouping when the pattern has a ',', at least as many integer digits as
// there are '0' before the '.', rounded (half away from zero) to as many
// fraction digits as there are '#' and '0' after it, of which only the '0'
// positions keep trailing zeros. Other characters before or after the
// placeholders are copied. A text that is no plain decimal number comes back
// unchanged.
QString FormatNumber(const QString& number, const QString& pattern);
QString FormatNumber(double number, const QString& pattern);

// Combines each character's code-page code with the code of the next key
// character (repeating the key) by exclusive-or. Applying it twice with the
// same key gives the text back for every ASCII text. An empty key gives "".
QString Encrypt(const QString& text, const QString& key);

// The text scrambled with ScramblerKey(), written as HexOut writes it.
QString ScramblePwd(const QString& text);

// The key that every program of the suite scrambles stored passwords with.
QString ScramblerKey();
// An empty key restores the built-in one.
void SetScramblerKey(const QString& key);

// Two upper-case hexadecimal digits per stored byte of the text, low byte of
// each UTF-16 unit first ("A" gives "4100").
QString HexOut(const QString& text);
