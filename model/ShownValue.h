#pragma once

#include <QString>
#include <QtGlobal>

// A parameter's value as the user sees and types it: in the parameter's unit with its number
// of decimals (the word 125 of a one-decimal parameter is "12.5"). Every place that shows or
// takes a value (the editor's list and dialogs, quillon-cli get, set and program) converts
// through these two functions, so a value reads and types the same everywhere.
namespace shownvalue {

// The text of a raw value with `decimals` digits after the point (none for 0 decimals).
QString text(int raw, int decimals);

// The raw value of a typed decimal number (blanks around it, a sign, ',' or '.' as the point).
// False when the text is no number or has more decimals than the parameter: "12.55" is no
// value of a one-decimal parameter and is refused, never cut; trailing zeros ("12.50") are
// not decimals it lacks. *raw is left untouched on false.
bool raw(const QString& text, int decimals, qint64* raw);

} // namespace shownvalue
