#pragma once

#include <QByteArray>
#include <QString>

// The one way the program's readers take a file in: only a regular file, and only up to
// kMaxBytes. A device, a FIFO, a folder or a file too large is refused at once, before a byte
// is read, so that no reader blocks or fills the memory on what is not one of its files.
class CInputFile
{
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // The whole file in *bytes. False with *error naming the file and the reason (it cannot be
    // opened, it is not a regular file, it is larger than kMaxBytes, reading it failed).
    static bool read(const QString& path, QByteArray* bytes, QString* error);
};
