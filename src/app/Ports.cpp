/*
 * Checks and configures serial and parallel ports by their DOS names, mapping each name to a
 * device with platform::portDevice.
 */
#include "app/Ports.h"

#include "app/ErrorReport.h"
#include "app/Shell.h"
#include "platform/Interaction.h"
#include "platform/SerialPorts.h"

using namespace Qt::StringLiterals;

bool PortReady(const QString& deviceName)
{
    // The prefix is upper-cased, so com1 and Lpt2 both pass; the rest of the name is not checked
    // here.
    const QString prefix = deviceName.left(3).toUpper();
    if (prefix != u"COM"_s && prefix != u"LPT"_s)
        return false;
    return platform::deviceOpens(platform::portDevice(deviceName));
}

bool ResetComPort(const QString& portName)
{
    static const QStringList accepted {u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s};
    if (!accepted.contains(portName)) {
        platform::msgBox(u"只能重設COM1-COM4通訊埠"_s, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    }
    // What MODE port: BAUD=9600 DATA=8 PARITY=N STOP=1 sets.
    const QString command = u"stty -F "_s + platform::portDevice(portName) + u" 9600 cs8 -parenb -cstopb"_s;
    // Only exit code 0 counts as success. A failed start gives a negative code and is logged the
    // same way as a failed stty.
    if (ShellAndWait(command) == 0)
        return true;
    WriteLog(u"重設COM通訊埠失敗"_s);
    return false;
}
