#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <memory>

class QWidget;

// Printing a picture alone on one landscape page, through the print dialog or the print preview,
// on a printer kept between prints. The printing (Qt Print Support) is built as a plug-in,
// quillon-print, loaded at the first print: the editor starts without Qt Print Support.
class CPicturePrinter
{
public:
    using Factory = CPicturePrinter* (*)();

    virtual ~CPicturePrinter() = default;

    // The print dialog (one page), then the picture printed when it is accepted.
    virtual void print(const QImage& picture, QWidget* parent) = 0;
    // The page the picture prints to, in the print preview.
    virtual void preview(const QImage& picture, QWidget* parent) = 0;

    // The size of the printed picture in screen pixels (96 per inch): the width of the page's
    // drawing rectangle, or, when the picture would then be higher than the rectangle, the
    // width that the rectangle's height gives; the height from the width, in the picture's
    // proportions, truncated.
    static QSizeF printedSize(const QSizeF& picture, const QSizeF& drawingRect)
    {
        if (picture.isEmpty())
            return QSizeF();
        // The page's width, unless the picture would then run off the page's foot: its height.
        qreal width = drawingRect.width();
        if (width * picture.height() / picture.width() > drawingRect.height())
            width = std::abs(drawingRect.height() * picture.width() / picture.height());
        const qreal height = std::trunc(picture.height() / picture.width() * width);
        return QSizeF(width, height);
    }

    // A printer from the plug-in; null with the reason in *error when it cannot be loaded.
    static std::unique_ptr<CPicturePrinter> make(QString* error);
    // A program that links the printing itself (a test) hands in its factory; the plug-in is
    // not loaded then.
    static void setFactory(Factory factory);
};
