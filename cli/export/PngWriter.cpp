#include "PngWriter.h"

#include "zdrbo32/OutputFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

QByteArray CPngWriter::encode(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kQuality);
    return writer.write(image) ? bytes : QByteArray();
}

bool CPngWriter::write(const QImage& image, QIODevice* device)
{
    // Encoded in memory first: the PNG library leaks its row buffer when a write to the file
    // fails under it (a full disk), and the file's own write then names the reason.
    const QByteArray bytes = encode(image);
    return !bytes.isEmpty() && device->write(bytes) == bytes.size();
}

bool CPngWriter::write(const QImage& image, const QString& path)
{
    COutputFile file(path);
    QString error;
    return file.open(&error) && write(image, file.device()) && file.commit(&error);
}
