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

#include <cstdio>
#include <functional>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 200, 0);
const QColor kMagenta(255, 0, 255);

QImage blank(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A disc that fills the image with a white cross through its centre. The bars are whole pixels
// and centred exactly (two pixels thick across an even size), so the cross stays sharp even
// at the pin's 8 x 7 pixels.
QImage crossedDisc(int width, int height, const QColor& disc)
{
    QImage image = blank(width, height, kWhite);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, width, height));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int thickness = qMax(1, width / 8);
    const int across = thickness + (width - thickness) % 2; // vertical bar
    const int along = thickness + (height - thickness) % 2; // horizontal bar
    const int insetX = qMax(1, width / 5);
    const int insetY = qMax(1, height / 5);
    painter.fillRect(insetX, (height - along) / 2, width - 2 * insetX, along, kWhite);
    painter.fillRect((width - across) / 2, insetY, across, height - 2 * insetY, kWhite);
    return image;
}

// A block body: a two-pixel frame with a divider under the heading and one under the type
// name (the labels of layout template 145 sit between them).
QImage blockBody(const QColor& frame, const QColor& field)
{
    const int width = 53;  // 35 dialog units
    const int height = 88; // 54 dialog units
    QImage image = blank(width, height, field);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame);
    painter.drawRect(0, 0, width, 2);
    painter.drawRect(0, height - 2, width, 2);
    painter.drawRect(0, 0, 2, height);
    painter.drawRect(width - 2, 0, 2, height);
    painter.drawRect(0, 14, width, 1);
    painter.drawRect(0, 36, width, 1);
    return image;
}

// The error picture: a red disc with a white diagonal cross.
QImage errorPicture()
{
    const int size = 30;
    QImage image = blank(size, size, kWhite);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setPen(QPen(kWhite, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(9, 9), QPointF(21, 21));
    painter.drawLine(QPointF(21, 9), QPointF(9, 21));
    return image;
}

QImage redCross()
{
    QImage image = blank(8, 7, kWhite);
    QPainter painter(&image);
    painter.setPen(QPen(kRed, 1));
    painter.drawLine(1, 1, 6, 5);
    painter.drawLine(6, 1, 1, 5);
    painter.drawLine(2, 1, 7, 5);
    painter.drawLine(7, 1, 2, 5);
    return image;
}

// The connected pin with a black stem below it: the output pin of a used output.
QImage pinWithStem()
{
    QImage image = blank(8, 12, kWhite);
    QPainter painter(&image);
    painter.drawImage(0, 0, crossedDisc(8, 7, kMagenta));
    painter.fillRect(3, 7, 2, 5, kBlack);
    return image;
}

QImage framedField(bool withRule)
{
    QImage image = blank(149, 16, kWhite);
    QPainter painter(&image);
    painter.setPen(kBlack);
    painter.drawRect(0, 0, 148, 15);
    if (withRule)
        painter.drawLine(109, 0, 109, 15);
    return image;
}

// The blank header form, 785 x 83 pixels: four equal columns and the rules between the
// field rows.
QImage headerForm()
{
    QImage image = blank(785, 83, kWhite);
    QPainter painter(&image);
    painter.setPen(kBlack);
    painter.drawRect(0, 0, 784, 82);
    for (int x : {196, 392, 588})
        painter.drawLine(x, 0, x, 82);
    painter.drawLine(0, 16, 392, 16);   // columns 1 and 2
    painter.drawLine(0, 48, 196, 48);   // column 1
    painter.drawLine(392, 48, 784, 48); // columns 3 and 4
    painter.drawLine(0, 66, 196, 66);   // column 1
    QPen dashed(kBlack);
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    painter.drawLine(1, 32, 783, 32);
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
    const std::pair<int, std::function<QImage()>> bitmaps[] = {
        {143, [] { return errorPicture(); }},
        {147, [] { return crossedDisc(8, 7, kMagenta); }},
        {148, [] { return blank(32, 2, kBlue); }},
        {149, [] { return blockBody(kBlue, kWhite); }},
        {150, [] { return redCross(); }},
        {151, [] { return blockBody(kRed, kWhite); }},
        {152, [] { return blockBody(kRed, kBlack); }},
        {153, [] { return blockBody(kYellow, kWhite); }},
        {154, [] { return framedField(false); }},
        {155, [] { return framedField(true); }},
        {157, [] { return headerForm(); }},
        {158, [] { return pinWithStem(); }},
    };
    bool ok = true;
    for (const auto& [id, draw] : bitmaps)
        ok = save(draw(), out.filePath(QString("bitmaps/%1.png").arg(id))) && ok;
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
