#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// The suite's common file, dump and byte-array operations that report their
// failures (ReportError under the operation's name) and then give their
// empty or false result. Byte texts are QByteArrays of code-page bytes (see
// util/ByteText.h).

// Deletes the file and creates it again empty; errors are ignored.
void EmptyFile(const QString& path);

// All bytes of the file, converted from the code page, into text. On failure
// text is left as it was.
bool TxtLoadFile(const QString& path, QString& text);
// Replaces the file by text and CR LF, in the code page. A text with
// characters the code page lacks is refused, since saving it would lose
// them; the file is replaced whole or not at all.
bool TxtSaveFile(const QString& path, const QString& text);

// Reads one line of an open file into line, byte by byte: CR LF ends it, a CR
// on its own and a NUL byte become blanks, and the end of the file ends it
// too. True when a line was read, an empty one included; false only at the
// end of the file (line is then "").
bool ReadLine(QIODevice& file, QByteArray& line);

// Appends the byte text and CR LF to the file; on failure the file keeps its
// previous length.
bool WriteStrCode(const QByteArray& bytes, const QString& path);

// Sleeps the calling thread for seconds * 1000 whole milliseconds.
void WaitSeconds(double seconds);

// The stored bytes, two upper-case hexadecimal digits and a blank each, a
// line of bytesPerLine of them starting with "."; lines separated by CR LF.
// A text's bytes are its UTF-16 units, low byte first.
// (HexOut, the same bytes without blanks or lines, is in util/Scrambler.h.)
QString HexDump(const QString& text, int bytesPerLine = 10);
QString HexDumpA(const QByteArray& bytes, int bytesPerLine = 10);

// Copies the first count bytes of source (default: all) to the same positions
// of dest, which must already be long enough.
bool BArrayCopy(const QByteArray& source, QByteArray& dest, std::optional<qsizetype> count = std::nullopt);
