#pragma once

#include <QByteArray>

class CSimulatedDrive;

// The Modbus application layer of the simulated drive: turns a request PDU into the answer
// PDU (functions 3, 6, 16 and 0x11; every other function gets exception 1).
class CModbusResponder
{
public:
    // The drive must outlive the responder.
    explicit CModbusResponder(CSimulatedDrive* drive) : m_drive(drive) {}

    QByteArray respond(const QByteArray& pdu);

    static QByteArray exception(int function, int code);

private:
    QByteArray answerTo(const QByteArray& pdu);
    CSimulatedDrive* m_drive;

    QByteArray readHolding(const QByteArray& pdu);
    QByteArray writeSingle(const QByteArray& pdu);
    QByteArray writeMultiple(const QByteArray& pdu);
    QByteArray reportServerId(const QByteArray& pdu);
};
