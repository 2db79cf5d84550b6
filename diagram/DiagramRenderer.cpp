#include "diagram/DiagramRenderer.h"

#include "diagram/QuillonView.h"
#include "panels/ElementFocus.h"

#include <QLabel>
#include <QPaintEngine>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

// White on the white paper shows nothing: a vector picture (SVG, PDF, print) leaves out the
// white backgrounds of the controls and labels, more than a thousand elements of an SVG. A
// bitmap keeps them, pixel for pixel as on screen.
class CWhiteFillsLeftOut
{
public:
    explicit CWhiteFillsLeftOut(QWidget* form)
    {
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            if (widget->autoFillBackground() &&
                widget->palette().color(widget->backgroundRole()) == QColor(Qt::white)) {
                widget->setAutoFillBackground(false);
                m_widgets.push_back(widget);
            }
        }
    }
    ~CWhiteFillsLeftOut()
    {
        for (QWidget* widget : m_widgets)
            widget->setAutoFillBackground(true);
    }
    CWhiteFillsLeftOut(const CWhiteFillsLeftOut&) = delete;
    CWhiteFillsLeftOut& operator=(const CWhiteFillsLeftOut&) = delete;

private:
    std::vector<QWidget*> m_widgets;
};

} // namespace

void CDiagramRenderer::render(QPainter* painter) const
{
    QWidget* form = m_view.form();
    if (!form)
        return;
    // The cover hides the on-screen wires under the controls; the print wires go on top.
    QLabel* cover = m_view.label(CQuillonView::CoverId);
    if (cover) {
        cover->lower();
        cover->show();
    }
    // The keyboard's focus frame is the screen's, not the diagram's.
    QList<QWidget*> frames;
    for (QWidget* frame : form->findChildren<QWidget*>(QString::fromLatin1(CElementFocus::kFrameName)))
        if (frame->isVisible()) {
            frame->hide();
            frames.append(frame);
        }
    {
        const bool vector = painter->paintEngine() &&
                            painter->paintEngine()->type() != QPaintEngine::Raster;
        std::unique_ptr<CWhiteFillsLeftOut> leftOut;
        if (vector)
            leftOut = std::make_unique<CWhiteFillsLeftOut>(form);
        form->render(painter, QPoint(), QRegion(0, 0, Width, Height));
    }
    if (cover)
        cover->hide();
    for (QWidget* frame : frames)
        frame->show();
    CQuillonView::drawRoutes(painter, m_view.wires(true));
}

QImage CDiagramRenderer::image() const
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter);
    return image;
}
