#pragma once

#include <QString>

// The texts of the parameter library's online half, in English and German, in the parameter
// library's language (CTarget::SetResourceHandle, which sets the bus library's as well).
class COnlineMessages
{
public:
    enum Text
    {
        NoDriveAnswered, // %1 device, %2 first node, %3 last node
        UnusableAnswers, // %1 node, %2 device, %3 the bus library's reason
        BadNodeRange,    // %1 first node, %2 last node, %3 … %4 the nodes the link can address
        ShortIdentity,   // %1 node, %2 bytes
        UnknownFamily,   // %1 node, %2 model code, %3 name
        NoDatabase,      // %1 family
        NoScan,
        ParameterError, // %1 register text (84.05), %2 reason
        NotTaken,       // %1 register text, %2 value written, %3 value read back
        NoStatusWord,
        NoSettings,
        DriveTitle, // %1 drive name, %2 node
        NoDriveFound, // %1 device, %2 first node, %3 last node, %4 what the devices answered
        RefusedIdentification, // %1 node, %2 answer to report server id, %3 to reading 90.01
        RefusedIdentificationAlike, // %1 node, %2 the answer to both
        RefusedServerId, // %1 node, %2 answer to report server id, %3 what reading 90.01 gave
        IdentifiedByRegisters,
        IdentifiedByServerId,
        TextCount
    };

    static QString text(Text id);
    // A register number as its text "group.index" (8405 → "84.05").
    static QString registerText(int registerNumber);
};
