#pragma once

#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramTransfer.h"
#include "model/ApModel.h"

#include <QtGlobal>

#include <vector>

class CParameter;
struct CSteppingState;

// The AP program's control commands: writes of the control parameters of group 83 through the
// access layer's setValueText (online to the drive, offline only the local value). Every
// command answers whether its write succeeded; a missing reference fails without writing, and
// a failed write leaves its text in the error storage for the caller's error list. The
// references are the program transfer's, replaced at every binding.
class CApControl
{
public:
    using References = CProgramTransfer::CommandReferences;
    // Block operand of the delete command that removes the whole program.
    static constexpr int WholeProgram = apmodel::kWholeProgram;
    static constexpr int LastBlock = apmodel::kBlockCount;

    // Nothing is owned: the references, the flags and what the access works on (the document's
    // state and the link context) outlive the commands.
    CApControl(const References& references, CSteppingState& flags, CParameterAccess access);

    // 83.01 ← 1, 0, 2; each clears both active flags first.
    bool startProgram();
    bool stopProgram();
    bool editProgram();
    // 83.01 ← 3 (one cycle) or 4 (one block); each sets its own active flag. Online the drive
    // runs it once (drivecommand::step).
    bool stepCycle();
    bool stepSingle();
    // 83.06 ← block (0 clears it); a block outside 0 … 16 is refused without writing.
    bool setBreakpoint(int block);
    // 83.06 as readValue gives it (from the drive when online).
    bool readBreakpoint(int* block);
    // 83.05 ← code, then only when that succeeded 83.02 ← 3 (protect) or 4 (unprotect). The
    // local copy of 83.05 is set back to 0 afterwards, so the code stays nowhere in the tree.
    bool protectProgram(quint16 code);
    bool unprotectProgram(quint16 code);
    // Clears both active flags; 83.03 ← 17, then only when that succeeded 83.02 ← 2 (online
    // the drive's command run once, drivecommand::blockCommand).
    bool deleteProgram();
    // Appends 83.03 and 83.02 (unless withoutOperand), then 83.01, 83.05 and 83.06; the
    // references that are missing are left out.
    void commandParameters(std::vector<CParameter*>* list, bool withoutOperand) const;

private:
    bool writeMode(int mode);
    bool writeStep(int mode);
    bool writePassCodeCommand(quint16 code, int command);
    bool write(CParameter* parameter, int value) const;

    const References& m_references;
    CSteppingState& m_flags;
    CParameterAccess m_access;
};
