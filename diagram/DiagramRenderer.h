#pragma once

#include <QImage>
#include <QSize>

class CQuillonView;
class QPainter;

// Draws the whole diagram off screen, as the bitmap copy, the printout and the command-line
// export show it: the form and its controls over a white cover, then the wires without the
// client-edge correction, Width × Height pixels from the form's top-left corner whatever the
// view's scroll position. The view must have been built; it is not changed (what it shows is
// what is drawn). User-interface thread only.
class CDiagramRenderer
{
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 718;
    static QSize size() { return QSize(Width, Height); }

    explicit CDiagramRenderer(const CQuillonView& view) : m_view(view) {}

    // Onto any paint device (a printer or PDF page, an SVG), scaled by the painter's transform.
    void render(QPainter* painter) const;
    // A Width × Height RGB picture on white.
    QImage image() const;

private:
    const CQuillonView& m_view;
};
