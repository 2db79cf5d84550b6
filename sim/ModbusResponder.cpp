/*
 * Answers one request PDU at a time: respond() gives nothing back for an empty one, passes the
 * rest through answerTo() to the handler of its function code and logs the outcome. Each handler
 * checks the PDU's length and counts before it touches the drive, so a malformed request changes
 * nothing there. The drive's result code then decides between a normal answer and exception().
 */
#include "ModbusResponder.h"

#include "ModbusException.h"
#include "SimulatedDrive.h"
#include "zdrcom32/Logging.h"

#include <QVector>

namespace {
// 125 registers make 250 data bytes, so the byte count of a read answer still fits its single
// byte.
constexpr int kMostRead = 125;
constexpr int kMostWritten = 123;

// High byte first: 0x01 0xF4 gives 500. Without the casts a char of 0x80 or more could count as
// negative and spoil the word. The caller makes sure that i + 1 lies inside the array.
int wordAt(const QByteArray& bytes, int i)
{
    return (static_cast<quint8>(bytes[i]) << 8) | static_cast<quint8>(bytes[i + 1]);
}

void appendWord(QByteArray* bytes, int word)
{
    bytes->append(char((word >> 8) & 0xFF));
    bytes->append(char(word & 0xFF));
}
} // namespace

// Function 0x03 with code 2 becomes the two bytes 0x83 0x02; respond() tells a refusal by that
// high bit.
QByteArray CModbusResponder::exception(int function, int code)
{
    QByteArray answer;
    answer.append(char((function | 0x80) & 0xFF));
    answer.append(char(code));
    return answer;
}

QByteArray CModbusResponder::respond(const QByteArray& pdu)
{
    if (pdu.isEmpty())
        return QByteArray();
    const QByteArray answer = answerTo(pdu);
    if (!answer.isEmpty() && (quint8(answer.at(0)) & 0x80))
        qCDebug(logSim).noquote() << QuillonLogging::describeRequest(pdu) << "refused, exception"
                                  << (answer.size() > 1 ? int(quint8(answer.at(1))) : 0);
    else
        qCDebug(logSim).noquote() << QuillonLogging::describeRequest(pdu) << "answered";
    return answer;
}

QByteArray CModbusResponder::answerTo(const QByteArray& pdu)
{
    switch (static_cast<quint8>(pdu[0])) {
    case 0x03:
        return readHolding(pdu);
    case 0x06:
        return writeSingle(pdu);
    case 0x10:
        return writeMultiple(pdu);
    case 0x11:
        return reportServerId(pdu);
    default:
        return exception(static_cast<quint8>(pdu[0]), CModbusException::IllegalFunction);
    }
}

QByteArray CModbusResponder::readHolding(const QByteArray& pdu)
{
    if (pdu.size() != 5)
        return exception(0x03, CModbusException::IllegalValue);
    const int first = wordAt(pdu, 1);
    const int count = wordAt(pdu, 3);
    if (count < 1 || count > kMostRead)
        return exception(0x03, CModbusException::IllegalValue);
    QVector<quint16> values;
    const int result = m_drive->read(first, count, &values);
    if (result != CModbusException::None)
        return exception(0x03, result);
    QByteArray answer;
    answer.append(char(0x03));
    answer.append(char(2 * count));
    for (quint16 value : values)
        appendWord(&answer, value);
    return answer;
}

QByteArray CModbusResponder::writeSingle(const QByteArray& pdu)
{
    if (pdu.size() != 5)
        return exception(0x06, CModbusException::IllegalValue);
    const int result = m_drive->write(wordAt(pdu, 1), {quint16(wordAt(pdu, 3))});
    return result == CModbusException::None ? pdu : exception(0x06, result);
}

QByteArray CModbusResponder::writeMultiple(const QByteArray& pdu)
{
    if (pdu.size() < 6)
        return exception(0x10, CModbusException::IllegalValue);
    const int first = wordAt(pdu, 1);
    const int count = wordAt(pdu, 3);
    const int bytes = static_cast<quint8>(pdu[5]);
    // Every test must pass before the loop below may read the values: two registers need a byte
    // count of 4 and a PDU of 6 + 4 = 10 bytes.
    if (count < 1 || count > kMostWritten || bytes != 2 * count || pdu.size() != 6 + bytes)
        return exception(0x10, CModbusException::IllegalValue);
    QVector<quint16> values;
    for (int i = 0; i < count; ++i)
        values.append(quint16(wordAt(pdu, 6 + 2 * i)));
    const int result = m_drive->write(first, values);
    // Success is confirmed with function, first register and count alone, which are the request's
    // first five bytes.
    return result == CModbusException::None ? pdu.left(5) : exception(0x10, result);
}

QByteArray CModbusResponder::reportServerId(const QByteArray& pdu)
{
    if (pdu.size() != 1)
        return exception(0x11, CModbusException::IllegalValue);
    const QByteArray data = m_drive->identification();
    QByteArray answer;
    answer.append(char(0x11));
    answer.append(char(data.size()));
    answer.append(data);
    return answer;
}
