#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Byte texts, code-page widths, stroke counts and byte arrays.
//
// A byte text is a QByteArray holding the system code page's bytes (CP950)
// as they stand in a file or a fixed-width record: ReadLine produces them,
// WriteStrCode writes them, and the operations below turn them into texts.
// Positions and lengths in a byte text count bytes, from 1.

// The value without one leading and one trailing quote mark (" or ', each
// end on its own); values shorter than 2 characters, or that would become
// empty, come back unchanged.
QString StripQuotes(const QString& value);

// The bytes start..start+length-1 of a byte text as a text: full-width
// blanks become two blanks, blanks at both ends are trimmed. Half a
// double-byte character at either end of the piece becomes a blank; a piece
// reaching past the end stops there ("" when start lies beyond it or is
// below 1).
QString ByteFieldText(const QByteArray& bytes, int start, int length);
// The same piece with NUL characters as blanks and nothing trimmed.
QString ByteFieldRaw(const QByteArray& bytes, int start, int length);
// The whole byte text: NUL as blank, full-width blanks as two blanks, trimmed.
QString ByteText(const QByteArray& bytes);

// The value cut to its first width code-page bytes, then blanks up to width
// bytes. A double-byte character that would straddle the cut is left out, so
// the padding makes up its byte. A width below 1 gives "".
QString PadRightB(const QString& value, int width);
// Blanks up to width bytes, then the value cut as above.
QString PadLeftB(const QString& value, int width);
// "0" characters up to width bytes, then the value cut as above.
QString PadZeroB(const QString& value, int width);

// The stroke count of a Big5 code (lead byte * 256 + trail byte): the
// character set orders its two blocks of ideographs by strokes. 0 for a code
// outside them.
int StrokeCountOfCode(int big5);
// The stroke count of the text's first character; 0 when it has none.
int StrokeCount(const QString& text);

// Grows dest by the first count bytes of source (default and upper limit:
// all of them). A negative count raises an error; true otherwise.
bool BArrayAppend(const QByteArray& source, QByteArray& dest, std::optional<qsizetype> count = std::nullopt);
// Copies the whole source into dest from offset on (from 0), growing dest
// when it is too short. False when source was never given bytes (a null
// QByteArray); a negative offset raises an error.
bool BArrayMove(const QByteArray& source, QByteArray& dest, qsizetype offset = 0);
