#include "resources/BundlePictures.h"

#include "resources/ResourceIds.h"

#include <QPainter>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 200, 0);
const QColor kMagenta(255, 0, 255);

void fill(QPainter& painter, int width, int height, const QColor& colour)
{
    painter.fillRect(QRectF(0, 0, width, height), colour);
}

// A disc that fills the rectangle with a white cross through its centre. The bars are whole
// pixels and centred exactly (two pixels thick across an even size), so the cross stays sharp
// even at the pin's 8 x 7 pixels.
void crossedDisc(QPainter& painter, int width, int height, const QColor& disc)
{
    fill(painter, width, height, kWhite);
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
    painter.fillRect(QRectF(insetX, (height - along) / 2, width - 2 * insetX, along), kWhite);
    painter.fillRect(QRectF((width - across) / 2, insetY, across, height - 2 * insetY), kWhite);
}

// A block body: a two-pixel frame with a divider under the heading and one under the type
// name (the labels of layout template 145 sit between them).
void blockBody(QPainter& painter, const QColor& frame, const QColor& field)
{
    const int width = 53;  // 35 dialog units
    const int height = 88; // 54 dialog units
    fill(painter, width, height, field);
    for (const QRectF& bar : {QRectF(0, 0, width, 2), QRectF(0, height - 2, width, 2),
                              QRectF(0, 0, 2, height), QRectF(width - 2, 0, 2, height),
                              QRectF(0, 14, width, 1), QRectF(0, 36, width, 1)})
        painter.fillRect(bar, frame);
}

// The error picture: a red disc with a white diagonal cross.
void errorPicture(QPainter& painter)
{
    const int size = 30;
    fill(painter, size, size, kWhite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setPen(QPen(kWhite, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(9, 9), QPointF(21, 21));
    painter.drawLine(QPointF(21, 9), QPointF(9, 21));
}

void redCross(QPainter& painter)
{
    fill(painter, 8, 7, kWhite);
    painter.setPen(QPen(kRed, 1));
    painter.drawLine(1, 1, 6, 5);
    painter.drawLine(6, 1, 1, 5);
    painter.drawLine(2, 1, 7, 5);
    painter.drawLine(7, 1, 2, 5);
}

// The connected pin with a black stem below it: the output pin of a used output.
void pinWithStem(QPainter& painter)
{
    fill(painter, 8, 12, kWhite);
    crossedDisc(painter, 8, 7, kMagenta);
    painter.fillRect(QRectF(3, 7, 2, 5), kBlack);
}

void framedField(QPainter& painter, bool withRule)
{
    fill(painter, 149, 16, kWhite);
    painter.setPen(kBlack);
    painter.drawRect(0, 0, 148, 15);
    if (withRule)
        painter.drawLine(109, 0, 109, 15);
}

// The blank header form, 785 x 83 pixels: four equal columns and the rules between the
// field rows.
void headerForm(QPainter& painter)
{
    fill(painter, 785, 83, kWhite);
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
}

} // namespace

namespace bundlepictures {

QSize naturalSize(int id)
{
    switch (id) {
    case ResourceId::ErrorPicture:
        return {30, 30};
    case ResourceId::PinConnected:
    case ResourceId::PinOpen:
        return {8, 7};
    case ResourceId::PinLine:
        return {32, 2};
    case ResourceId::BodyNormal:
    case ResourceId::BodyBreakpoint:
    case ResourceId::BodyStepping:
    case ResourceId::BodyEmpty:
        return {53, 88};
    case ResourceId::RowBackground:
    case ResourceId::DividedRowBackground:
        return {149, 16};
    case ResourceId::HeaderBackground:
        return {785, 83};
    case ResourceId::OutputPinUsed:
        return {8, 12};
    default:
        return {};
    }
}

bool has(int id)
{
    return !naturalSize(id).isEmpty();
}

void paint(QPainter& painter, int id, const QRectF& target)
{
    const QSize size = naturalSize(id);
    if (size.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    switch (id) {
    case ResourceId::ErrorPicture:
        errorPicture(painter);
        break;
    case ResourceId::PinConnected:
        crossedDisc(painter, 8, 7, kMagenta);
        break;
    case ResourceId::PinOpen:
        redCross(painter);
        break;
    case ResourceId::PinLine:
        fill(painter, 32, 2, kBlue);
        break;
    case ResourceId::BodyNormal:
        blockBody(painter, kBlue, kWhite);
        break;
    case ResourceId::BodyBreakpoint:
        blockBody(painter, kRed, kWhite);
        break;
    case ResourceId::BodyStepping:
        blockBody(painter, kRed, kBlack);
        break;
    case ResourceId::BodyEmpty:
        blockBody(painter, kYellow, kWhite);
        break;
    case ResourceId::RowBackground:
    case ResourceId::DividedRowBackground:
        framedField(painter, id == ResourceId::DividedRowBackground);
        break;
    case ResourceId::HeaderBackground:
        headerForm(painter);
        break;
    case ResourceId::OutputPinUsed:
        pinWithStem(painter);
        break;
    default:
        break;
    }
    painter.restore();
}

} // namespace bundlepictures
