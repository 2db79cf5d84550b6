/*
 * Shows the form in the scroll area either directly or through a scaled graphics view.
 * setPercent() works out where the window's centre will land, switches with embed() or release(),
 * then sets the scroll bars. m_zoomView and m_proxy exist only while the form is embedded, and
 * toShown() and shown() go by them.
 */
#include "DiagramZoom.h"

#include "diagram/DiagramForm.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

CDiagramZoom::CDiagramZoom(QScrollArea& area, QWidget& form)
    : QObject(&area), m_area(area), m_form(form)
{
}

// Gives the step strictly above or below percent, which need not be a step itself: 100 leads to
// 110 or 90, and 105 to 110 or 100. At the ends it stays at 300 or 50.
int CDiagramZoom::nextStep(int percent, int direction)
{
    const int* first = std::begin(Steps);
    const int* last = std::end(Steps);
    if (direction > 0) {
        const int* above = std::upper_bound(first, last, percent);
        return above == last ? *(last - 1) : *above;
    }
    const int* below = std::lower_bound(first, last, percent);
    return below == first ? *first : *(below - 1);
}

void CDiagramZoom::setPercent(int percent)
{
    percent = std::clamp(percent, Steps[0], std::end(Steps)[-1]);
    if (percent == m_percent)
        return;
    // The point in the middle of the window stays where it was.
    QScrollBar* h = m_area.horizontalScrollBar();
    QScrollBar* v = m_area.verticalScrollBar();
    // Worked out before m_percent and the widget change, since both feed the result. From 100 to
    // 200 with a 400 pixel window scrolled to 100, the centre 300 moves to 600 and the new scroll
    // value is 400.
    const double ratio = double(percent) / m_percent;
    const QSize window = m_area.viewport()->size();
    const double centreX = (h->value() + window.width() / 2.0) * ratio;
    const double centreY = (v->value() + window.height() / 2.0) * ratio;
    m_percent = percent;
    if (m_percent == Normal)
        release();
    else
        embed();
    h->setValue(int(centreX - window.width() / 2.0));
    v->setValue(int(centreY - window.height() / 2.0));
}

void CDiagramZoom::embed()
{
    if (!m_zoomView) {
        // Taking the form out leaves it without a parent, as addWidget() requires, and keeps the
        // setWidget() below from deleting it.
        QWidget* form = m_area.takeWidget();
        auto* zoomView = new QGraphicsView;
        zoomView->setObjectName(QStringLiteral("CDiagramZoomView"));
        zoomView->setFrameShape(QFrame::NoFrame);
        zoomView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        zoomView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        zoomView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        zoomView->setPalette(CDiagramForm::paper());
        zoomView->setBackgroundBrush(Qt::white);
        auto* scene = new QGraphicsScene(zoomView);
        m_proxy = scene->addWidget(form);
        zoomView->setScene(scene);
        m_zoomView = zoomView;
        m_area.setWidget(zoomView);
    }
    const double scale = m_percent / 100.0;
    m_proxy->setScale(scale);
    const QRectF bounds = m_proxy->sceneBoundingRect();
    m_zoomView->scene()->setSceneRect(bounds);
    // The view has no scroll bars of its own; its full scaled size gives the scroll area its
    // range.
    m_zoomView->setFixedSize(bounds.size().toSize());
    m_zoomView->resetTransform();
}

void CDiagramZoom::release()
{
    if (!m_zoomView)
        return;
    QWidget* zoomView = m_area.takeWidget();
    // The proxy owns its widget, so the form must be detached before the view, its scene and the
    // proxy are deleted.
    m_proxy->setWidget(nullptr);
    m_proxy = nullptr;
    delete zoomView;
    m_area.setWidget(&m_form);
    // A scroll area that is already visible does not show a newly set widget by itself.
    m_form.show();
}

QRect CDiagramZoom::toShown(const QRect& formRect) const
{
    if (!m_proxy)
        return formRect;
    return m_proxy->mapRectToScene(QRectF(formRect)).toAlignedRect();
}

QWidget* CDiagramZoom::shown() const
{
    return m_zoomView ? static_cast<QWidget*>(m_zoomView.data()) : &m_form;
}
