#pragma once

#include <QString>

// True when the text, blanks around it aside, is a decimal number: an optional sign, digits,
// and at most one decimal separator ('.' or ',') with digits on at least one side of it.
bool IsNumber(const QString& text);

// The number with exactly `decimals` digits after a '.' (0 … 9; fewer than 0 counts as 0),
// rounded half away from zero, never in exponent form and never "-0".
QString dtoa(double value, int decimals);
