#pragma once

#include <QHeaderView>

// A list view's header that measures its sections in its own font. QHeaderView measures each
// section in bold, for a highlighted section drawn bold, and so loads the bold face of the font
// just to measure; a list whose sections are sized by hand needs only the height, which the
// bold and the normal face share here (the diagram's fonts are metric-compatible faces).
// Otherwise it is the header a QTreeView makes for itself: horizontal, sections movable, the
// last stretched, texts left and vertically centred.
class CPlainHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CPlainHeaderView(QWidget* parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    // In a vector picture (an SVG, a PDF) a section is lines and text; the style would paste a
    // bitmap of it.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
