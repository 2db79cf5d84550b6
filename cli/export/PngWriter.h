#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QImage;

// Writes a picture as a PNG file quickly: 8-bit RGB (RGBA when the picture has an alpha
// channel), rows unfiltered, zlib's fastest level, bands of rows deflated side by side on up to
// four cores, with the picture's resolution (pHYs). For a diagram of plain areas this is about
// the size of Qt's own PNG output in a tenth of the time, since Qt leaves libpng to try every
// row filter on every row. The pixels are the picture's.
class CPngWriter
{
public:
    // The file's bytes; empty for a null picture.
    static QByteArray encode(const QImage& image);
    // Writes the file's bytes to device; false when they cannot be encoded or written.
    static bool write(const QImage& image, QIODevice* device);
    // Writes the file through COutputFile; false when it cannot be encoded or written.
    static bool write(const QImage& image, const QString& path);
};
