#pragma once

#include <QString>

// One signal of a trend: a register (group × 100 + index), or one bit of it, with what its
// trace shows: the name, the unit and the decimals of the parameter (the raw word / 10^decimals
// is the value in its unit). A bit is a 0/1 step without unit or decimals.
struct CTrendSignal
{
    int registerNumber = 0;
    int bit = -1; // 0 … 15 for one bit of the word, -1 for the whole word
    bool isSigned = false;
    QString name;
    QString unit;
    int decimals = 0;

    bool isBit() const { return bit >= 0; }
    // "11.01", or "13.01.2" for a bit.
    QString registerText() const;
    // The value of a word read for this signal, in its unit.
    double valueOf(quint16 word) const;
    // The value as its column in a CSV file shows it: with the signal's decimals.
    QString valueText(double value) const;

    // A signal as typed: 8409, 84.09, or with a bit 13.01.2 (bit 0 … 15). False when the text
    // is none of them; the outputs then stay as they were.
    static bool parse(const QString& text, int* registerNumber, int* bit);
};
