#include "DiagramForm.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

QPalette CDiagramForm::paper()
{
    // The light palette of the style the editor ships, whatever the desktop's theme: a dark
    // palette would give the diagram's labels and list light texts on its white paper.
    static const QPalette light = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette colours = fusion ? fusion->standardPalette() : QPalette(QColor(240, 240, 240));
        colours.setColor(QPalette::Window, Qt::white);
        return colours;
    }();
    return light;
}

CDiagramForm::CDiagramForm(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setPalette(paper());
}

void CDiagramForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_painter)
        m_painter(&painter);
}
