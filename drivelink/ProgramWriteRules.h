#pragma once

#include "zdrbo32/WriteRules.h"

#include <memory>

class CTarget;

// What the AP program tells the parameter library about writing its parameters: the edit
// command 83.02 and the pass code 83.05 are actions that a download never sends; the mode 83.01
// goes in a request of its own, first when it asks for edit (so that the drive then takes the
// program) and last otherwise; a step command there (3, 4) reads back as the mode the drive
// left and is not compared; the steps and the block insert and delete (83.02 = 1, 2) are sent
// once, as they act each time they arrive. A value refused in the drive's present state names the
// AP status 84.01's reason: the program is protected, or (for the block parameters, output signals
// and time level) not in edit. The texts are in the parameter library's language.
class CProgramWriteRules : public CWriteRules
{
public:
    Pass downloadPass(int registerNumber, quint16 value) const override;
    bool readsBackAsWritten(int registerNumber, quint16 value) const override;
    bool changesDriveEachTime(int registerNumber, quint16 value) const override;
    QString stateRefusal(int registerNumber, const ReadRegister& read) const override;

    // Hands a target that holds a program its rules; a null target is left alone.
    static void handTo(CTarget* target);
};
