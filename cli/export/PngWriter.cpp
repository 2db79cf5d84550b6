#include "PngWriter.h"

#include "zdrbo32/OutputFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

QByteArray CPngWriter::encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return write(image, &buffer) ? bytes : QByteArray();
}

bool CPngWriter::write(const QImage& image, QIODevice* device)
{
    if (image.isNull())
        return false;
    QImageWriter writer(device, "png");
    writer.setQuality(kQuality);
    return writer.write(image);
}

bool CPngWriter::write(const QImage& image, const QString& path)
{
    COutputFile file(path);
    QString error;
    return file.open(&error) && write(image, file.device()) && file.commit(&error);
}
