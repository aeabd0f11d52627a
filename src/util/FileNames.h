#pragma once

#include <QChar>
#include <QString>

// File names taken apart as texts; both "\" and "/" separate folders, so
// names written on either platform come apart the same way. Nothing here
// touches the file system.

// "" for an empty path; otherwise the path ending with trail.
QString AddTrailChar(const QString& path, QChar trail);

// The text before the last separator; "" when there is none.
QString GetPath(const QString& path);

// The text after the last separator; the whole path when there is none or
// when the only one is its first character.
QString GetFileName(const QString& path);

// The text before the last "."; the name unchanged when it has none.
QString GetFileNameNoExt(const QString& name);

// The text after the last "."; "" when there is none or it ends the name.
QString GetFileExt(const QString& name);
