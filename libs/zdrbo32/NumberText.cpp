/*
 * Converts between numbers and their text. Checking and reading are separate steps: wtoiNumber
 * reports no error, so a caller that must refuse bad text has to ask IsNumber as well, and "12,5"
 * passes that check yet reads as 12.
 */
#include "NumberText.h"

#include <QRegularExpression>

#include <climits>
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
    // With two decimals, -0.004 gives round(-0.4), a negative zero; it compares equal to 0 and is
    // then replaced by the positive one.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QString::number(rounded, 'f', d);
}

int wtoiNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                     text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Held at 2147483648, one above INT_MAX, so that -2147483648 still reads exactly and no
        // run of digits, however long, overflows the long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

QString indexText(int index)
{
    return QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}
