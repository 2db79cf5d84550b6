#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One frame on the bus as a port or the simulated drive saw it: a request (with what became
// of it) or an answer. The bytes are the frame as it went on the wire for RTU (address, PDU,
// CRC); over TCP the unit id and the PDU (the MBAP header is the transport's).
struct CBusFrame
{
    enum Direction
    {
        Request,
        Answer
    };
    enum Status
    {
        Sent,       // a request whose outcome is told by the rows after it (the server's side)
        Answered,   // a request answered, or its answer
        TimeOut,    // a request no answer came for within the time-out
        CrcError,   // an RTU answer that failed its CRC, or the request it was for
        BadAnswer,  // an answer that did not fit its request, or the request it was for
        Exception,  // an exception answer, or the request it was for
        LateDropped // an answer of an earlier request that came too late and was dropped
    };

    qint64 timeMs = 0; // milliseconds since the epoch (UTC)
    Direction direction = Request;
    int node = 0;
    int function = 0;      // without the exception bit
    int address = -1;      // first register; -1 when the function has none
    int count = 0;         // registers
    int exceptionCode = 0; // for Status Exception
    QByteArray bytes;
    Status status = Sent;
    double responseMs = -1; // answers: the time since the request was sent; else -1

    // A frame of these bytes whose PDU (function code and data) is pdu, its registers and
    // exception code read from the PDU.
    static CBusFrame of(Direction direction, int node, const QByteArray& bytes,
                        const QByteArray& pdu, Status status, qint64 timeMs);

    // Fills function, address and count from a PDU (function code and data): a request's
    // registers, or an answer's function and exception code.
    void describePdu(const QByteArray& pdu);
    // The status as the CSV and the monitor's list name it: "answered", "time-out",
    // "crc-error", "bad-answer", "exception", "late-dropped", "sent".
    static QString statusKey(Status status);
    static QString directionKey(Direction direction); // "request", "answer"
};

// What wants the frames of a port: called on whatever thread does the transaction, after it
// (or, for a late answer, when it is dropped); it must be quick and must not call the port.
class CBusFrameSink
{
public:
    virtual ~CBusFrameSink() = default;
    virtual void frame(const CBusFrame& frame) = 0;
};
