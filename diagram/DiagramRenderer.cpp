#include "diagram/DiagramRenderer.h"

#include "diagram/QuillonView.h"

#include <QLabel>
#include <QPainter>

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
    form->render(painter, QPoint(), QRegion(0, 0, Width, Height));
    if (cover)
        cover->hide();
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
