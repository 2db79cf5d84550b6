#pragma once

#include <QByteArray>
#include <QString>

// What a drive tells about itself in its answer to "report server id" (function 0x11): the
// data bytes after the byte count are [drive kind][run indicator 0x00/0xFF][model code hi][lo]
// [model number hi][lo][firmware major][firmware minor][name as ASCII, the rest].
struct CDriveIdentity
{
    // Where the identification came from: the answer to report server id, or, from a device
    // that refuses that function, its identification registers 90.01 … 90.05.
    enum Source
    {
        ServerId,
        Registers
    };
    // The identification registers read as one range: drive kind, model code, model number,
    // firmware major and minor.
    static constexpr int kFirstRegister = 9001;
    static constexpr int kRegisterCount = 5;

    Source source = ServerId;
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
    // From the identification registers (kRegisterCount words); the name is not among them.
    static CDriveIdentity fromRegisters(const quint16* words, int node);
};
