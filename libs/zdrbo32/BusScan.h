#pragma once

#include "DriveIdentity.h"

#include <QString>

#include <functional>

class CBusSettings;
class CModbusPort;

// What a scan tells and asks on its way (any thread; either may be empty): atNode before each
// node is asked (the node, its position 1 … count among the nodes of the range), cancelled
// before each node (true ends the scan with the text CBusScan::cancelledText()).
struct CScanWatch
{
    std::function<void(int node, int position, int count)> atNode;
    std::function<bool()> cancelled;
};

// The bus scan: nodes FirstNode … LastNode are asked in turn with "report server id", each
// with the port's time-out and retries; the first node that answers is the drive found.
class CBusScan
{
public:
    static QString cancelledText();

    // False with a text in *error when the range is no range, when no node answered ("No
    // drive answered on DEVICE (nodes A … B)") or when the answer cannot be an identification.
    // A node that answers with a Modbus exception is a device but no drive, and the scan goes on.
    static bool scan(CModbusPort& port, const CBusSettings& settings, CDriveIdentity* found,
                     QString* error, const CScanWatch* watch = nullptr);
};
