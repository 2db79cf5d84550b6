#pragma once

#include <QString>

// The outcome of a failed bus transaction, as a value. The text is complete and in the
// library's language; callers put the parameter in front of it.
struct CBusError
{
    enum Kind
    {
        None,
        NoAnswer,   // time-out or broken link: after all retries
        Corrupted,  // answers came but failed their checks (CRC, length): after all retries
        TooLate,    // answers came, but only those of earlier requests: the drive answers late
        Exception,  // the drive answered with a Modbus exception (exceptionCode 1 … 255)
        PortClosed, // no port, or the port was closed while the caller held it
        BadRequest  // the caller asked for something no drive could answer (count 0, > 125 …)
    };

    Kind kind = None;
    int exceptionCode = 0;
    QString text;
    // A node whose answer to an earlier request came late while this transaction waited (its
    // own node for TooLate, possibly another one for NoAnswer); -1 when none came (0 is a TCP
    // unit id).
    int lateNode = -1;

    // No answer that could be used came, for whichever reason: the link is of no use now.
    bool isNoAnswer() const { return kind == NoAnswer || kind == Corrupted || kind == TooLate; }
};
