#pragma once

#include <QString>

class CParameter;

// The verdict on a value typed for a parameter, before anything is stored. The editor shows
// the message of the verdict (strings 61550, 21472 … 21474, 21515); tools show the reason.
enum class ValueVerdict
{
    Accepted,
    NoParameter,
    NotANumber,      // the text is no decimal number
    OutOfRange,      // outside the parameter's minimum … maximum
    InvalidU8,       // no range: outside 0 … 255
    InvalidS16,      // no range: outside -32768 … 32767
    InvalidU16,      // no range: outside 0 … 65535
    NotAWord,        // data type without a check, but the number does not fit 16 bits
    UnknownDataType, // no range and a data type code the table does not know
    UnknownName,     // a value-list parameter: neither one of its names nor one of its values
};

struct CValueCheck
{
    ValueVerdict verdict = ValueVerdict::NoParameter;
    double value = 0;       // the number read (0 for a name)
    QString normalizedText; // the text with every ',' replaced by '.'
    QString reason;         // "" when accepted, else one English sentence naming the parameter

    bool accepted() const { return verdict == ValueVerdict::Accepted; }
};

// Checks a typed value as the parameter access layer does: a value-list parameter takes one of
// its names (or the number of an entry, or any number in range when it also takes plain
// values); any other parameter takes a decimal number ("1,5" reads as 1.5) within its minimum
// and maximum, or, when it has no range (both 0), within its data type's range. A text that is
// no number, and a number beyond 16 bits, are refused even where the data type checks nothing.
CValueCheck checkValueText(const CParameter* parameter, const QString& text);
