/*
 * Prints, previews and copies the diagram from off-screen captures. printDiagram() and
 * printPreview() first renew m_printPicture, then hand the kept printer to a dialog, and
 * printPage() paints the stored picture, not the live view. The preview can therefore ask for its
 * page repeatedly and get the same picture. The clipboard copy makes its own capture and leaves
 * the print picture as it is.
 */
#include "diagram/DiagramPrinting.h"

#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace {
// The capture is made of screen pixels; on paper one of them keeps its size at 96 per inch.
constexpr qreal kScreenDpi = 96.0;

void makeLandscape(QPrinter* printer)
{
    printer->setPageOrientation(QPageLayout::Landscape);
}
} // namespace

CDiagramPrinting::CDiagramPrinting(const CQuillonView& view) : m_view(view) {}

// Defined here, where QPrinter is a complete type, because the unique_ptr member needs that to
// delete it.
CDiagramPrinting::~CDiagramPrinting() = default;

QPrinter& CDiagramPrinting::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        makeLandscape(m_printer.get());
        m_printer->setFromTo(1, 1);
    }
    return *m_printer;
}

void CDiagramPrinting::capturePrintPicture()
{
    m_printPicture = CDiagramRenderer(m_view).image();
}

void CDiagramPrinting::printDiagram()
{
    capturePrintPicture();
    QPrinter& target = printer();
    QPrintDialog dialog(&target, const_cast<CQuillonView*>(&m_view));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() == QDialog::Accepted)
        printPage(&target);
}

void CDiagramPrinting::printPreview()
{
    capturePrintPicture();
    QPrinter& target = printer();
    // The printer is kept between prints, so an earlier print dialog may have left it in portrait.
    makeLandscape(&target);
    QPrintPreviewDialog dialog(&target, const_cast<CQuillonView*>(&m_view));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* printer) { printPage(printer); });
    dialog.exec();
}

void CDiagramPrinting::copyDiagramAsBitmap()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(CDiagramRenderer(m_view).image());
}

QSizeF CDiagramPrinting::printedSize(const QSizeF& picture, const QSizeF& drawingRect)
{
    if (picture.isEmpty())
        return QSizeF();
    // The page's width, unless the picture would then run off the page's foot: its height.
    qreal width = drawingRect.width();
    // A 1024 × 718 picture on a 1000 × 750 rectangle would be 701.2 high, so the width stays 1000
    // and the height becomes 701. On 1000 × 600 it would run off, so the width drops to about
    // 855.7.
    if (width * picture.height() / picture.width() > drawingRect.height())
        width = std::abs(drawingRect.height() * picture.width() / picture.height());
    const qreal height = std::trunc(picture.height() / picture.width() * width);
    return QSizeF(width, height);
}

QRectF CDiagramPrinting::printPage(QPrinter* printer) const
{
    // The orientation has to be set before begin(), which starts the page with the layout in
    // force.
    makeLandscape(printer);
    QPainter painter;
    if (!painter.begin(printer))
        return QRectF();
    // Tested after begin() on purpose: the started page is still put out, empty, when the painter
    // ends.
    if (m_printPicture.isNull())
        return QRectF(); // an empty page
    // One logical unit is one screen pixel at the printer's resolution.
    const qreal scaleX = printer->logicalDpiX() / kScreenDpi;
    const qreal scaleY = printer->logicalDpiY() / kScreenDpi;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    // At 600 dpi the scale is 6.25, so a drawing area 6250 device pixels wide counts as 1000
    // units.
    const QSizeF drawing(page.width() / scaleX, page.height() / scaleY);
    const QSizeF size = printedSize(m_printPicture.size(), drawing);
    const QRectF target(0, 0, size.width() * scaleX, size.height() * scaleY);
    painter.drawImage(target, m_printPicture);
    return target;
}
