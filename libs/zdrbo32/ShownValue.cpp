/*
 * Converts between a raw integer and its decimal text, using integer and string arithmetic so that
 * no floating-point rounding enters. With the same number of decimals, read() takes back what
 * text() produced.
 */
#include "ShownValue.h"

#include <QRegularExpression>

namespace shownvalue {

QString text(int raw, int decimals)
{
    if (decimals <= 0)
        return QString::number(raw);
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const qint64 magnitude = raw < 0 ? -qint64(raw) : qint64(raw);
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const QString fraction =
        QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
    // The sign is added separately since the whole part may be 0: raw -5 with one decimal gives
    // "-0.5".
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale) +
           QLatin1Char('.') + fraction;
}

Reading read(const QString& text, int decimals, qint64* raw)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return Reading::NotANumber;
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // The pattern also matches an empty text, a lone sign or a lone point.
    if (whole.isEmpty() && fraction.isEmpty())
        return Reading::NotANumber;
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const int places = qMax(decimals, 0);
    if (fraction.size() > places)
        return Reading::NotTaken;
    // Padding scales the number to raw units: with two decimals, "12.5" becomes the digits "1250".
    fraction = fraction.leftJustified(places, QLatin1Char('0'));
    const QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + fraction;
    // Beyond 12 digits no 16-bit word is meant: the value is refused as a whole number would be
    // by any range, without overflowing.
    QString significant = digits;
    // Leading zeros don't count towards the 12 digits; one digit stays so that zero still
    // converts.
    while (significant.size() > 1 && significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.size() > 12)
        return Reading::NotTaken;
    const qint64 value = significant.toLongLong();
    *raw = m.captured(1) == QLatin1String("-") ? -value : value;
    return Reading::Number;
}

} // namespace shownvalue
