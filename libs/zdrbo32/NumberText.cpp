#include "NumberText.h"

#include <QRegularExpression>

#include <cmath>

bool IsNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return pattern.match(text.trimmed()).hasMatch();
}

QString dtoa(double value, int decimals)
{
    const int d = qBound(0, decimals, 9);
    if (!std::isfinite(value))
        return QString::number(value);
    const double scale = std::pow(10.0, d);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QString::number(rounded, 'f', d);
}
