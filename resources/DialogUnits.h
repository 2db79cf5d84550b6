#pragma once

#include <QRect>
#include <QSize>

// Dialog units of the templates' 8 pt dialog font, whose base units are 6 x 13 pixels:
// x px = round(dlu x 6 / 4), y px = round(dlu x 13 / 8), halves rounded away from zero.
namespace DialogUnits {

int toPixelsX(int dlu);
int toPixelsY(int dlu);

// A template's size, e.g. the form 682 x 421 becomes 1023 x 684 pixels.
QSize toPixels(const QSize& dlu);

// A control's rectangle (left, top, width, height in dialog units). Each edge is mapped on its
// own, as the dialog manager places controls, so neighbouring controls stay flush; the width is
// therefore the difference of the mapped edges, not the mapped width.
QRect toPixels(const QRect& dlu);

} // namespace DialogUnits
