#include "panels/DiagramLabel.h"

#include "resources/BundlePictures.h"

#include "resources/DialogControl.h"
#include "resources/DialogUnits.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace {

// Set on an owner that holds the labels' default font (giveNormalLook).
constexpr char kNormalLookProperty[] = "diagramLabelLook";

} // namespace

CDiagramLabel::CDiagramLabel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("CDiagramLabel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    // Explicit roles: a label otherwise takes its parent's roles (the diagram view paints on
    // Base), and would then draw black on white whatever its colour mode.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setMouseTracking(false);
    applyColours();
    const QWidget* owner = parentWidget();
    if (owner && owner->property(kNormalLookProperty).toBool()) {
        m_heightFont = owner->font();
    } else {
        m_heightFont = fontOfHeight(m_fontHeight);
        setFont(m_heightFont);
    }
}

void CDiagramLabel::createFrom(const DialogControl& control, const QPoint& offset)
{
    if (control.hasStyle(QStringLiteral("SS_CENTER")))
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    else if (control.hasStyle(QStringLiteral("SS_RIGHT")))
        setAlignment(Qt::AlignRight | Qt::AlignTop);
    else
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(control.text);
    setGeometry(DialogUnits::toPixels(control.rect).translated(offset));
    setVisible(!control.isHidden());
}

void CDiagramLabel::setHitRect(int left, int top, int right, int bottom)
{
    // QRect takes a width and a height: 10, 5, 30, 15 gives 20 x 10 pixels, so x = 29 is a hit and
    // x = 30 is not.
    m_hitRect = QRect(left, top, right - left, bottom - top);
}

void CDiagramLabel::setNormal()
{
    setColourMode(Normal);
}

void CDiagramLabel::setInverted()
{
    setColourMode(Inverted);
}

void CDiagramLabel::setColourMode(int mode)
{
    // A label already in the mode is left alone: the polling sets the looks again and again.
    if (mode == m_colourMode)
        return;
    m_colourMode = mode;
    applyColours();
}

QColor CDiagramLabel::textColour() const
{
    return m_colourMode == Inverted ? QColor(Qt::white) : QColor(Qt::black);
}

void CDiagramLabel::giveNormalLook(QWidget* owner)
{
    QPalette colours = owner->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Window, Qt::white);
    owner->setPalette(colours);
    owner->setFont(fontOfHeight(kDefaultFontHeight));
    owner->setProperty(kNormalLookProperty, true);
}

bool CDiagramLabel::showsColours(const QPalette& colours) const
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (colours.color(group, QPalette::WindowText) != textColour() ||
            colours.brush(group, QPalette::Window) != m_brush)
            return false;
    }
    return true;
}

void CDiagramLabel::applyColours()
{
    m_brush = QBrush(m_colourMode == Inverted ? Qt::black : Qt::white);
    const QWidget* owner = parentWidget();
    if (owner && showsColours(owner->palette())) {
        // The owner's colours are the mode's: the label takes them, with no palette of its own.
        if (testAttribute(Qt::WA_SetPalette))
            setPalette(QPalette());
    } else {
        QPalette colours = palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            colours.setColor(group, QPalette::WindowText, textColour());
            colours.setBrush(group, QPalette::Window, m_brush);
        }
        setPalette(colours);
    }
    // The owner relies on the new look being on screen before it goes on (stepping marks).
    if (isVisible())
        repaint();
}

void CDiagramLabel::setFontHeight(int h)
{
    if (!hasFontHeight(h))
        setFontHeight(h, fontOfHeight(h));
}

void CDiagramLabel::setFontHeight(int h, const QFont& font)
{
    if (hasFontHeight(h))
        return;
    m_fontHeight = h;
    m_heightFont = font;
    setFont(m_heightFont);
}

bool CDiagramLabel::hasFontHeight(int h) const
{
    // The height it has already (fitted again on each refresh) costs no measuring.
    return h == m_fontHeight && font() == m_heightFont;
}

QFont CDiagramLabel::fontOfHeight(int h)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // A positive height asks for the cell (ascent plus descent), not the em: take the largest
    // pixel size whose line fits, so descenders stay inside a label as high as the cell.
    int pixels = qMax(1, h);
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > h) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return font;
}

void CDiagramLabel::setPicture(const QImage& image, int pictureId)
{
    m_pictureId = bundlepictures::has(pictureId) ? pictureId : 0;
    // The same picture again (a refresh) neither converts nor repaints.
    if (hasScaledContents() && !pixmap().isNull() && image.cacheKey() == m_pictureKey)
        return;
    m_pictureKey = image.cacheKey();
    setScaledContents(true);
    setPixmap(QPixmap::fromImage(image));
}

void CDiagramLabel::setElideRight(bool elide)
{
    m_elideRight = elide;
    update();
}

bool CDiagramLabel::textFits() const
{
    return text().isEmpty() ||
           QFontMetrics(font()).horizontalAdvance(text()) <= contentsRect().width();
}

void CDiagramLabel::paintPicture()
{
    // As QLabel draws a stretched picture, but from a copy scaled to the label's size that every
    // label showing the same picture at that size shares: QLabel would keep one of its own in
    // each label, and the diagram shows a few pictures in many labels.
    QPainter painter(this);
    drawFrame(&painter);
    const int edge = margin();
    const QRect area = contentsRect().adjusted(edge, edge, -edge, -edge);
    const qreal ratio = painter.device()->devicePixelRatioF();
    // On a screen at scale 1 (and in a bitmap) the bitmap is exact; elsewhere it is drawn anew.
    const bool raster =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    if (m_pictureId != 0 && isEnabled() && (!raster || ratio != 1.0)) {
        bundlepictures::paint(painter, m_pictureId, area);
        return;
    }
    const QSize size = area.size() * ratio;
    const QString key = QStringLiteral("CDiagramLabel %1 %2x%3")
                            .arg(m_pictureKey)
                            .arg(size.width())
                            .arg(size.height());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap::fromImage(
            pixmap().toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        picture.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, picture);
    }
    QStyleOption option;
    option.initFrom(this);
    if (!isEnabled())
        picture = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    style()->drawItemPixmap(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                            picture);
}

void CDiagramLabel::paintEvent(QPaintEvent* event)
{
    // Only setPicture gives a label its pixmap, so the picture's key names it.
    if (hasScaledContents() && !pixmap().isNull() && m_pictureKey != 0) {
        paintPicture();
        return;
    }
    if (!m_elideRight || textFits() || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(textColour());
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()),
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, area.width()));
}
