/*
 * Turns a word into a signal's value and text, and typed register text into a register number and
 * bit. Both directions use group times 100 plus index, so "1101" and "11.01" name the same
 * register.
 */
#include "TrendSignal.h"

#include <QRegularExpression>

#include <cmath>

QString CTrendSignal::registerText() const
{
    QString text = QStringLiteral("%1.%2")
                       .arg(registerNumber / 100)
                       .arg(registerNumber % 100, 2, 10, QLatin1Char('0'));
    if (isBit())
        text += QLatin1Char('.') + QString::number(bit);
    return text;
}

double CTrendSignal::valueOf(quint16 word) const
{
    if (isBit())
        return (word >> bit) & 1;
    // The word 0xFFFF is -1 when signed and 65535 otherwise; with one decimal that gives -0.1 or
    // 6553.5.
    const int number = isSigned ? int(qint16(word)) : int(word);
    return decimals > 0 ? number / std::pow(10.0, decimals) : number;
}

QString CTrendSignal::valueText(double value) const
{
    // Only NaN differs from itself, so a gap gives an empty text.
    if (value != value)
        return QString();
    return QString::number(value, 'f', isBit() ? 0 : decimals);
}

// The outputs are written only after the last check, so a refused text leaves them unchanged. A
// register without a bit sets *bit to -1.
bool CTrendSignal::parse(const QString& text, int* registerNumber, int* bit)
{
    static const QRegularExpression plain(QStringLiteral("^([0-9]{3,5})$"));
    static const QRegularExpression dotted(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,2})(?:\\.([0-9]{1,2}))?$"));
    int reg = 0;
    QString bitText;
    const QRegularExpressionMatch p = plain.match(text.trimmed());
    const QRegularExpressionMatch d = dotted.match(text.trimmed());
    if (p.hasMatch()) {
        reg = p.captured(1).toInt();
    } else if (d.hasMatch()) {
        const int group = d.captured(1).toInt();
        const int index = d.captured(2).toInt();
        if (group < 1 || index < 1 || index > 99)
            return false;
        // The index is read as a number: "11.1" is 1101 and "11.10" is 1110.
        reg = group * 100 + index;
        bitText = d.captured(3);
    } else {
        return false;
    }
    // Catches index 0 in the plain form, such as "1100"; the dotted form has refused it above.
    if (reg % 100 == 0)
        return false;
    int bitNumber = -1;
    if (!bitText.isEmpty()) {
        bitNumber = bitText.toInt();
        if (bitNumber > 15)
            return false;
    }
    *registerNumber = reg;
    *bit = bitNumber;
    return true;
}
