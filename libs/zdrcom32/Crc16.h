#pragma once

#include <QByteArray>
#include <QtGlobal>

// The CRC-16 of Modbus RTU (polynomial 0xA001 reflected, start 0xFFFF); sent low byte first.
class CCrc16
{
public:
    static quint16 of(const char* data, int size);
    static quint16 of(const QByteArray& data) { return of(data.constData(), int(data.size())); }
    // `frame` with its CRC appended.
    static QByteArray append(const QByteArray& frame);
    // Whether the last two bytes of `frame` are the CRC of the bytes before them.
    static bool check(const char* frame, int size);
};
