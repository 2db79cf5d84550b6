#pragma once

#include "DriveIdentity.h"

#include <QString>

class CBusSettings;
class CModbusPort;

// The bus scan: nodes FirstNode … LastNode are asked in turn with "report server id", each
// with the port's time-out and retries; the first node that answers is the drive found.
class CBusScan
{
public:
    // False with a text in *error when the range is no range, when no node answered ("No
    // drive answered on DEVICE (nodes A … B)") or when the answer cannot be an identification.
    // A node that answers with a Modbus exception is a device but no drive, and the scan goes on.
    static bool scan(CModbusPort& port, const CBusSettings& settings, CDriveIdentity* found,
                     QString* error);
};
