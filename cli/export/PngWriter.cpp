#include "PngWriter.h"

#include <QFile>
#include <QImage>

#include <zlib.h>

namespace {

void appendUint32(QByteArray* bytes, quint32 value)
{
    const char big[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes->append(big, 4);
}

// One chunk: length, type, data, then the CRC of type and data.
void appendChunk(QByteArray* bytes, const char* type, const QByteArray& data)
{
    appendUint32(bytes, quint32(data.size()));
    const qsizetype start = bytes->size();
    bytes->append(type, 4);
    bytes->append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(bytes->constData() + start);
    appendUint32(bytes, quint32(crc32(0, typed, uInt(bytes->size() - start))));
}

// The rows, each after its filter byte 0 (none), deflated at zlib's fastest level.
QByteArray deflatedRows(const QImage& pixels, int rowBytes)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    QByteArray out(qsizetype(deflateBound(&stream, uLong(pixels.height()) * (rowBytes + 1))),
                   Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    Bytef filter = 0;
    bool ok = true;
    for (int y = 0; y < pixels.height() && ok; ++y) {
        stream.next_in = &filter;
        stream.avail_in = 1;
        ok = deflate(&stream, Z_NO_FLUSH) == Z_OK;
        stream.next_in = const_cast<Bytef*>(pixels.constScanLine(y));
        stream.avail_in = uInt(rowBytes);
        ok = ok && deflate(&stream, Z_NO_FLUSH) == Z_OK;
    }
    ok = ok && deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return ok ? out : QByteArray();
}

} // namespace

QByteArray CPngWriter::encode(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int channels = alpha ? 4 : 3;
    const QByteArray rows = deflatedRows(pixels, pixels.width() * channels);
    if (rows.isEmpty())
        return QByteArray();

    QByteArray header;
    appendUint32(&header, quint32(pixels.width()));
    appendUint32(&header, quint32(pixels.height()));
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), deflate, filtering method 0, no interlace.
    header.append(char(8)).append(char(alpha ? 6 : 2)).append(3, char(0));

    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    appendChunk(&bytes, "IHDR", header);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray resolution;
        appendUint32(&resolution, quint32(image.dotsPerMeterX()));
        appendUint32(&resolution, quint32(image.dotsPerMeterY()));
        resolution.append(char(1)); // per metre
        appendChunk(&bytes, "pHYs", resolution);
    }
    appendChunk(&bytes, "IDAT", rows);
    appendChunk(&bytes, "IEND", QByteArray());
    return bytes;
}

bool CPngWriter::write(const QImage& image, const QString& path)
{
    const QByteArray bytes = encode(image);
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}
