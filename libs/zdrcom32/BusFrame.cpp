/*
 * Turns raw frames into records that can be shown. The factory copies what the caller knows and
 * leaves the rest to describePdu, which reads function, exception code and registers from the PDU.
 * Fields the PDU does not supply keep their defaults.
 */
#include "BusFrame.h"

namespace {

int wordAt(const QByteArray& bytes, int at)
{
    return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

} // namespace

CBusFrame CBusFrame::of(Direction direction, int node, const QByteArray& bytes,
                        const QByteArray& pdu, Status status, qint64 timeMs)
{
    CBusFrame frame;
    frame.timeMs = timeMs;
    frame.direction = direction;
    frame.node = node;
    frame.bytes = bytes;
    frame.status = status;
    // Must follow the direction, which describePdu reads to decide whether the PDU holds
    // registers.
    frame.describePdu(pdu);
    return frame;
}

void CBusFrame::describePdu(const QByteArray& pdu)
{
    if (pdu.isEmpty())
        return;
    const int code = quint8(pdu.at(0));
    function = code & 0x7F;
    if (code & 0x80) {
        exceptionCode = pdu.size() > 1 ? quint8(pdu.at(1)) : 0;
        return;
    }
    // Requests of the register functions: address, then a count (3, 16) or a value (6).
    if (direction == Request && pdu.size() >= 5 &&
        (function == 3 || function == 4 || function == 6 || function == 16)) {
        // The PDU 03 00 10 00 02 gives address 16 and count 2.
        address = wordAt(pdu, 1);
        // The second word of function 6 is the value written, not a count.
        count = function == 6 ? 1 : wordAt(pdu, 3);
    }
}

QString CBusFrame::statusKey(Status status)
{
    switch (status) {
    case Sent:
        return QStringLiteral("sent");
    case Answered:
        return QStringLiteral("answered");
    case TimeOut:
        return QStringLiteral("time-out");
    case CrcError:
        return QStringLiteral("crc-error");
    case BadAnswer:
        return QStringLiteral("bad-answer");
    case Exception:
        return QStringLiteral("exception");
    case LateDropped:
        // Leaves the switch for the return below, which also serves a value outside the enum.
        break;
    }
    return QStringLiteral("late-dropped");
}

QString CBusFrame::directionKey(Direction direction)
{
    return direction == Request ? QStringLiteral("request") : QStringLiteral("answer");
}
