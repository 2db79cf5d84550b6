/*
 * Captures the diagram as an image and hands it to the printer or the clipboard. Both print paths
 * take a new capture and then ask printer() for the printer, which is made on first use. Copying
 * draws an image of its own and leaves the print picture alone.
 */
#include "diagram/DiagramPrinting.h"

#include "diagram/DiagramRenderer.h"
#include "diagram/PicturePrinter.h"
#include "diagram/QuillonView.h"
#include "panels/UserPrompts.h"

#include <QClipboard>
#include <QGuiApplication>

CDiagramPrinting::CDiagramPrinting(const CQuillonView& view) : m_view(view) {}

// Defined here because unique_ptr needs the complete CPicturePrinter to delete it, and the header
// only declares that class.
CDiagramPrinting::~CDiagramPrinting() = default;

CPicturePrinter* CDiagramPrinting::printer()
{
    if (!m_printer) {
        QString error;
        m_printer = CPicturePrinter::make(&error);
        // A failure is not remembered: the next print tries again and reports again.
        if (!m_printer)
            m_view.prompts().refusal(const_cast<CQuillonView*>(&m_view), error);
    }
    return m_printer.get();
}

void CDiagramPrinting::capturePrintPicture()
{
    m_printPicture = CDiagramRenderer(m_view).image();
}

void CDiagramPrinting::printDiagram()
{
    capturePrintPicture();
    if (CPicturePrinter* target = printer())
        target->print(m_printPicture, const_cast<CQuillonView*>(&m_view));
}

void CDiagramPrinting::printPreview()
{
    capturePrintPicture();
    if (CPicturePrinter* target = printer())
        target->preview(m_printPicture, const_cast<CQuillonView*>(&m_view));
}

void CDiagramPrinting::copyDiagramAsBitmap()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(CDiagramRenderer(m_view).image());
}
