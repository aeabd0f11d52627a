#pragma once

#include <QString>
#include <vector>

namespace platform {

// A Code 39 symbol as its modules, start and stop characters included, so
// that the print document can draw it as bars at any module width.
struct Code39Symbol
{
    std::vector<bool> modules; // true: a dark module, left to right
    QString text; // what the symbol carries, with its "*" start and stop
};

// True when every character of text is one Code 39 carries as itself:
// upper-case letters, digits, space and "-.$/+%".
bool isCode39Text(const QString& text);

// The symbol of text; false (and *error) when it is empty or holds a
// character Code 39 cannot carry.
bool encodeCode39(const QString& text, Code39Symbol* symbol, QString* error = nullptr);

} // namespace platform
