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
    double value = 0;       // the raw number read: typed 12.5 is 125 for one decimal (0 for a name)
    int word = 0;           // what is stored when accepted: the raw value, or the entry's value
    QString normalizedText; // the text with every ',' replaced by '.'
    QString reason;         // "" when accepted, else one English sentence naming the parameter

    bool accepted() const { return verdict == ValueVerdict::Accepted; }
};

// Checks a typed value as the parameter access layer does: a value-list parameter takes one of
// its names (or the number of an entry, or any number in range when it also takes plain
// values); any other parameter takes a decimal number in its unit with at most its number of
// decimals ("1,5" reads as 1.5, the word 15 of a one-decimal parameter) whose raw value lies
// within its minimum and maximum, or, when it has no range (both 0), within its data type's
// range. More decimals than the parameter has are refused as out of range, never cut. A text that is
// no number, and a number beyond 16 bits, are refused even where the data type checks nothing.
CValueCheck checkValueText(const CParameter* parameter, const QString& text);
