#include "PngWriter.h"

#include "zdrbo32/OutputFile.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Rows a band holds at least: below that a thread costs more than it saves.
constexpr int kLeastBandRows = 64;
constexpr unsigned kMostBands = 4;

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

// A band of rows, each after its filter byte 0 (none), deflated without a header at zlib's
// fastest level; a band that is not the last ends on a byte boundary (a sync flush), so that
// the bands joined in order are one deflate stream.
struct Band
{
    int first = 0;
    int end = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    bool ok = false;
};

// The picture's rows as the PNG stores them: 8-bit RGB or RGBA. An opaque RGB32 picture (what
// the diagram is drawn into) is converted a row at a time by the band that deflates it, where
// QImage would convert the whole picture first, on threads of its pool.
class PngRows
{
public:
    explicit PngRows(const QImage& image)
    {
        m_alpha = image.hasAlphaChannel();
        m_fromRgb32 = image.format() == QImage::Format_RGB32;
        m_pixels = m_fromRgb32 ? image
                               : image.convertToFormat(m_alpha ? QImage::Format_RGBA8888
                                                               : QImage::Format_RGB888);
    }
    bool alpha() const { return m_alpha; }
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    int rowBytes() const { return width() * (m_alpha ? 4 : 3); }
    // Row y, in buffer (rowBytes() long) when it needs converting.
    const uchar* row(int y, uchar* buffer) const
    {
        if (!m_fromRgb32)
            return m_pixels.constScanLine(y);
        const auto* in = reinterpret_cast<const QRgb*>(m_pixels.constScanLine(y));
        uchar* out = buffer;
        for (int x = 0; x < width(); ++x, out += 3) {
            out[0] = uchar(qRed(in[x]));
            out[1] = uchar(qGreen(in[x]));
            out[2] = uchar(qBlue(in[x]));
        }
        return buffer;
    }

private:
    QImage m_pixels;
    bool m_alpha = false;
    bool m_fromRgb32 = false;
};

void deflateBand(const PngRows& rows, Band* band)
{
    const int rowBytes = rows.rowBytes();
    std::vector<uchar> buffer(static_cast<size_t>(rowBytes));
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return;
    const uLong raw = uLong(band->end - band->first) * uLong(rowBytes + 1);
    // The bound covers the data; a sync flush adds an empty block of five bytes.
    band->deflated.resize(qsizetype(deflateBound(&stream, raw) + 16));
    stream.next_out = reinterpret_cast<Bytef*>(band->deflated.data());
    stream.avail_out = uInt(band->deflated.size());
    Bytef filter = 0;
    bool ok = true;
    for (int y = band->first; y < band->end && ok; ++y) {
        const uchar* row = rows.row(y, buffer.data());
        band->adler = adler32(adler32(band->adler, &filter, 1), row, uInt(rowBytes));
        stream.next_in = &filter;
        stream.avail_in = 1;
        ok = deflate(&stream, Z_NO_FLUSH) == Z_OK;
        stream.next_in = const_cast<Bytef*>(row);
        stream.avail_in = uInt(rowBytes);
        // All of the row is taken in (the output has room for the whole band), so that its
        // buffer can hold the next one.
        ok = ok && deflate(&stream, Z_NO_FLUSH) == Z_OK && stream.avail_in == 0;
    }
    if (band->last)
        ok = ok && deflate(&stream, Z_FINISH) == Z_STREAM_END;
    else
        ok = ok && deflate(&stream, Z_SYNC_FLUSH) == Z_OK && stream.avail_out > 0;
    band->deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    band->ok = ok;
}

// The zlib stream of the rows: its header, the bands deflated side by side, the Adler-32 of
// all rows. A diagram's picture is millions of bytes, and one core deflates it in about the
// time the rest of the export takes.
QByteArray deflatedRows(const PngRows& pixels)
{
    const int rowBytes = pixels.rowBytes();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int count = int(std::clamp(unsigned(pixels.height() / kLeastBandRows), 1u,
                                     std::min(cores, kMostBands)));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[size_t(i)].first = pixels.height() * i / count;
        bands[size_t(i)].end = pixels.height() * (i + 1) / count;
        bands[size_t(i)].last = i == count - 1;
    }
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < bands.size(); ++i)
        helpers.emplace_back(deflateBand, std::cref(pixels), &bands[i]);
    deflateBand(pixels, &bands.front());
    for (std::thread& helper : helpers)
        helper.join();

    // 0x78 0x01: deflate with a 32 KB window, fastest; a multiple of 31 as the format asks.
    QByteArray out("\x78\x01", 2);
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok)
            return QByteArray();
        out.append(band.deflated);
        const auto length = z_off_t(band.end - band.first) * (rowBytes + 1);
        adler = adler32_combine(adler, band.adler, length);
    }
    appendUint32(&out, quint32(adler));
    return out;
}

} // namespace

QByteArray CPngWriter::encode(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    const PngRows pixels(image);
    const bool alpha = pixels.alpha();
    const QByteArray rows = deflatedRows(pixels);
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

bool CPngWriter::write(const QImage& image, QIODevice* device)
{
    const QByteArray bytes = encode(image);
    return !bytes.isEmpty() && device->write(bytes) == bytes.size();
}

bool CPngWriter::write(const QImage& image, const QString& path)
{
    COutputFile file(path);
    QString error;
    return file.open(&error) && write(image, file.device()) && file.commit(&error);
}
