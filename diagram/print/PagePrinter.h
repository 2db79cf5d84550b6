#pragma once

#include "diagram/PicturePrinter.h"

#include <QRectF>

#include <memory>

class QPrinter;

// The picture printer of the plug-in quillon-print (Qt Print Support): its printer is made
// at the first print, landscape, one page, and kept for the next.
class CPagePrinter : public CPicturePrinter
{
public:
    CPagePrinter();
    ~CPagePrinter() override;

    void print(const QImage& picture, QWidget* parent) override;
    void preview(const QImage& picture, QWidget* parent) override;

    QPrinter& printer();

    // Prints the picture on one page of printer, switched to landscape first. Returns the
    // rectangle the picture covers, in the printer's device pixels; empty (and an empty page)
    // for a null picture. The printer must be set up (for example by its dialog).
    static QRectF printPage(QPrinter* printer, const QImage& picture);

private:
    std::unique_ptr<QPrinter> m_printer;
};

// The plug-in's factory (CPicturePrinter::Factory).
extern "C" Q_DECL_EXPORT CPicturePrinter* quillonMakePicturePrinter();
