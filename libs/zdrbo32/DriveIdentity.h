#pragma once

#include <QByteArray>
#include <QString>

// What a drive tells about itself in its answer to "report server id" (function 0x11): the
// data bytes after the byte count are [drive kind][run indicator 0x00/0xFF][model code hi][lo]
// [model number hi][lo][firmware major][firmware minor][name as ASCII, the rest].
struct CDriveIdentity
{
    int node = 0;
    int kind = 0; // 2 = DC drive
    bool running = false;
    int modelCode = 0;
    int modelNumber = 0;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    QString name;

    QString firmware() const
    {
        return QStringLiteral("%1.%2").arg(firmwareMajor).arg(firmwareMinor);
    }

    // False with a text in *error when the answer is too short to hold the fixed fields.
    static bool parse(const QByteArray& data, int node, CDriveIdentity* out, QString* error);
};
