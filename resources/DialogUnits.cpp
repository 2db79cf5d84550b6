/*
 * Maps template coordinates to pixels through one integer rounding routine, so equal coordinates
 * land on the same pixel.
 */
#include "resources/DialogUnits.h"

namespace {

// round(value x numerator / denominator) with halves away from zero, in integers.
int scaled(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Division truncates toward zero, so negative products are rounded as positives and negated: 4
    // vertical units give 52 / 8 = 6.5, hence 7, and -4 gives -7.
    const long long result =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(result);
}

} // namespace

namespace DialogUnits {

int toPixelsX(int dlu)
{
    return scaled(dlu, 6, 4);
}

int toPixelsY(int dlu)
{
    return scaled(dlu, 13, 8);
}

QSize toPixels(const QSize& dlu)
{
    return QSize(toPixelsX(dlu.width()), toPixelsY(dlu.height()));
}

QRect toPixels(const QRect& dlu)
{
    const int left = toPixelsX(dlu.x());
    const int top = toPixelsY(dlu.y());
    // With x 1 and width 1 the edges map to 2 and 3, a width of 1, where toPixelsX(1) alone gives
    // 2.
    const int right = toPixelsX(dlu.x() + dlu.width());
    const int bottom = toPixelsY(dlu.y() + dlu.height());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace DialogUnits
