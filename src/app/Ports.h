#pragma once

#include <QString>

// Serial and parallel ports by their DOS names (see platform/SerialPorts).

// For a name beginning with "LPT" or "COM" (any case): true when its device
// opens for byte access. Any other name: false. Never reports.
bool PortReady(const QString& deviceName);

// Sets "COM1" to "COM4" (exactly so written) to 9600 baud, 8 data bits, no
// parity, 1 stop bit with stty. Any other name: a warning box and false. A
// failed stty is written to the text log and gives false.
bool ResetComPort(const QString& portName);
