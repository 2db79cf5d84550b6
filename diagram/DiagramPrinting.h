#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>

class CQuillonView;
class QPrinter;

// Printing and copying the diagram as a picture: the capture of the whole form by
// CDiagramRenderer (1024 × 718, whatever the window's size and scroll position), kept as the
// print picture until the next print and printed alone on one landscape page, or put on the
// clipboard. One object per view, which owns it.
class CDiagramPrinting
{
public:
    explicit CDiagramPrinting(const CQuillonView& view);
    ~CDiagramPrinting();
    CDiagramPrinting(const CDiagramPrinting&) = delete;
    CDiagramPrinting& operator=(const CDiagramPrinting&) = delete;

    // Captures the print picture again and prints it through the print dialog.
    void printDiagram();
    // Captures the print picture again and shows the page it prints to.
    void printPreview();
    // The capture on the clipboard as an image.
    void copyDiagramAsBitmap();

    // Replaces the print picture with a new capture.
    void capturePrintPicture();
    // The last print capture; null before the first print.
    const QImage& printPicture() const { return m_printPicture; }
    // The printer the print dialog and the preview work on, kept between prints: landscape,
    // one page.
    QPrinter& printer();

    // Prints the print picture on one page of printer, switched to landscape first. Returns the
    // rectangle the picture covers, in the printer's device pixels; empty (and an empty page)
    // without a print picture. The printer must be set up (for example by its dialog).
    QRectF printPage(QPrinter* printer) const;

    // The size of the printed picture in screen pixels (96 per inch): the width of the page's
    // drawing rectangle, or, when the picture would then be higher than the rectangle, the
    // width that the rectangle's height gives; the height from the width, in the picture's
    // proportions, truncated.
    static QSizeF printedSize(const QSizeF& picture, const QSizeF& drawingRect);

private:
    const CQuillonView& m_view;
    QImage m_printPicture;
    std::unique_ptr<QPrinter> m_printer;
};
