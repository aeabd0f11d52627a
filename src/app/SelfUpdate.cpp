/*
 * Copies a published release tree over the installed one. UpdateAP and UpdateEXE normalise both
 * roots to forward slashes, create target folders with MakePath and walk the plain files of each
 * source folder. UpdateDirFiles copies on any difference in modification time, while UpdateEXE
 * copies only when the source is newer. Each copy goes through replaceFile, whose raised errors
 * the callers report or swallow. The running program's own file is skipped in both walks.
 */
#include "app/SelfUpdate.h"

#include "app/ErrorReport.h"
#include "app/Global.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/Os.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr long ErrFileAccess = 75; // path/file access error
// Files are copied 65536 bytes at a time, so a large file is never held whole in memory.
constexpr qint64 CopyChunk = 1 << 16;

QString withSlashes(QString path)
{
    path.replace(u'\\', u'/');
    return path;
}

QString withoutTrailingSlash(QString path)
{
    if (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString sourceRootOf(const QString& given)
{
    return withoutTrailingSlash(withSlashes(given));
}

// An empty target means the folder above the program folder: /opt/suite/EXE gives /opt/suite.
QString targetRootOf(const QString& given)
{
    if (!given.isEmpty())
        return withoutTrailingSlash(withSlashes(given));
    return QDir::cleanPath(ProgramFolder() + u"/.."_s);
}

// What is left of "/", "C:\" or "//" once the trailing slash is gone.
bool isRootFolder(const QString& root)
{
    return root.isEmpty() || root.endsWith(u':') || QDir::cleanPath(root) == u"/"_s;
}

bool isOwnProgram(const QString& fileName)
{
    // The name is matched without regard to case, both as it is and with .exe added, so abc and
    // abc.exe both match ABC.
    const QString own = QFileInfo(platform::moduleFileName()).fileName();
    return fileName.compare(own, Qt::CaseInsensitive) == 0
        || fileName.compare(own + u".exe"_s, Qt::CaseInsensitive) == 0;
}

qint64 wholeSeconds(const QDateTime& time)
{
    // Sub-second parts are dropped so that file systems that store times at different precisions
    // still compare equal.
    return time.toSecsSinceEpoch();
}

QString timeText(const QDateTime& time)
{
    return time.toString(u"yyyy/MM/dd HH:mm:ss"_s);
}

[[noreturn]] void raiseAccess(const QString& path, const QString& reason)
{
    platform::raise(ErrFileAccess, u"Path/File access error: "_s + path + u" ("_s + reason + u')');
}

// The copy goes to a temporary file beside the target and is renamed over it
// when complete; on any failure the temporary file is removed with the
// QSaveFile and the old target stays as it was.
void replaceFile(const QFileInfo& source, const QString& target)
{
    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly))
        raiseAccess(source.filePath(), in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        raiseAccess(target, out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            raiseAccess(source.filePath(), in.errorString());
        if (out.write(chunk) != chunk.size())
            raiseAccess(target, out.errorString());
    }
    // The time is set after the last byte is written, or writing would move it.
    if (!out.flush() || !out.setPermissions(source.permissions())
        || !out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime))
        raiseAccess(target, out.errorString());
    if (!out.commit())
        raiseAccess(target, out.errorString());
}

QFileInfoList plainFiles(const QString& folder)
{
    // QDir::Files without QDir::Hidden leaves out folders and hidden files; the order is whatever
    // the file system gives.
    return QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
}

} // namespace

bool MakePath(const QString& path)
{
    const QString folder = withSlashes(path);
    // The added slash lets the loop reach the full path too. For C:\A\B it tries C: (skipped as a
    // drive), then C:/A, then C:/A/B. A leading / gives an empty first part, which is also
    // skipped.
    const QString walk = folder + u'/';
    for (qsizetype at = walk.indexOf(u'/'); at >= 0; at = walk.indexOf(u'/', at + 1)) {
        const QString part = walk.left(at);
        if (part.isEmpty() || part.endsWith(u':') || QFileInfo(part).isDir())
            continue;
        // The first folder that cannot be created ends the walk with false, and the folders
        // created before it stay.
        if (!QDir().mkdir(part))
            return false;
    }
    return QFileInfo(folder).isDir();
}

bool UpdateDirFiles(const QString& sourceFolder, const QString& targetFolder)
{
    return Reported(u"UpdateDirFiles"_s, false, [&] {
        const QString from = withoutTrailingSlash(withSlashes(sourceFolder));
        const QString to = withoutTrailingSlash(withSlashes(targetFolder));
        const QFileInfo folder(from);
        // Both checks raise inside Reported, so a missing or unreadable source is reported and
        // gives false before any copy.
        if (!folder.isDir())
            platform::raise(platform::ErrPathNotFound, u"Path not found: "_s + from);
        if (!folder.isReadable())
            raiseAccess(from, u"Permission denied"_s);
        for (const QFileInfo& source : plainFiles(from)) {
            if (isOwnProgram(source.fileName()))
                continue;
            const QString target = to + u'/' + source.fileName();
            const QFileInfo local(target);
            if (!local.exists()) {
                replaceFile(source, target);
                WriteLog(u"ADDNEW:"_s + target);
            } else if (wholeSeconds(local.lastModified()) != wholeSeconds(source.lastModified())) {
                replaceFile(source, target);
                WriteLog(u"UPDATE:"_s + target);
            }
        }
        return true;
    });
}

void UpdateAP(const QString& sourceRoot, const QString& targetRoot)
{
    // Nothing here reports: UpdateDirFiles reports its own failures, and a
    // folder that cannot be made shows up as that folder's failed pass.
    if (sourceRoot.isEmpty() || !QFileInfo(withSlashes(sourceRoot)).isDir())
        return;
    const QString source = sourceRootOf(sourceRoot);
    const QString target = targetRootOf(targetRoot);
    if (isRootFolder(source) || isRootFolder(target)) {
        platform::msgBox(u"Can Not Use root dir for update.."_s);
        return;
    }
    if (!QFileInfo(target + u"/LOG"_s).isDir())
        MakePath(target + u"/LOG"_s);
    // Only EXE and DAT are copied; a source root that lacks one of them just skips it.
    for (const QString& sub : {u"/EXE"_s, u"/DAT"_s}) {
        if (!QFileInfo(source + sub).isDir())
            continue;
        MakePath(target + sub);
        if (!UpdateDirFiles(source + sub, target + sub))
            WriteLog(u"Update Dir Failed:"_s + source + sub);
    }
}

void UpdateEXE(const QString& sourceFolder, const QString& targetRoot)
{
    if (sourceFolder.isEmpty() || !QFileInfo(withSlashes(sourceFolder)).isDir())
        return;
    const QString source = sourceRootOf(sourceFolder);
    const QString target = targetRootOf(targetRoot);
    for (const QString& sub : {u"/EXE"_s, u"/DAT"_s, u"/LOG"_s}) {
        if (!QFileInfo(target + sub).isDir())
            MakePath(target + sub);
    }
    for (const QFileInfo& file : plainFiles(source)) {
        if (isOwnProgram(file.fileName()))
            continue;
        const QString name = file.fileName();
        // A name ending in EXE, in any case, or a file with execute permission counts as a
        // program: ABC.exe goes to EXE and SETUP.INI goes to DAT.
        const bool program = name.right(3).compare(u"EXE"_s, Qt::CaseInsensitive) == 0 || file.isExecutable();
        const QFileInfo local(target + (program ? u"/EXE/"_s : u"/DAT/"_s) + name);
        const QDateTime updateTime = file.lastModified();
        const QDateTime localTime = local.exists() ? local.lastModified() : QDateTime();
        // A missing target gives an invalid time and is always copied; otherwise only a source
        // that is strictly newer, in whole seconds, is copied.
        if (!localTime.isValid() || wholeSeconds(updateTime) > wholeSeconds(localTime)) {
            try {
                replaceFile(file, local.filePath());
            } catch (...) {
                // A file that cannot be copied (in use, say) stays as it was.
            }
        }
        // A line is written for every file looked at, whether copied or not, with 0 for a missing
        // target. The times shown are the ones read before the copy.
        WriteLog(name + u", UpdateTime:"_s + timeText(updateTime) + u", LocalTime:"_s
            + (localTime.isValid() ? timeText(localTime) : u"0"_s));
    }
}
