#pragma once

#include <QString>
#include <QtGlobal>

// A parameter's value as the user sees and types it: in the parameter's unit with its number
// of decimals (the word 125 of a one-decimal parameter is "12.5"). Every place that shows or
// takes a value (the editor's list and dialogs, quillon-cli get, set and program) converts
// through these two functions (CParameter::GetStringValue shows with text(), the access layer's
// checkValueText reads with read()), so a value reads and types the same everywhere.
namespace shownvalue {

// The text of a raw value with `decimals` digits after the point (none for 0 decimals).
QString text(int raw, int decimals);

// What a typed text is, read once: a decimal number (blanks around it, a sign, ',' or '.' as
// the point) whose raw value *raw holds; no number at all; or a number that a parameter with
// `decimals` decimals cannot take as it is: more decimals than it has ("12.55" of a
// one-decimal parameter is refused, never cut; trailing zeros, "12.50", are not decimals it
// lacks) or more than 12 digits. *raw is left untouched unless the reading is Number.
enum class Reading
{
    Number,
    NotANumber,
    NotTaken
};
Reading read(const QString& text, int decimals, qint64* raw);

} // namespace shownvalue
