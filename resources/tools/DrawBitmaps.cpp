// Draws the bitmaps and icons of the language bundles as PNG files.
//
//   quillon-drawbitmaps OUTPUT_DIR [DESKTOP_ICON_DIR]
//
// writes OUTPUT_DIR/bitmaps/NNN.png and OUTPUT_DIR/icons/NNN-SS.png, and, when given, the
// desktop's icons of the program and of its files, DESKTOP_ICON_DIR/quillon-SS.png and
// DESKTOP_ICON_DIR/application-x-quillon-ap-SS.png, at the icon theme's sizes, and both as
// scalable pictures (quillon.svg, application-x-quillon-ap.svg). The pictures hold no text,
// so both bundles share them. Each bitmap is drawn at the pixel size of the control that
// shows it (dialog units mapped to pixels), because the controls stretch their picture.
// Run it by hand after changing a picture and commit the PNGs; the build only packs them.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include "resources/BundlePictures.h"

#include <cstdio>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kMagenta(255, 0, 255);

// Bitmap id drawn at its natural size.
QImage bundleBitmap(int id)
{
    const QSize size = bundlepictures::naturalSize(id);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    bundlepictures::paint(painter, id, QRectF(QPointF(0, 0), size));
    return image;
}

// Application icon: a function block with one input and one output wire, on a square of the
// size (in the painter's units).
void paintApplicationIcon(QPainter& painter, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    painter.setPen(QPen(kBlue, 2 * s));
    painter.drawLine(QPointF(1 * s, 16 * s), QPointF(9 * s, 16 * s));
    painter.drawLine(QPointF(23 * s, 16 * s), QPointF(31 * s, 16 * s));
    painter.setBrush(kWhite);
    painter.drawRect(QRectF(9 * s, 5 * s, 14 * s, 22 * s));
    painter.drawLine(QPointF(9 * s, 11 * s), QPointF(23 * s, 11 * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMagenta);
    painter.drawEllipse(QPointF(3 * s, 16 * s), 2.5 * s, 2.5 * s);
    painter.drawEllipse(QPointF(29 * s, 16 * s), 2.5 * s, 2.5 * s);
}

// Document icon: a page with a folded corner showing two small wired blocks.
void paintDocumentIcon(QPainter& painter, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    QPainterPath page;
    page.moveTo(5 * s, 1 * s);
    page.lineTo(20 * s, 1 * s);
    page.lineTo(27 * s, 8 * s);
    page.lineTo(27 * s, 31 * s);
    page.lineTo(5 * s, 31 * s);
    page.closeSubpath();
    painter.setPen(QPen(kBlack, qMax(1.0, s)));
    painter.setBrush(kWhite);
    painter.drawPath(page);
    painter.drawLine(QPointF(20 * s, 1 * s), QPointF(20 * s, 8 * s));
    painter.drawLine(QPointF(20 * s, 8 * s), QPointF(27 * s, 8 * s));
    painter.setPen(QPen(kBlue, 1.5 * s));
    painter.drawRect(QRectF(8 * s, 12 * s, 7 * s, 10 * s));
    painter.drawRect(QRectF(17 * s, 18 * s, 7 * s, 10 * s));
    painter.drawLine(QPointF(15 * s, 17 * s), QPointF(17 * s, 23 * s));
}

using IconPainter = void (*)(QPainter&, qreal);

QImage iconImage(IconPainter paint, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, size);
    return image;
}

QImage applicationIcon(int size)
{
    return iconImage(paintApplicationIcon, size);
}

QImage documentIcon(int size)
{
    return iconImage(paintDocumentIcon, size);
}

// The same drawing as a scalable picture: lines, rectangles and circles, 32 units square.
bool saveSvg(IconPainter paint, const QString& path, const QString& title)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRectF(0, 0, 32, 32));
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    paint(painter, 32);
    return painter.end();
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: quillon-drawbitmaps OUTPUT_DIR [DESKTOP_ICON_DIR]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("bitmaps") || !out.mkpath("icons")) {
        std::fprintf(stderr, "cannot create the folders below %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (int id : {143, 147, 148, 149, 150, 151, 152, 153, 154, 155, 157, 158})
        ok = save(bundleBitmap(id), out.filePath(QString("bitmaps/%1.png").arg(id))) && ok;
    for (int size : {16, 32}) {
        const QString name = QStringLiteral("icons/%1-%2.png");
        ok = save(applicationIcon(size), out.filePath(name.arg(128).arg(size))) && ok;
        ok = save(documentIcon(size), out.filePath(name.arg(129).arg(size))) && ok;
    }
    if (argc == 3) {
        const QDir desktop(QString::fromLocal8Bit(argv[2]));
        if (!desktop.mkpath(".")) {
            std::fprintf(stderr, "cannot create %s\n", argv[2]);
            return 1;
        }
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
            const QString suffix = QStringLiteral("-%1.png").arg(size);
            ok = save(applicationIcon(size), desktop.filePath("quillon" + suffix)) && ok;
            ok = save(documentIcon(size), desktop.filePath("application-x-quillon-ap" + suffix)) &&
                 ok;
        }
        ok = saveSvg(paintApplicationIcon, desktop.filePath("quillon.svg"), "Quillon") && ok;
        ok = saveSvg(paintDocumentIcon, desktop.filePath("application-x-quillon-ap.svg"),
                     "Quillon AP program") &&
             ok;
    }
    return ok ? 0 : 1;
}
