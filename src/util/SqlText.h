#pragma once

#include <QString>
#include <QVariant>

// Text values spliced into SQL statements, and the two file tests.
//
// A null or invalid value counts as the empty text; other values use their
// text form. "Blanks" are ASCII spaces only: tabs and line breaks are data.

// "'" + value with every "'" doubled and blanks trimmed at both ends + "'".
QString SqlStr(const QVariant& value);
// As SqlStr, trimming only the blanks at the end.
QString SqlStrR(const QVariant& value);
// The same literal as SqlStr; commas and line breaks inside stay as they are.
QString SqlStrClean(const QVariant& value);

// The quoted LIKE pattern "%" + text + "%", as SqlStr quotes it. '%' and '_'
// stay wildcards. backslashEscapes: the engine takes '\' as LIKE's escape
// (PostgreSQL), so each is doubled to match itself.
QString SqlLikeStr(const QString& text, bool backslashEscapes);

// The leading number of the value's text as a plain SQL numeric literal
// (no exponent, no trailing ".0"); "0" when the text starts with no number.
QString SqlNum(const QVariant& value);

// The leading numeric value of a text, read the way the original platform's
// Val reads it: blanks, tabs and line feeds are skipped anywhere, reading
// stops at the first character that cannot continue the number ("30天" is
// 30, "1,000" is 1, "abc" is 0). Accepts an exponent ("1e3", "1D3") and the
// radix prefixes &H and &O.
double Val(const QString& text);

// True when the path names an existing entry that is not a folder.
bool FileExists(const QString& path);
// True when the path names an existing folder.
bool IsDirectory(const QString& path);
