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

namespace programedit {

namespace {

CParameter* lookUp(const CParameterAccess& access, CTarget* target, int registerNumber)
{
    CParameter* parameter = nullptr;
    access.findDriveParameter(target, QString::number(registerNumber), &parameter);
    return parameter;
}

// A word as the parameter's text: signed for the S16 pointers, unsigned otherwise.
QString wordText(const CParameter* parameter, quint16 word)
{
    return isSignedDataType(parameter->GetDataType()) ? QString::number(qint16(word)) : QString::number(word);
}

// What a block move touches: every block, the outputs that moved with them and their counts,
// and the data storage panel's pointers.
const unsigned kMoveParts =
    CProgramChange::Blocks | CProgramChange::Outputs | CProgramChange::DataStorage;

bool shiftBlocks(const CParameterAccess& access, CTarget* target, int code, int n)
{
    CBlockTable table{};
    if (!readBlockTable(access, target, &table))
        return false;
    QList<blockedit::Write> writes;
    return blockedit::offlineShift(table, code, n, &writes) && storeWords(access, target, writes);
}

bool setType(const CParameterAccess& access, CTarget* target, int n, const QString& typeText)
{
    CParameter* type = lookUp(access, target, blockedit::fieldRegister(n, CBlockShift::Type));
    if (!type)
        return false;
    return type->GetStringValue() == typeText || access.setValueText(type, typeText, false);
}

} // namespace

bool readBlockTable(const CParameterAccess& access, CTarget* target, CBlockTable* table)
{
    bool ok = target != nullptr;
    for (int n = 1; n <= apmodel::kBlockCount && target; ++n) {
        const QList<int> registers = apmodel::blockRegisters(n);
        for (int field = 0; field < registers.size(); ++field) {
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
    const int reg = blockedit::fieldRegister(n, field);
    return reg ? lookUp(document.access(), document.target(), reg) : nullptr;
}

bool runBlockOperation(CProgramDocument& document, int code, int n, const QString& typeText)
{
    const bool insert = code == blockedit::InsertAfter || code == blockedit::InsertBefore;
    const int position = insert ? blockedit::insertPosition(code, n) : n;
    if (position < 1 || position > apmodel::kBlockCount ||
        (!insert && code != blockedit::Remove))
        return false;
    const CParameterAccess access = document.access();
    CTarget* target = document.target();
    bool ok = true;
    if (access.isOnline()) {
        ok = drivecommand::blockCommand(access, target,
                                        insert ? apmodel::EditInsert : apmodel::EditDelete,
                                        position) == drivecommand::Outcome::Done;
    } else {
        document.nameNextEdit(insert ? ResourceId::UndoStepInsert : ResourceId::UndoStepRemove,
                              QString::number(position));
        ok = shiftBlocks(access, target, code, n);
    }
    if (insert && ok)
        ok = !typeText.isEmpty() && setType(access, target, position, typeText);
    document.notifyChanged(CProgramChange::of(kMoveParts));
    return ok;
}

bool changeBlockType(CProgramDocument& document, int n, const QString& typeText)
{
    const bool ok = setType(document.access(), document.target(), n, typeText);
    document.notifyChanged(CProgramChange::block(n, CProgramChange::Outputs));
    return ok;
}

bool writeInput(CProgramDocument& document, int n, int k, const connectionedit::InputWrite& write,
                bool* inputStored)
{
    const CParameterAccess access = document.access();
    CParameter* input = k >= 1 && k <= apmodel::kInputCount
                            ? blockParameter(document, n, CBlockShift::Input1 + k - 1)
                            : nullptr;
    CParameter* attribute = blockParameter(document, n, CBlockShift::Attribute);
    const bool stored = input && attribute && access.setValueText(input, write.inputText, true);
    if (inputStored)
        *inputStored = stored;
    const bool ok =
        stored && access.setValueText(attribute, QString::number(write.attribute), true);
    document.notifyChanged(CProgramChange::of(kMoveParts));
    return ok;
}

bool writeValue(CProgramDocument& document, CParameter* parameter, const QString& text,
                bool numeric, unsigned changedParts)
{
    const bool ok = parameter && document.access().setValueText(parameter, text, numeric);
    document.notifyChanged(CProgramChange::of(changedParts));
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
    if (parameter->IsValueList() && file && file->HasValueNames(reg) &&
        file->GetValueOfName(reg, text, &value)) {
        written = QString::number(value);
        numeric = true;
    }
    return writeValue(document, parameter, written, numeric, changedParts);
}

} // namespace programedit
