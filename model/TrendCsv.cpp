/*
 * Builds the lines of a CSV text without line ends, which are left to the caller. The header and
 * the rows walk the signal list in the same way, so both need the same list in the same order for
 * the columns to match.
 */
#include "TrendCsv.h"

namespace trendcsv {

namespace {

QString field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Quotes inside are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString columnHeading(const CTrendSignal& signal)
{
    QString heading = signal.registerText();
    if (!signal.name.isEmpty())
        heading += QLatin1Char(' ') + signal.name;
    if (!signal.unit.isEmpty() && !signal.isBit())
        heading += QStringLiteral(" (") + signal.unit + QLatin1Char(')');
    return heading;
}

QString headerLine(const std::vector<CTrendSignal>& signalList)
{
    QString line = QStringLiteral("time (s)");
    for (const CTrendSignal& signal : signalList)
        line += QLatin1Char(',') + field(columnHeading(signal));
    return line;
}

QString rowLine(const std::vector<CTrendSignal>& signalList, double time,
                const std::vector<double>& values)
{
    // This number format uses a point in any locale, so no decimal comma splits the field.
    QString line = QString::number(time, 'f', 3);
    for (std::size_t i = 0; i < signalList.size(); ++i) {
        // Written even without a value, so that a short list or a gap does not shift the later
        // columns.
        line += QLatin1Char(',');
        if (i < values.size())
            line += signalList[i].valueText(values[i]);
    }
    return line;
}

} // namespace trendcsv
