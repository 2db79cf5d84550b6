#pragma once

#include <QImage>

#include <memory>

class CPicturePrinter;
class CQuillonView;

// Printing and copying the diagram as a picture: the capture of the whole form by
// CDiagramRenderer (1024 × 718, whatever the window's size and scroll position), kept as the
// print picture until the next print and printed alone on one landscape page (CPicturePrinter,
// whose printer is kept between prints), or put on the clipboard. One object per view, which
// owns it.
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

private:
    // The picture printer, made at the first print; null (the user told why) when the
    // printing cannot be loaded.
    CPicturePrinter* printer();

    const CQuillonView& m_view;
    QImage m_printPicture;
    std::unique_ptr<CPicturePrinter> m_printer;
};
