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
// with the port's time-out and retries; the first node that identifies itself is the drive
// found. A device that refuses report server id (with an exception) is asked for its
// identification registers 90.01 … 90.05 instead. A node whose answer comes only after its
// time-out, while a later node is asked or at the end, is asked again.
class CBusScan
{
public:
    static QString cancelledText();

    // False with a text in *error when the range is no range for the link (1 … 247 on a
    // serial line, 0 … 255 over TCP), when no node answered ("No drive answered on DEVICE
    // (nodes A … B)"), when devices answered but none identified itself (what each answered),
    // when a drive's answers cannot be used, or when the answer cannot be an identification.
    static bool scan(CModbusPort& port, const CBusSettings& settings, CDriveIdentity* found,
                     QString* error, const CScanWatch* watch = nullptr);
};
