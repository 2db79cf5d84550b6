#pragma once

class CParameterAccess;
class CTarget;

// The drive's commands that change it each time they run: the insert and remove of a block, the
// delete of the whole program, a single cycle and a single step. The write rules send each of
// them once (CProgramWriteRules); a failed or spoiled answer leaves open whether the drive ran
// it, so the drive is then read to decide, never the command sent again blindly:
// - the drive holds what the command leaves: it ran, and the command succeeded;
// - it holds what it held before and the command would have changed that: it did not run and
//   is sent again (at most three times in all);
// - anything else, or the drive cannot be read: the command failed, with a text in the error
//   storage that says what the drive now holds or that this is not known.
// Online documents only; the caller writes locally when offline. User-interface thread only.
namespace drivecommand {

enum class Outcome
{
    Done,    // the drive carried the command out
    Refused, // the drive answered with a refusal (not in edit, protected): nothing changed
    Failed   // the link failed, or the drive is not as the command leaves it
};

// 83.03 ← position, then 83.02 ← command: EditInsert of an empty block at position (1 … 16),
// or EditDelete of the block at position (1 … 16, or apmodel::kWholeProgram for every block).
// The blocks (group 84) and the output signals (group 86) are read before and, whatever the
// outcome, after, so the target holds what the drive holds.
Outcome blockCommand(const CParameterAccess& access, CTarget* target, int command, int position);

// 83.01 ← ModeSingleCycle or ModeSingleStep.
Outcome step(const CParameterAccess& access, CTarget* target, int mode);

} // namespace drivecommand
