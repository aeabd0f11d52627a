#include "app/basBase.h"

#include "app/ErrorReport.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

enum : long { ErrSubscript = 9, ErrBadFileNumber = 52, ErrDeviceIO = 57 };

[[noreturn]] void raiseFileError(const QString& path, const QFileDevice& file)
{
    // A missing file gets its own error; any other open or read failure carries the device's own
    // error text.
    if (!QFileInfo::exists(path))
        platform::raise(platform::ErrFileNotFound, u"File not found: "_s + path);
    platform::raise(
        platform::ErrPathNotFound, u"Path/File access error: "_s + path + u": "_s + file.errorString());
}

QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    // Each UTF-16 unit gives two bytes, low byte first, so "A" (U+0041) becomes 41 00.
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString hexDump(const QByteArray& bytes, int bytesPerLine)
{
    // A zero or negative line width is refused, since it would be used as a modulus below.
    if (bytesPerLine < 1)
        platform::raise(platform::ErrInvalidCall, u"Invalid procedure call or argument"_s);
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3 + (bytes.size() / bytesPerLine + 1) * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each line starts with "." and lines are joined by CR LF, so bytes 41 0A FF with
        // bytesPerLine 2 give ".41 0A \r\n.FF ".
        if (i % bytesPerLine == 0)
            out += i == 0 ? u"."_s : u"\r\n."_s;
        const auto b = static_cast<uchar>(bytes[i]);
        out += QChar(hex[b >> 4]);
        out += QChar(hex[b & 0xF]);
        out += u' ';
    }
    return out;
}

} // namespace

void EmptyFile(const QString& path)
{
    // Removing the file first means it is re-created rather than truncated in place; any failure
    // is silently ignored.
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

bool TxtLoadFile(const QString& path, QString& text)
{
    return Reported(u"TxtLoadFile"_s, false, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            raiseFileError(path, file);
        const QByteArray bytes = file.readAll();
        // A read error after readAll is raised too, so a partial read never reaches text; text is
        // assigned only on success.
        if (file.error() != QFileDevice::NoError)
            raiseFileError(path, file);
        text = platform::fromCodePage(bytes);
        return true;
    });
}

bool TxtSaveFile(const QString& path, const QString& text)
{
    return Reported(u"TxtSaveFile"_s, false, [&] {
        const QByteArray bytes = platform::toCodePage(text);
        const QString back = platform::fromCodePage(bytes);
        // The text is converted and back; any difference means some character has no code page
        // byte, and the first differing position is reported 1-based.
        if (back != text) {
            qsizetype at = 0;
            while (at < back.size() && at < text.size() && back[at] == text[at])
                ++at;
            platform::raise(platform::ErrInvalidCall,
                u"Character not in the code page (Big5): \""_s
                    + text.mid(at, text[at].isHighSurrogate() ? 2 : 1) + u"\" at position "_s
                    + QString::number(at + 1));
        }
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // or short write leaves the old file intact.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes + "\r\n") != bytes.size() + 2
            || !file.commit())
            platform::raise(platform::ErrPathNotFound,
                u"Path/File access error: "_s + path + u": "_s + file.errorString());
        return true;
    });
}

bool ReadLine(QIODevice& file, QByteArray& line)
{
    // The line is cleared before Reported runs, so it is empty both at end of file and after an
    // error.
    line.clear();
    return Reported(u"ReadLine"_s, false, [&] {
        if (!file.isOpen() || !file.isReadable())
            platform::raise(ErrBadFileNumber, u"Bad file name or number"_s);
        if (file.atEnd())
            return false;
        const auto readByte = [&file](char& byte) {
            if (file.getChar(&byte))
                return true;
            const auto* device = qobject_cast<const QFileDevice*>(&file);
            if (device && device->error() != QFileDevice::NoError)
                platform::raise(ErrDeviceIO, u"Device I/O error: "_s + device->errorString());
            return false;
        };
        char byte = 0;
        bool pending = readByte(byte);
        // For "ab\r\rc\r\n" the loop appends a and b, then a blank for each lone CR and finally c,
        // giving "ab  c"; a CR as the last byte of the file becomes a blank.
        while (pending) {
            if (byte == '\r') {
                if (!readByte(byte)) {
                    line.append(' ');
                    break;
                }
                if (byte == '\n')
                    break;
                // A CR on its own stands for a blank; the byte after it is
                // handled in the next round.
                line.append(' ');
                continue;
            }
            line.append(byte == '\0' ? ' ' : byte);
            pending = readByte(byte);
        }
        return true;
    });
}

bool WriteStrCode(const QByteArray& bytes, const QString& path)
{
    return Reported(u"basBase_WriteStrCode"_s, false, [&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            raiseFileError(path, file);
        // The length before the append is noted, so a failed write or flush can be cut back off
        // the file.
        const qint64 before = file.size();
        const QByteArray record = bytes + "\r\n";
        if (file.write(record) != record.size() || !file.flush()) {
            const QString why = file.errorString();
            file.resize(before);
            platform::raise(ErrDeviceIO, u"Device I/O error: "_s + path + u": "_s + why);
        }
        return true;
    });
}

void WaitSeconds(double seconds)
{
    // Clamped, since a cast of an out-of-range double is undefined.
    const double ms = std::min(std::floor(seconds * 1000), double(std::numeric_limits<unsigned long>::max()));
    // Anything under one millisecond, such as zero, negative or 0.0009 seconds, returns without
    // sleeping; 0.0015 sleeps 1 ms.
    if (ms >= 1)
        QThread::msleep(static_cast<unsigned long>(ms));
}

QString HexDump(const QString& text, int bytesPerLine)
{
    return Reported(u"HexDump"_s, QString(), [&] { return hexDump(utf16Bytes(text), bytesPerLine); });
}

QString HexDumpA(const QByteArray& bytes, int bytesPerLine)
{
    return Reported(u"HexDumpA"_s, QString(), [&] { return hexDump(bytes, bytesPerLine); });
}

bool BArrayCopy(const QByteArray& source, QByteArray& dest, std::optional<qsizetype> count)
{
    return Reported(u"BArrayCopy"_s, false, [&] {
        const qsizetype n = count.value_or(source.size());
        // The count is checked against both arrays; dest is never resized, so bytes after the
        // copied count keep their old values.
        if (n < 0 || n > source.size() || n > dest.size())
            platform::raise(ErrSubscript, u"Subscript out of range"_s);
        if (n > 0)
            std::memcpy(dest.data(), source.constData(), std::size_t(n));
        return true;
    });
}
