/*
 * Maps DOS port names to Linux device paths and checks whether such a device can be opened.
 * portDevice only builds the path from the name, and deviceOpens tests that path without keeping
 * the device open.
 */
#include "platform/SerialPorts.h"

#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

QString portDevice(const QString& portName)
{
    static const QRegularExpression pattern(
        u"^(COM|LPT)([1-9][0-9]{0,2}):?$"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(portName);
    if (!match.hasMatch())
        return {};
    // The device number is one less than the port's, so COM1 gives /dev/ttyS0 and lpt12: gives
    // /dev/lp11.
    const int index = match.captured(2).toInt() - 1;
    return (match.captured(1).compare(u"COM"_s, Qt::CaseInsensitive) == 0 ? u"/dev/ttyS"_s : u"/dev/lp"_s)
        + QString::number(index);
}

bool deviceOpens(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    for (const int access : {O_RDWR, O_WRONLY}) {
        const int fd = ::open(name.constData(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

} // namespace platform
