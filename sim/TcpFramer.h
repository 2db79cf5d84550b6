#pragma once

#include <QByteArray>
#include <QtGlobal>

// One Modbus TCP request: the MBAP header's transaction and unit ids and the PDU.
struct CMbapRequest
{
    quint16 transaction = 0;
    quint8 unit = 0;
    QByteArray pdu;
};

// Cuts the byte stream of one TCP connection into MBAP frames. A header that cannot be a
// Modbus frame (protocol id not 0, length outside 2 … 254) breaks the stream: TCP has no way
// to find the next frame, so the connection must be closed.
class CTcpFramer
{
public:
    enum Result
    {
        NeedMore,
        Frame,
        Broken
    };

    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    Result next(CMbapRequest* request);
    int pendingBytes() const { return int(m_buffer.size()); }

    // The MBAP frame of an answer to `request`.
    static QByteArray frame(const CMbapRequest& request, const QByteArray& pdu);

private:
    QByteArray m_buffer;
};
