/*
 * Checks the way of the diagram's picture to paper and to the clipboard. The size calculation is
 * tested alone with plain numbers, then a whole print goes to a PDF file whose page size is read
 * back from the file's text. For a print the picture is captured first and handed to the page
 * printer afterwards. The remaining tests show that neither the scroll position nor the window
 * size changes what is captured.
 */
#include "ViewHelpers.h"
#include "ViewTests.h"

#include "app/MainFrame.h"
#include "diagram/DiagramPrinting.h"
#include "diagram/DiagramRenderer.h"
#include "diagram/QuillonView.h"
#include "diagram/print/PagePrinter.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The pages of a PDF file Qt wrote: each page's MediaBox width and height in points.
QVector<QSizeF> pdfPages(const QString& path)
{
    // An unreadable file gives an empty list, which the caller's comparison with one page then
    // reports.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset
    // the conversion.
    const QString pdf = QString::fromLatin1(file.readAll());
    // The word boundary after "Page" keeps out the "/Pages" tree node. The lazy middle part stops
    // at the first MediaBox that follows, so each page is paired with its nearest box.
    static const QRegularExpression box(
        QStringLiteral("/Type /Page\\b[^s][\\s\\S]*?/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    QVector<QSizeF> pages;
    for (auto match = box.globalMatch(pdf); match.hasNext();) {
        const auto m = match.next();
        pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return pages;
}

} // namespace

void CPrintTest::printedSizeKeepsTheProportions_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("expected");
    // Screen pixels: the picture is 1024 × 718.
    QTest::newRow("high enough: the page's width") << QSizeF(2048, 2000) << QSizeF(2048, 1436);
    // The picture fits when page width × 718 / 1024 is no more than the page height. Here 2048 ×
    // 718 / 1024 = 1436, exactly the height, so both limits meet.
    QTest::newRow("exactly the picture's shape") << QSizeF(2048, 1436) << QSizeF(2048, 1436);
    // The full width of 1500 would need a height of about 1052, but the page has 718, so the
    // height decides and the width becomes 1024.
    QTest::newRow("as high as the picture but wider: its height")
        << QSizeF(1500, 718) << QSizeF(1024, 718);
    QTest::newRow("lower than the picture: its height") << QSizeF(2048, 359) << QSizeF(512, 359);
    // The full width of 300 would need a height of about 210, so the height of 100 decides again
    // and the width comes to about 142.6.
    QTest::newRow("narrow and low") << QSizeF(300, 100) << QSizeF(100 * 1024.0 / 718, 100);
}

void CPrintTest::printedSizeKeepsTheProportions()
{
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, expected);
    const QSizeF size = CPicturePrinter::printedSize(CDiagramRenderer::size(), page);
    QCOMPARE(size.width(), expected.width());
    QCOMPARE(size.height(), expected.height());
}

void CPrintTest::printsOneLandscapePageToPdf_data()
{
    QTest::addColumn<QPageSize>("pageSize");
    QTest::addColumn<bool>("fullWidth"); // false: scaled to the page's height
    // A4 without margins is wide enough for the picture's height; the short page is not.
    QTest::newRow("A4") << QPageSize(QPageSize::A4) << true;
    // Turned to landscape the page is 250 mm wide and 120 mm high. The full width would need about
    // 175 mm of height, so the picture is scaled to 120 mm and is about 171 mm wide. A4 needs
    // about 208 of its 210 mm.
    QTest::newRow("a short page") << QPageSize(QSizeF(120, 250), QPageSize::Millimeter) << false;
}

void CPrintTest::printsOneLandscapePageToPdf()
{
    QFETCH(QPageSize, pageSize);
    QFETCH(bool, fullWidth);
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CDiagramPrinting& printing = view()->printing();
    // No picture exists until it is captured, so the capture has to come before printPage.
    QVERIFY(printing.printPicture().isNull());
    printing.capturePrintPicture();
    QCOMPARE(printing.printPicture().size(), CDiagramRenderer::size());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("diagram.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(pageSize);
    printer.setPageOrientation(QPageLayout::Portrait); // the print makes it landscape
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QRectF drawn = CPagePrinter::printPage(&printer, printing.printPicture());

    const QVector<QSizeF> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.first().width() > pages.first().height(), "not landscape");
    // Read after printPage, so the rectangle is that of the landscape page and, at the printer's
    // own resolution, in the same unit as drawn.
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    QCOMPARE(drawn.topLeft(), QPointF(0, 0));
    // The picture's proportions, up to the truncated screen pixel of its height.
    QVERIFY(qAbs(drawn.width() / drawn.height() / (1024.0 / 718) - 1) < 0.005);
    QVERIFY(drawn.height() <= paint.height());
    if (fullWidth) {
        QCOMPARE(drawn.width(), paint.width());
    } else {
        // One screen pixel at 96 dpi, counted in printer pixels: at 1200 dpi that is 12.5.
        QVERIFY(qAbs(drawn.height() - paint.height()) <= printer.resolution() / 96.0);
        QVERIFY(drawn.width() < paint.width());
    }
}

void CPrintTest::printingAScrolledViewPrintsTheWholeFormAndKeepsTheScroll()
{
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonView* diagram = view();
    // Smaller than the 1024 × 718 picture, so that both scroll bars have a range to move in.
    diagram->resize(400, 300);
    const QImage whole = CDiagramRenderer(*diagram).image();
    diagram->horizontalScrollBar()->setValue(diagram->horizontalScrollBar()->maximum() / 2);
    diagram->verticalScrollBar()->setValue(diagram->verticalScrollBar()->maximum());
    const QPoint scrolled(diagram->horizontalScrollBar()->value(),
                          diagram->verticalScrollBar()->value());
    // Without a real scroll in both directions the comparisons below would prove nothing.
    QVERIFY(scrolled.x() > 0 && scrolled.y() > 0);

    diagram->printing().capturePrintPicture();
    QCOMPARE(diagram->printing().printPicture(), whole);
    QCOMPARE(QPoint(diagram->horizontalScrollBar()->value(), diagram->verticalScrollBar()->value()),
             scrolled);
    QVERIFY(diagram->label(CQuillonView::CoverId)->isHidden());
}

void CPrintTest::copyAsBitmapIsAlwaysTheWholeCapture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("small window") << QSize(320, 240);
    QTest::newRow("large window") << QSize(1600, 1200);
}

void CPrintTest::copyAsBitmapIsAlwaysTheWholeCapture()
{
    QFETCH(QSize, window);
    QVERIFY(start({}));
    QVERIFY(app().openFile(fixture().copySample()));
    CMainFrame* frame = app().mainFrame();
    frame->resize(window);
    frame->show();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    // Emptied first, so that a picture left from an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(1024, 718));
    // The clipboard may hand the image back in another pixel format. Both sides are brought to
    // RGB32 so that only the pixels are compared.
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             CDiagramRenderer(*view()).image().convertToFormat(QImage::Format_RGB32));
}
