#pragma once

#include <QString>

namespace platform {

// The device of a DOS port name: COMn is /dev/ttyS(n-1), LPTn /dev/lp(n-1),
// letter case ignored, one trailing ":" allowed; "" for any other name.
QString portDevice(const QString& portName);

// True when the device opens for reading and writing (or, like most
// printers, for writing only); it is closed again at once. Never creates a
// file and never waits for a modem line.
bool deviceOpens(const QString& path);

} // namespace platform
