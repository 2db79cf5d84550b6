#pragma once

#include "TrendSignal.h"

#include <QString>
#include <QTextStream>

#include <vector>

// The CSV form of a recording: a header line "time (s)" and one column per signal headed
// "register name (unit)", then one row per sample time, the time in seconds from the start
// with three decimals and each value with its signal's decimals; a gap is an empty field.
// Fields with a comma, a quote or a line break are quoted.
namespace trendcsv {

QString headerLine(const std::vector<CTrendSignal>& signalList);
// One row; values holds one value per signal (NaN: a gap).
QString rowLine(const std::vector<CTrendSignal>& signalList, double time,
                const std::vector<double>& values);
// The column heading of one signal: "11.01 Motor speed (rpm)", without the unit part when the
// signal has none.
QString columnHeading(const CTrendSignal& signal);

} // namespace trendcsv
