#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The system's 8-bit code page: CP950 (Big5). ASCII is one byte, every other
// character it knows is two bytes, lead byte first.
namespace platform {

// Characters the code page lacks become one '?' each; a surrogate pair is
// one character, a lone surrogate is one as well.
QByteArray toCodePage(const QString& text);

// Bytes that do not form a character become U+FFFD.
QString fromCodePage(const QByteArray& bytes);

// Length of the text in code-page bytes.
int codePageLength(const QString& text);

// The longest prefix of the text whose code-page form has at most maxBytes
// bytes; a double-byte character is never split.
QString cutToCodePageBytes(const QString& text, int maxBytes);

// The Asc/Chr pair of the original platform: an ASCII character is its own
// code, a double-byte character is lead byte * 256 + trail byte (0..65535),
// a character the code page lacks is the code of '?'.
int charCode(QChar c);
// Accepts the negative form of a double-byte code as well. Codes that are no
// character of the code page give U+FFFD.
QChar charFromCode(int code);

} // namespace platform
