// Renders a dialog or layout template of a bundle to a PNG, for reviewing a layout without the
// program: pictures stretched to their controls, the texts, the frames of the other controls,
// and custom controls as dashed boxes named by their class. Texts of the form and the layouts
// are in Arial 12 pixels, as their labels show them; dialogs use their template's font.
//
//   quillon-previewtemplate BUNDLE.rcc TEMPLATE_ID OUTPUT.png [SCALE]
//
// Runs with the offscreen platform when no display is set.

#include "resources/DialogUnits.h"
#include "resources/ResourceLibrary.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

int alignmentOf(const DialogControl& control)
{
    int horizontal = Qt::AlignLeft;
    if (control.hasStyle("SS_CENTER") || control.kind == ControlKind::PushButton)
        horizontal = Qt::AlignHCenter;
    else if (control.hasStyle("SS_RIGHT"))
        horizontal = Qt::AlignRight;
    const bool oneLine = control.kind != ControlKind::StaticText || control.rect.height() <= 10;
    return horizontal | (oneLine ? Qt::AlignVCenter : Qt::AlignTop) | Qt::TextWordWrap;
}

void drawControl(QPainter& painter, const CResourceLibrary& library, const DialogControl& c)
{
    const QRect r = DialogUnits::toPixels(c.rect);
    QString text = c.text;
    text.remove(QLatin1Char('&'));
    switch (c.kind) {
    case ControlKind::StaticBitmap:
        painter.drawImage(r, library.bitmap(c.bitmapId));
        return;
    case ControlKind::StaticIcon: {
        const QVector<QImage> images = library.iconImages(c.iconId);
        if (!images.isEmpty())
            painter.drawImage(r.topLeft(), images.last());
        return;
    }
    case ControlKind::Custom:
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.drawText(r, Qt::AlignCenter, c.className);
        return;
    case ControlKind::StaticText:
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        painter.setPen(Qt::black);
        painter.drawRect(r.x(), r.y() + r.height() / 2 - 5, 10, 10);
        painter.drawText(r.adjusted(14, 0, 0, 0), alignmentOf(c), text);
        return;
    case ControlKind::GroupBox:
        painter.setPen(Qt::gray);
        painter.drawRect(r.adjusted(0, 6, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        return;
    default:
        painter.setPen(Qt::gray);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    painter.setPen(Qt::black);
    painter.drawText(r, alignmentOf(c), text);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillon-previewtemplate BUNDLE.rcc TEMPLATE_ID OUTPUT.png "
                             "[SCALE]\n");
        return 2;
    }
    CResourceLibrary library;
    QString error;
    if (!library.load(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    bool isNumber = false;
    const int id = QString::fromLatin1(argv[2]).toInt(&isNumber);
    const DialogTemplate dialog = library.dialogTemplate(isNumber ? id : 0);
    if (dialog.isNull()) {
        std::fprintf(stderr, "the bundle has no template %s\n", argv[2]);
        return 1;
    }
    const int scale = argc > 4 ? qBound(1, QString::fromLatin1(argv[4]).toInt(), 8) : 1;

    const QSize size = DialogUnits::toPixels(dialog.size);
    QImage image(size * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The form, the bar and the layouts are built of diagram labels (Arial, 12 pixels); dialogs
    // use their template's font.
    QFont font(dialog.fontName);
    font.setPointSize(dialog.fontPointSize);
    if (dialog.hasStyle("WS_CHILD")) {
        font = QFont(QStringLiteral("Arial"));
        font.setPixelSize(12);
    }
    painter.setFont(font);
    for (const DialogControl& control : dialog.controls) {
        if (!control.isHidden())
            drawControl(painter, library, control);
    }
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
