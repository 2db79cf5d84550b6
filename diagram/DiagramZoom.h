#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QGraphicsProxyWidget;
class QGraphicsView;
class QScrollArea;
class QWidget;

// The on-screen zoom of the diagram form inside its scroll area. At 100 % the form is the scroll
// area's own widget, as it always was; at any other step it is shown through a scaled graphics
// proxy, so its fonts, geometry and hit areas grow together while the form itself keeps its
// 100 % layout (which the print, copy and export draw).
class CDiagramZoom : public QObject
{
    Q_OBJECT

public:
    static constexpr int Steps[] = {50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
    static constexpr int Normal = 100;

    CDiagramZoom(QScrollArea& area, QWidget& form);

    int percent() const { return m_percent; }
    // To the nearest step at or within the bounds; the form keeps its scroll position's centre.
    void setPercent(int percent);
    void stepIn() { setPercent(nextStep(m_percent, +1)); }
    void stepOut() { setPercent(nextStep(m_percent, -1)); }
    static int nextStep(int percent, int direction);

    // A rectangle of the form in the scroll area's widget coordinates at the current zoom.
    QRect toShown(const QRect& formRect) const;
    // The widget that holds what the scroll area shows (the form or its zoom view).
    QWidget* shown() const;

private:
    void embed();
    void release();

    QScrollArea& m_area;
    QWidget& m_form;
    QPointer<QGraphicsView> m_zoomView;
    QGraphicsProxyWidget* m_proxy = nullptr;
    int m_percent = Normal;
};
