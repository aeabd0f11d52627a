#pragma once

#include <QString>

// Settings files with the semantics of the Windows private-profile functions:
// "[section]" lines, then "key=value" lines; section and key names ignore
// case, the first match wins, values lose surrounding blanks and quotes and
// are cut to fit the caller's buffer. Files may be UTF-8 or the 8-bit code
// page; a rewrite keeps the file's encoding and CR LF line ends.
namespace platform::profile {

// bufferBytes counts the terminating NUL as the API does: a value is cut to
// bufferBytes - 1 bytes of its code-page form. 0 means no limit.
QString getString(const QString& file, const QString& section, const QString& key,
    const QString& defaultValue = {}, int bufferBytes = 0);
// A null value removes the key. False when the file cannot be written.
bool writeString(const QString& file, const QString& section, const QString& key, const QString& value);

} // namespace platform::profile
