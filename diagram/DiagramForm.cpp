/*
 * Fills the form white on each repaint, then hands the same painter to the owner's callback if one
 * is set.
 */
#include "DiagramForm.h"

#include <QPainter>

CDiagramForm::CDiagramForm(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void CDiagramForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_painter)
        m_painter(&painter);
}
