#pragma once

#include "DriveCommand.h"

#include "model/BlockEdit.h"
#include "model/ConnectionEdit.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDescriptionFile;
class CParameter;
class CParameterAccess;
class CProgramDocument;
class CTarget;

// The edits of the program's structure and connections, on the document's target through its
// access layer: offline they change the local values of the parameter set (marking the
// document modified), online they are written to the drive at once, which moves its own
// blocks on the 83.03 / 83.02 command. Each edit ends in one programChanged of the document,
// even after a failure (what the drive holds may have changed), and combines the flags of all
// its steps; failures leave their texts in the error storage for the caller's error list.
namespace programedit {

// The sixteen blocks' seven words as the target holds them now. False, with the missing
// parameters in the error storage, when one is not in the target.
bool readBlockTable(const CParameterAccess& access, CTarget* target, CBlockTable* table);

// Stores the words in order through the access layer's setValueText (checked by their
// parameters; online written to the drive, offline kept), stopping at the first that fails: its
// old value is restored and the failure's text is in the error storage. False then, or when a
// register is not in the target.
bool storeWords(const CParameterAccess& access, CTarget* target,
                const QList<blockedit::Write>& writes);

// The insert after / before block n or the remove of block n (blockedit codes): online the
// drive's own command at the insert's position or block n (drivecommand::blockCommand, which
// reads the blocks and output signals again), offline the blocks' words move and the pointers
// into the moved range follow (CBlockShift): Done, Refused offline or for a code or block out of
// range.
drivecommand::Outcome moveBlocks(const CParameterAccess& access, CTarget* target, int code,
                                 int n);

// Block n's type parameter takes the value text (a type name of its value list, or a code of
// it); nothing is written when it already reads so. A refusal's reason is in the error storage.
bool setBlockType(const CParameterAccess& access, CTarget* target, int n, const QString& typeText);

// Input k of block n as the connection dialog's OK stores it: the input word (checked by its
// parameter), then, when that was stored, the attribute word. *inputStored tells whether the
// first write succeeded.
bool storeInput(const CParameterAccess& access, CTarget* target, int n, int k,
                const connectionedit::InputWrite& write, bool* inputStored = nullptr);

// Block n's output signal (86.n) takes the text of connectionedit::outputWrite.
bool storeOutputSignal(const CParameterAccess& access, CTarget* target, int n,
                       const QString& text);

// What the connection dialog offers for a Parameter choice: the registers the description
// file names (input signals, each once, or output destinations) that the target holds, with
// their list rows. `complete` is false when the file names one the target lacks (its message
// is in the error storage) or names none.
struct Candidates
{
    QList<quint16> registers;
    QStringList rows;
    bool complete = true;
    bool named = false; ///< the file names at least one
};
Candidates inputCandidates(const CParameterAccess& access, CTarget* target,
                           const CDescriptionFile* file);
Candidates outputCandidates(const CParameterAccess& access, CTarget* target,
                            const CDescriptionFile* file);

// The same block operation as the document's state asks, with its undo step and its change
// notification (moveBlocks). For an insert a non-empty typeText then
// becomes the new block's type; with an empty one the new block stays empty and the result is
// false, as when no type is chosen in the dialog.
bool runBlockOperation(CProgramDocument& document, int code, int n, const QString& typeText);

// Block n's type parameter takes the value text (a type name of its value list); nothing is
// written when it already reads so.
bool changeBlockType(CProgramDocument& document, int n, const QString& typeText);

// Input k of block n as the connection dialog's OK writes it: the input word, then, when that
// was stored, the attribute word. *inputStored tells whether the first write succeeded.
bool writeInput(CProgramDocument& document, int n, int k,
                const connectionedit::InputWrite& write, bool* inputStored = nullptr);

// The parameter value dialog's OK: the chooser's text as the parameter's new value. A value-list
// parameter takes it through the description file's value names when the file names its
// values (the name's number), else as its own value-list text; any other parameter as a typed
// value in its unit. Online it is written to the drive, offline kept and the document marked
// modified; a failure restores the old value.
bool writeChosenValue(CProgramDocument& document, CParameter* parameter, const QString& text,
                      unsigned changedParts);

// Block n's parameter of a role (CBlockShift::Field); null, with its lookup message, when the
// target lacks it.
CParameter* blockParameter(CProgramDocument& document, int n, int field);

} // namespace programedit
