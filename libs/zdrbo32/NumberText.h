#pragma once

#include <QString>

// True when the text, blanks around it aside, is a decimal number: an optional sign, digits,
// and at most one decimal separator ('.' or ',') with digits on at least one side of it.
bool IsNumber(const QString& text);

// Reads a decimal integer the way the C library's _wtoi does: leading blanks (space, tab, line
// feed, carriage return, vertical tab, form feed) skipped, an optional sign, the digits up to the
// first other character; no number at the start reads as 0. Values beyond the int range are
// clamped to it. Every number of the configuration, the description file and a typed value is
// read with it.
int wtoiNumber(const QString& text);

// The number with exactly `decimals` digits after a '.' (0 … 9; fewer than 0 counts as 0),
// rounded half away from zero, never in exponent form and never "-0".
QString dtoa(double value, int decimals);

// A group's or parameter's index in at least two digits ("07", "12", "100"), as the tree and the
// program files show it.
QString indexText(int index);
