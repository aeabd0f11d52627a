/*
 * Splits file paths into folder, name and extension as plain text, with either slash as a
 * separator.
 */
#include "util/FileNames.h"

#include <algorithm>

namespace {

qsizetype lastSeparator(const QString& path)
{
    // Returns -1 when neither separator appears.
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

} // namespace

QString AddTrailChar(const QString& path, QChar trail)
{
    if (path.isEmpty() || path.endsWith(trail))
        return path;
    return path + trail;
}

QString GetPath(const QString& path)
{
    const qsizetype at = lastSeparator(path);
    // For C:\a\b.txt this gives C:\a.
    return at < 0 ? QString() : path.left(at);
}

QString GetFileName(const QString& path)
{
    const qsizetype at = lastSeparator(path);
    return at <= 0 ? path : path.mid(at + 1);
}

QString GetFileNameNoExt(const QString& name)
{
    // The last dot in the whole text counts, so a.tar.gz gives a.tar, and a dot inside a folder
    // name counts when no extension follows it.
    const qsizetype at = name.lastIndexOf(u'.');
    return at < 0 ? name : name.left(at);
}

QString GetFileExt(const QString& name)
{
    const qsizetype at = name.lastIndexOf(u'.');
    return at < 0 ? QString() : name.mid(at + 1);
}
