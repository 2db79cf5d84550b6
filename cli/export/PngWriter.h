#pragma once

#include <QByteArray>

class QIODevice;
class QImage;
class QString;

// Writes a picture as a PNG file with Qt's image writer at zlib's fastest level: a diagram's
// plain areas deflate to about the size of the default level's output in less than half its
// time. The pixels are the picture's (8-bit RGB, RGBA when it has an alpha channel, a colour
// table or grey as it has them).
class CPngWriter
{
public:
    // Qt's quality for PNG: 80 is zlib's level 1.
    static constexpr int kQuality = 80;

    // The file's bytes; empty for a null picture.
    static QByteArray encode(const QImage& image);
    // Writes the file's bytes to device (encoded in memory first, then written in one piece);
    // false when the picture is null or the write failed.
    static bool write(const QImage& image, QIODevice* device);
    // Writes the file through COutputFile; false when it cannot be encoded or written.
    static bool write(const QImage& image, const QString& path);
};
