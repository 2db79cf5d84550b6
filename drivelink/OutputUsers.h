#pragma once

#include "model/DecodedProgram.h"

#include <QString>
#include <QVector>

class CDescriptionFile;
class CParameter;
class CParameterAccess;
class CTarget;

// The parameters that may point to a block output: the description file's output signal
// pointers that the target holds. One rule for the output control's user count and for the
// ticks of its connection list: a parameter points to the output when its value is the output
// register or its negative, and a block input only while its constant flag is clear.
struct COutputUser
{
    CParameter* parameter = nullptr;
    int block = 0; ///< 1 … 16 when the parameter is input `input` of that block, else 0
    int input = 0;
    bool pointsToOutput = false;
};

// The users of outputRegister in the file's order (ascending registers). False when the file
// has no such list or a register of it is missing from the target (that register is left out
// and "Parameter N not found" goes to the error storage).
bool collectOutputUsers(const CParameterAccess& access, CTarget* target,
                        const CDescriptionFile* description, int outputRegister,
                        QVector<COutputUser>* users);
