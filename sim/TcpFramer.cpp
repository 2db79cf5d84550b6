/*
 * Collects received bytes until a whole frame is there, hands out one request per call of next,
 * and puts the same header in front of an answer.
 */
#include "TcpFramer.h"

namespace {
// The casts keep bytes from 0x80 up from turning negative where char is signed.
int wordAt(const QByteArray& bytes, int i)
{
    return (static_cast<quint8>(bytes[i]) << 8) | static_cast<quint8>(bytes[i + 1]);
}
} // namespace

CTcpFramer::Result CTcpFramer::next(CMbapRequest* request)
{
    if (m_buffer.size() < 7)
        return NeedMore;
    const int protocol = wordAt(m_buffer, 2);
    const int length = wordAt(m_buffer, 4); // unit id and PDU
    if (protocol != 0 || length < 2 || length > 254)
        return Broken;
    // The length leaves out the six bytes before the unit id: length 6 means 12 bytes in all and a
    // PDU of 5.
    if (m_buffer.size() < 6 + length)
        return NeedMore;
    request->transaction = static_cast<quint16>(wordAt(m_buffer, 0));
    request->unit = static_cast<quint8>(m_buffer[6]);
    request->pdu = m_buffer.mid(7, length - 1);
    m_buffer.remove(0, 6 + length);
    return Frame;
}

QByteArray CTcpFramer::frame(const CMbapRequest& request, const QByteArray& pdu)
{
    QByteArray bytes;
    const int length = int(pdu.size()) + 1;
    bytes.append(char(request.transaction >> 8));
    bytes.append(char(request.transaction & 0xFF));
    bytes.append(char(0));
    bytes.append(char(0));
    bytes.append(char(length >> 8));
    bytes.append(char(length & 0xFF));
    bytes.append(char(request.unit));
    bytes.append(pdu);
    return bytes;
}
