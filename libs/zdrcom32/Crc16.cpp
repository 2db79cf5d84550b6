/*
 * Computes the checksum bit by bit, without a table; append and check both use it, so they agree
 * on value and byte order.
 */
#include "Crc16.h"

quint16 CCrc16::of(const char* data, int size)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= static_cast<quint8>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

QByteArray CCrc16::append(const QByteArray& frame)
{
    const quint16 crc = of(frame);
    QByteArray result = frame;
    result.append(char(crc & 0xFF));
    result.append(char(crc >> 8));
    return result;
}

bool CCrc16::check(const char* frame, int size)
{
    // Two CRC bytes need at least one byte before them.
    if (size < 3)
        return false;
    const quint16 crc = of(frame, size - 2);
    return static_cast<quint8>(frame[size - 2]) == (crc & 0xFF) &&
           static_cast<quint8>(frame[size - 1]) == (crc >> 8);
}
