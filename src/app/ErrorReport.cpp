/*
 * Turns a caught error into an entry of the error file and, for ReportError and ReportErrorAsk, a
 * beep and a warning box as well. Each entry is built by ErrorEntryMessage, stamped with the time
 * by writeEntry and appended in the site code page to gGlobal.ErrFile, so that path must be set
 * before an entry can be kept. WriteLog and WriteTEXT append free text, and ClearBigLog and
 * ClearBigErr delete a file that has grown too big.
 */
#include "app/ErrorReport.h"

#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Os.h"
#include "util/ProgramRecords.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using platform::AppError;
using platform::MsgAnswer;

namespace {

// Every written line ends with CR LF, whatever the platform.
const QString CrLf = u"\r\n"_s;

// Appends bytes to a file; every failure (missing folder, read-only file) is
// swallowed, because a report must never fail towards its caller.
bool appendBytes(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A short write counts as a failure, though the bytes already written stay in the file.
    return file.write(bytes) == bytes.size();
}

void writeEntry(const QString& message)
{
    // The write's result is not checked, so a report goes on to its box even when the error file
    // cannot be written.
    const QString timeLine = u"**記錄時間 - "_s + platform::now().toString(u"yy/MM/dd, HH:mm:ss"_s) + u' ';
    appendBytes(gGlobal.ErrFile, platform::toCodePage(timeLine + CrLf + message));
}

void clearBig(const QString& path, double limitKB)
{
    const QFileInfo info(path);
    // The whole file is deleted, not trimmed: with limitKB 100 a file of 102401 bytes goes and one
    // of 102400 stays.
    if (info.isFile() && double(info.size()) > limitKB * 1024.0)
        QFile::remove(path);
}

// The box: the sentence the user reads first, the entry below for support
// staff. The error file keeps the entry alone.
QString boxText(const QString& entry, const AppError& error)
{
    const QString sentence = EngineFaultSentence(error);
    return sentence.isEmpty() ? entry : sentence + CrLf + CrLf + entry;
}

} // namespace

QString EngineFaultSentence(const AppError& error)
{
    switch (platform::engineFault(error)) {
    case platform::EngineFault::Busy:
        return u"資料庫正由其他使用者使用中或已被鎖定, 請稍候再試一次."_s;
    case platform::EngineFault::ReadOnly:
        return u"資料庫目前為唯讀, 無法寫入資料, 請洽系統管理人員."_s;
    case platform::EngineFault::ConnectionLost:
        return u"與資料庫的連線已中斷. 請確認伺服器與網路正常後再執行一次, 程式會自動重新連線."_s;
    case platform::EngineFault::UniqueKey:
        return u"已有相同鍵值的資料, 資料重複無法存入."_s;
    case platform::EngineFault::DiskFull:
        return u"磁碟空間已滿, 無法寫入資料, 請洽系統管理人員."_s;
    case platform::EngineFault::BadFile:
        return u"找不到或無法讀取資料庫檔案, 檔案可能已損壞或不是資料庫檔案, 請洽系統管理人員."_s;
    case platform::EngineFault::None:
        break;
    }
    // None gives the empty text, which makes boxText show the entry alone.
    return {};
}

QString ErrorEntryMessage(const QString& name, const AppError& error)
{
    // A number that is not negative gets one leading blank, as Str() writes it.
    const QString number
        = error.number < 0 ? QString::number(error.number) : u' ' + QString::number(error.number);
    // An error number 3021 is written as " 3021" and -1 as "-1", on the line after the procedure
    // name.
    return u"處理程序: ("_s + name + u')' + CrLf + u"執行錯誤, 代碼: "_s + number + CrLf + u"訊息: "_s + CrLf
        + u"     "_s + error.description + CrLf + CrLf;
}

void ReportError(const QString& name)
{
    ReportError(name, platform::currentError());
}

void ReportError(const QString& name, const AppError& error)
{
    platform::beep();
    const QString message = ErrorEntryMessage(name, error);
    // The entry is written before the box opens, so it is already on file while the box waits.
    writeEntry(message);
    platform::msgBox(boxText(message, error), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    platform::restoreCursor();
}

MsgAnswer ReportErrorAsk(const QString& name)
{
    return ReportErrorAsk(name, platform::currentError());
}

MsgAnswer ReportErrorAsk(const QString& name, const AppError& error)
{
    platform::beep();
    const QString message = ErrorEntryMessage(name, error);
    writeEntry(message);
    const MsgAnswer answer = platform::msgBox(boxText(message, error) + u"  是否要繼續執行作業?"_s,
        platform::MsgButtons::YesNo, platform::MsgIcon::Warning);
    platform::restoreCursor();
    // Any answer other than Yes is given back as No.
    return answer == MsgAnswer::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void LogError(const QString& name)
{
    LogError(name, platform::currentError());
}

void LogError(const QString& name, const AppError& error)
{
    writeEntry(ErrorEntryMessage(name, error));
}

void WriteLog(const QString& text, const QString& file)
{
    const QString path = file.isEmpty() ? gGlobal.LogFile : file;
    const QString line = platform::now().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" => "_s + text + CrLf;
    // A failed append goes to the error file only, with no box. LogError writes through
    // writeEntry, so it never comes back here.
    if (!appendBytes(path, platform::toCodePage(line)))
        LogError(u"WriteLog"_s, {platform::ErrPathNotFound, u"Path/File access error"_s});
}

void WriteTEXT(const QString& text, const QString& file)
{
    // Unlike WriteLog, this failure shows a box, and an empty file name fails as well.
    if (!appendBytes(file, platform::toCodePage(text + CrLf)))
        ReportError(u"WriteTEXT"_s, {platform::ErrPathNotFound, u"Path/File access error"_s});
}

void ClearBigLog(double limitKB)
{
    clearBig(gGlobal.LogFile, limitKB);
}

void ClearBigErr(double limitKB)
{
    clearBig(gGlobal.ErrFile, limitKB);
}
