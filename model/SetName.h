#pragma once

#include <QString>

// What a restored parameter set's name says about its drive ("DC400 Taldor TD400").
// The drive type from the first two characters in any letter case: "AC" 1, "DC" 2, else -1.
int driveTypeOfSetName(const QString& name);
// The number that starts at the first decimal digit of the name; -1 when it has none.
int modelNumberOfSetName(const QString& name);
