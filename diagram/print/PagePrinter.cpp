#include "diagram/print/PagePrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
// The picture is made of screen pixels; on paper one of them keeps its size at 96 per inch.
constexpr qreal kScreenDpi = 96.0;

void makeLandscape(QPrinter* printer)
{
    printer->setPageOrientation(QPageLayout::Landscape);
}
} // namespace

CPagePrinter::CPagePrinter() = default;

CPagePrinter::~CPagePrinter() = default;

QPrinter& CPagePrinter::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        makeLandscape(m_printer.get());
        m_printer->setFromTo(1, 1);
    }
    return *m_printer;
}

void CPagePrinter::print(const QImage& picture, QWidget* parent)
{
    QPrinter& target = printer();
    QPrintDialog dialog(&target, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() == QDialog::Accepted)
        printPage(&target, picture);
}

void CPagePrinter::preview(const QImage& picture, QWidget* parent)
{
    QPrinter& target = printer();
    makeLandscape(&target);
    QPrintPreviewDialog dialog(&target, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&picture](QPrinter* printer) { printPage(printer, picture); });
    dialog.exec();
}

QRectF CPagePrinter::printPage(QPrinter* printer, const QImage& picture)
{
    makeLandscape(printer);
    QPainter painter;
    if (!painter.begin(printer))
        return QRectF();
    if (picture.isNull())
        return QRectF(); // an empty page
    // One logical unit is one screen pixel at the printer's resolution.
    const qreal scaleX = printer->logicalDpiX() / kScreenDpi;
    const qreal scaleY = printer->logicalDpiY() / kScreenDpi;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QSizeF drawing(page.width() / scaleX, page.height() / scaleY);
    const QSizeF size = printedSize(picture.size(), drawing);
    const QRectF target(0, 0, size.width() * scaleX, size.height() * scaleY);
    painter.drawImage(target, picture);
    return target;
}

CPicturePrinter* quillonMakePicturePrinter()
{
    return new CPagePrinter;
}
