/*
 * Turns edits of a block program into parameter writes on a target and gathers the choices for a
 * connection. A block number and a field give a register number, the register is looked up in the
 * target, and the new text is stored through the access layer. The functions that take an access
 * layer and a target do that work and return the result; those that take a document call them with
 * the document's own access and target and then announce the change, after a failed store too. A
 * position or parameter that cannot be resolved ends some of them earlier, with nothing announced.
 */
#include "ProgramEdit.h"

#include "DriveCommand.h"
#include "LinkContext.h"
#include "ParameterAccess.h"
#include "ProgramDocument.h"

#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "model/ProgramChange.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/DataType.h"
#include "zdrbo32/Parameter.h"

#include <algorithm>
#include <vector>

namespace programedit {

namespace {

CParameter* lookUp(const CParameterAccess& access, CTarget* target, int registerNumber)
{
    // Preset to null because the lookup's own result is not used: a miss is recognised by the
    // pointer alone.
    CParameter* parameter = nullptr;
    access.findDriveParameter(target, QString::number(registerNumber), &parameter);
    return parameter;
}

// A word as the parameter's text: signed for the S16 pointers, unsigned otherwise.
QString wordText(const CParameter* parameter, quint16 word)
{
    // The word 0xFFFF becomes "-1" for a signed parameter and "65535" for any other, so the same
    // bits pass the parameter's own reading of the text.
    return isSignedDataType(parameter->GetDataType()) ? QString::number(qint16(word)) : QString::number(word);
}

// What a block move touches: every block, the outputs that moved with them and their counts,
// and the data storage panel's pointers.
const unsigned kMoveParts =
    CProgramChange::Blocks | CProgramChange::Outputs | CProgramChange::DataStorage;

// Block n's parameter of a role; null outside 1 … 16 or when the target lacks it.
CParameter* fieldParameter(const CParameterAccess& access, CTarget* target, int n, int field)
{
    // Register 0 stands for no such field, and then no lookup is made.
    const int reg = blockedit::fieldRegister(n, field);
    return reg ? lookUp(access, target, reg) : nullptr;
}

bool isInsert(int code)
{
    return code == blockedit::InsertAfter || code == blockedit::InsertBefore;
}

// The position the operation works at: the new block's, or the removed one's; 0 for none.
int positionOf(int code, int n)
{
    if (isInsert(code))
        return blockedit::insertPosition(code, n);
    // Only the remove is range-checked here; the range of an insert is left to insertPosition. A
    // code that is neither insert nor remove also ends as 0.
    return code == blockedit::Remove && n >= 1 && n <= apmodel::kBlockCount ? n : 0;
}

} // namespace

drivecommand::Outcome moveBlocks(const CParameterAccess& access, CTarget* target, int code,
                                 int n)
{
    using drivecommand::Outcome;
    // Settled before the online and offline ways part, so a bad code or block sends no command and
    // stores no word.
    const int position = positionOf(code, n);
    if (position == 0)
        return Outcome::Refused;
    // With a position other than 0, a code that is not an insert can only be the remove, so two
    // edit commands are enough.
    if (access.isOnline())
        return drivecommand::blockCommand(
            access, target, isInsert(code) ? apmodel::EditInsert : apmodel::EditDelete, position);
    CBlockTable table{};
    QList<blockedit::Write> writes;
    // The order matters: a parameter that is missing reads as 0 in the table, so the shift is
    // worked out only from a complete table, and nothing is stored unless the shift succeeded.
    const bool ok = readBlockTable(access, target, &table) &&
                    blockedit::offlineShift(table, code, n, &writes) &&
                    storeWords(access, target, writes);
    return ok ? Outcome::Done : Outcome::Refused;
}

bool setBlockType(const CParameterAccess& access, CTarget* target, int n, const QString& typeText)
{
    CParameter* type = fieldParameter(access, target, n, CBlockShift::Type);
    if (!type)
        return false;
    // Equal text counts as success. The false marks the text as not numeric, the distinction
    // writeChosenValue makes with its numeric variable.
    return type->GetStringValue() == typeText || access.setValueText(type, typeText, false);
}

bool storeInput(const CParameterAccess& access, CTarget* target, int n, int k,
                const connectionedit::InputWrite& write, bool* inputStored)
{
    // Input k is the field k - 1 places after Input1, so k = 3 gives Input1 + 2. The range check
    // comes first because k = 0 would name the field before Input1.
    CParameter* input = k >= 1 && k <= apmodel::kInputCount
                            ? fieldParameter(access, target, n, CBlockShift::Input1 + k - 1)
                            : nullptr;
    CParameter* attribute = fieldParameter(access, target, n, CBlockShift::Attribute);
    // Both parameters must exist before the first write, so a target without the attribute
    // parameter leaves the input untouched.
    const bool stored = input && attribute && access.setValueText(input, write.inputText, true);
    // Set before the attribute is tried, so the caller can tell a stored input with a failed
    // attribute from no write at all.
    if (inputStored)
        *inputStored = stored;
    return stored && access.setValueText(attribute, QString::number(write.attribute), true);
}

bool storeOutputSignal(const CParameterAccess& access, CTarget* target, int n,
                       const QString& text)
{
    CParameter* signal = fieldParameter(access, target, n, CBlockShift::OutputSignal);
    return signal && access.setValueText(signal, text, true);
}

Candidates inputCandidates(const CParameterAccess& access, CTarget* target,
                           const CDescriptionFile* file)
{
    Candidates candidates;
    QList<quint16> registers;
    // Without a file the list stays empty. The reduction below drops only neighbouring repeats, so
    // it relies on equal registers standing together: 5, 5, 7 becomes 5, 7.
    if (file)
        file->GetInputSignals(&registers);
    // A register the file names once per bit is one row.
    registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
    candidates.named = !registers.isEmpty();
    std::vector<CParameter*> found;
    candidates.complete = access.fillInputCandidates(
        target, registers, &candidates.rows, &found,
        [file](quint16 reg) { return file ? file->GetInputSignalName(reg) : QString(); });
    // Taken from the parameters found, not from the file's list, so a register the target lacks
    // gets no entry.
    for (const CParameter* parameter : found)
        candidates.registers << quint16(parameter->GetRegister());
    return candidates;
}

Candidates outputCandidates(const CParameterAccess& access, CTarget* target,
                            const CDescriptionFile* file)
{
    Candidates candidates;
    if (file)
        file->GetOutputDestinations(&candidates.registers);
    // Read before the fill, which receives the same list by address and may change it.
    candidates.named = !candidates.registers.isEmpty();
    candidates.complete = access.fillOutputCandidates(
        target, &candidates.registers, &candidates.rows,
        [file](quint16 reg) { return file ? file->GetOutputDestinationName(reg) : QString(); });
    return candidates;
}

bool readBlockTable(const CParameterAccess& access, CTarget* target, CBlockTable* table)
{
    // A missing target skips the loop and gives false. A missing parameter does not end the loop,
    // so the lookup of the remaining ones still takes place.
    bool ok = target != nullptr;
    for (int n = 1; n <= apmodel::kBlockCount && target; ++n) {
        const QList<int> registers = apmodel::blockRegisters(n);
        for (int field = 0; field < registers.size(); ++field) {
            // Rows count from 0 and blocks from 1, so block 3 fills row 2; the columns follow the
            // order of blockRegisters.
            const CParameter* parameter = lookUp(access, target, registers.at(field));
            (*table)[n - 1][field] = parameter ? parameter->GetValue() : 0;
            ok = parameter && ok;
        }
    }
    return ok;
}

bool storeWords(const CParameterAccess& access, CTarget* target,
                const QList<blockedit::Write>& writes)
{
    for (const blockedit::Write& write : writes) {
        CParameter* parameter = lookUp(access, target, write.registerNumber);
        if (!parameter || !access.setValueText(parameter, wordText(parameter, write.word), true))
            return false;
    }
    return true;
}

CParameter* blockParameter(CProgramDocument& document, int n, int field)
{
    return fieldParameter(document.access(), document.target(), n, field);
}

bool runBlockOperation(CProgramDocument& document, int code, int n, const QString& typeText)
{
    const int position = positionOf(code, n);
    if (position == 0)
        return false;
    const CParameterAccess access = document.access();
    CTarget* target = document.target();
    // Only an offline edit gets a step name, and it is set before the move because it names the
    // edit that comes next.
    if (!access.isOnline())
        document.nameNextEdit(isInsert(code) ? ResourceId::UndoStepInsert
                                             : ResourceId::UndoStepRemove,
                              QString::number(position));
    bool ok = moveBlocks(access, target, code, n) == drivecommand::Outcome::Done;
    // The type goes to the position the new block took, not to n, and only once the move has
    // succeeded; otherwise it would overwrite the type of a block already there.
    if (isInsert(code) && ok)
        ok = !typeText.isEmpty() && setBlockType(access, target, position, typeText);
    // One notice after both steps covers the move and the type together.
    document.notifyChanged(CProgramChange::of(kMoveParts));
    return ok;
}

bool changeBlockType(CProgramDocument& document, int n, const QString& typeText)
{
    const bool ok = setBlockType(document.access(), document.target(), n, typeText);
    document.notifyChanged(CProgramChange::block(n, CProgramChange::Outputs));
    return ok;
}

bool writeInput(CProgramDocument& document, int n, int k, const connectionedit::InputWrite& write,
                bool* inputStored)
{
    const bool ok = storeInput(document.access(), document.target(), n, k, write, inputStored);
    document.notifyChanged(CProgramChange::of(kMoveParts));
    return ok;
}

bool writeChosenValue(CProgramDocument& document, CParameter* parameter, const QString& text,
                      unsigned changedParts)
{
    if (!parameter)
        return false;
    QString written = text;
    bool numeric = false;
    const QString reg = QString::number(parameter->GetRegister());
    const CDescriptionFile* file = document.context().descriptionFile();
    int value = 0;
    // A name the file knows is replaced by its number, so a name standing for 5 is written as the
    // numeric text "5". If one of these conditions fails, the chosen text is written unchanged and
    // as not numeric.
    if (parameter->IsValueList() && file && file->HasValueNames(reg) &&
        file->GetValueOfName(reg, text, &value)) {
        written = QString::number(value);
        numeric = true;
    }
    const bool ok = document.access().setValueText(parameter, written, numeric);
    document.notifyChanged(CProgramChange::of(changedParts));
    return ok;
}

} // namespace programedit
