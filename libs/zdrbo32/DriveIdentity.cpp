/*
 * Builds the same identity record from either of two raw drive answers, without any I/O, and
 * judges no field's meaning.
 */
#include "DriveIdentity.h"

#include "OnlineMessages.h"

bool CDriveIdentity::parse(const QByteArray& data, int node, CDriveIdentity* out, QString* error)
{
    // Exactly 8 bytes pass and give an empty name; on failure *out stays untouched.
    if (data.size() < 8) {
        if (error)
            *error =
                COnlineMessages::text(COnlineMessages::ShortIdentity).arg(node).arg(data.size());
        return false;
    }
    // Where char is signed, 0x90 would turn negative without the quint8 cast; bytes 0x01 0x90 must
    // give 400.
    const auto byte = [&](int i) { return int(quint8(data[i])); };
    CDriveIdentity id;
    id.node = node;
    id.kind = byte(0);
    id.running = byte(1) == 0xFF;
    id.modelCode = byte(2) << 8 | byte(3);
    id.modelNumber = byte(4) << 8 | byte(5);
    id.firmwareMajor = byte(6);
    id.firmwareMinor = byte(7);
    // Drives pad the name; a NUL ends it.
    QByteArray name = data.mid(8);
    const int nul = name.indexOf('\0');
    if (nul >= 0)
        name.truncate(nul);
    id.name = QString::fromLatin1(name).trimmed();
    *out = id;
    return true;
}

CDriveIdentity CDriveIdentity::fromRegisters(const quint16* words, int node)
{
    // Running stays false and the name empty, as the words carry neither.
    CDriveIdentity id;
    id.source = Registers;
    id.node = node;
    id.kind = words[0];
    id.modelCode = words[1];
    id.modelNumber = words[2];
    id.firmwareMajor = words[3];
    id.firmwareMinor = words[4];
    return id;
}
