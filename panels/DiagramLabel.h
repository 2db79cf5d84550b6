#pragma once

#include <QBrush>
#include <QFont>
#include <QLabel>
#include <QRect>

class QImage;
struct DialogControl;

// The one child label every diagram control is assembled from: a static text or a static
// picture copied from a layout template by its owner, with a role code the owner tests, a hit
// rectangle the owner stores, a two-state colour scheme and an Arial font.
//
// The label takes no mouse input of its own: clicks, moves and tooltips go to the owner, which
// decides by comparing the point with the hit rectangles of its labels.
class CDiagramLabel : public QLabel
{
    Q_OBJECT

public:
    // Roles the owners assign; the label's behaviour does not depend on them.
    enum Role
    {
        RowBackground = 0,
        BlockBody = 4,
        PanelBackground = 5, ///< background or title bar; in the panels its top is y = 0
        PlainText = 7,
        BlockHeading = 8,
        LineBitmap = 9,
        BlockOrigin = 10,
        PinBitmap = 11,
        ConstantValue = 12,
        OutputLabel = 13,
        OutputLabel2 = 14,
        PinCaption = 15,
        OnlineValue = 16,
        BlockTypeName = 17,
    };
    enum ColourMode
    {
        Normal = 0,
        Inverted = 1
    };

    static constexpr int kDefaultFontHeight = 12;

    // Role 7, colour mode 0 (black on white), Arial with a 12-pixel cell, empty hit rectangle.
    explicit CDiagramLabel(QWidget* parent = nullptr);

    // Copies a template label: its text (taken literally), alignment, visibility and its
    // rectangle, mapped to pixels and moved by offset (the owner's origin in its parent).
    // A picture control gets its picture from the owner with setPicture.
    void createFrom(const DialogControl& control, const QPoint& offset = QPoint());

    void setRole(int code) { m_role = code; }
    int role() const { return m_role; }
    bool hasRole(int code) const { return m_role == code; }

    // The label's rectangle in the owner's client coordinates (pixels), as the owner stored
    // it: right and bottom lie just outside, so hitRect() is right − left pixels wide.
    void setHitRect(int left, int top, int right, int bottom);
    void setHitRect(const QRect& rect) { m_hitRect = rect; }
    QRect hitRect() const { return m_hitRect; }
    // Whether an owner point lies in the hit rectangle (left and top in, right and bottom out).
    bool hits(const QPoint& ownerPoint) const { return m_hitRect.contains(ownerPoint); }

    // Black text on white (mode 0) or white on black (mode 1); the label repaints at once.
    void setNormal();
    void setInverted();
    int colourMode() const { return m_colourMode; }
    QColor textColour() const;
    // The brush the background is filled with: white in mode 0, black in mode 1.
    const QBrush& backgroundBrush() const { return m_brush; }
    // Gives an owner the colours of mode 0 and the default font: labels made on it afterwards
    // take them from it instead of holding a palette and a font each (the diagram has
    // hundreds of labels).
    static void giveNormalLook(QWidget* owner);

    // "Arial" (Liberation Sans here) whose line, ascent plus descent, is at most h pixels, as
    // the platform's font mapper fits a positive cell height; normal weight, Swiss family.
    void setFontHeight(int h);
    // The same with fontOfHeight(h) computed already (an owner setting many labels at once).
    void setFontHeight(int h, const QFont& font);
    int fontHeight() const { return m_fontHeight; }
    // That font, without setting it (to measure a text before choosing a height).
    static QFont fontOfHeight(int h);

    // A picture stretched to the label's size; bitmap pictureId of the bundle, when it is one,
    // is drawn again as a drawing wherever the bitmap would blur (a scaled screen, a vector
    // export, a print).
    void setPicture(const QImage& image, int pictureId = 0);
    int pictureId() const { return m_pictureId; }

    void setShown(bool flag) { setVisible(flag); }

    // A text wider than the label ends in "…" instead of a cut glyph; text() and the tooltip
    // keep the whole text. Off by default.
    void setElideRight(bool elide);
    bool elidesRight() const { return m_elideRight; }
    // Whether the text, as drawn, fits the label's width.
    bool textFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture stretched to the label, from a scaled copy the labels share.
    void paintPicture();
    void setColourMode(int mode);
    void applyColours();
    // Whether the palette has the mode's text colour and background in every group.
    bool showsColours(const QPalette& colours) const;
    bool hasFontHeight(int h) const;

    int m_role = PlainText;
    QRect m_hitRect{0, 0, 0, 0};
    int m_colourMode = Normal;
    QBrush m_brush;
    int m_fontHeight = kDefaultFontHeight;
    QFont m_heightFont; ///< the font setFontHeight chose
    bool m_elideRight = false;
    qint64 m_pictureKey = 0; ///< the image the pixmap was made of
    int m_pictureId = 0;     ///< the bundle's bitmap it is, 0: none
};
