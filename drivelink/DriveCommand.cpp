#include "DriveCommand.h"

#include "LinkContext.h"
#include "ParameterAccess.h"
#include "ProgramEdit.h"

#include "model/ApModel.h"
#include "model/BlockShift.h"

#include "texts/Texts.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/OnlineMessages.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/Target.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace drivecommand {

namespace {

constexpr int kAttempts = 3;

enum class Verdict
{
    Ran,
    NotRun,
    Failed // its text is in the error storage
};

CParameter* find(const CParameterAccess& access, CTarget* target, int reg)
{
    CParameter* parameter = nullptr;
    access.findDriveParameter(target, QString::number(reg), &parameter);
    return parameter;
}

// The parameters of the registers; false (with the lookup messages) when one is missing.
bool findAll(const CParameterAccess& access, CTarget* target, const QList<int>& registers,
             std::vector<CParameter*>* found)
{
    bool ok = true;
    for (const int reg : registers) {
        CParameter* parameter = find(access, target, reg);
        ok = parameter && ok;
        if (parameter)
            found->push_back(parameter);
    }
    return ok;
}

// From the drive, in range requests; false with the text in the error storage.
bool readFromDrive(CTarget* target, const std::vector<CParameter*>& parameters)
{
    QString error;
    if (target->readParameters(parameters, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}

void restoreErrors(const QStringList& errors)
{
    CErrorStorage::ClearErrorArray();
    for (const QString& text : errors)
        CErrorStorage::AddError(text);
}

QString assignment(int reg, int value)
{
    return QStringLiteral("%1 = %2").arg(COnlineMessages::registerText(reg)).arg(value);
}

// The blocks' program words (the output values are live, not the program's) are equal.
bool sameProgram(const CBlockTable& a, const CBlockTable& b)
{
    for (int n = 0; n < int(a.size()); ++n)
        for (int field = 0; field < int(a[n].size()); ++field)
            if (field != CBlockShift::Output && a[n][field] != b[n][field])
                return false;
    return true;
}

// "1 ADD, 2 NOTUSED, …": the block types as the target holds them.
QString blockTypesText(const CParameterAccess& access, CTarget* target)
{
    QStringList types;
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const CParameter* type = find(access, target, apmodel::typeRegister(n));
        const QString name = type ? type->GetStringValue() : QString();
        types << QStringLiteral("%1 %2").arg(n).arg(
            name.isEmpty() && type ? QString::number(type->GetValue()) : name);
    }
    return types.join(QStringLiteral(", "));
}

// Sends command ← value, once an attempt; after a failed answer judge reads the drive and
// tells whether the command ran. The failed write's own text goes once the drive has told.
Outcome send(const CParameterAccess& access, CTarget* target, CParameter* command, int value,
             const QString& what, const std::function<Verdict()>& judge)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const QStringList before = CErrorStorage::GetErrorArray();
        if (access.setValueText(command, QString::number(value), true))
            return Outcome::Done;
        if (!target->IsLinkDown())
            return Outcome::Refused;
        restoreErrors(before);
        const Verdict verdict = judge();
        if (verdict == Verdict::Ran)
            return Outcome::Done;
        if (verdict == Verdict::Failed)
            return Outcome::Failed;
    }
    CErrorStorage::AddError(CTexts::text("driveCommand.notRun").arg(what).arg(kAttempts));
    return Outcome::Failed;
}

void notKnown(const QString& what)
{
    CErrorStorage::AddError(CTexts::text("driveCommand.notKnown").arg(what));
}

QList<int> blockProgramRegisters()
{
    QList<int> registers;
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        registers += apmodel::blockRegisters(n);
    return registers;
}

} // namespace

Outcome blockCommand(const CParameterAccess& access, CTarget* target, int command, int position)
{
    CParameter* operand = find(access, target, apmodel::kOperandRegister);
    CParameter* edit = find(access, target, apmodel::kEditCommandRegister);
    std::vector<CParameter*> blocks;
    if (!operand || !edit || !findAll(access, target, blockProgramRegisters(), &blocks))
        return Outcome::Refused;
    // What the drive holds before, and what the command leaves.
    CBlockTable before{};
    if (!readFromDrive(target, blocks) || !programedit::readBlockTable(access, target, &before))
        return Outcome::Failed;
    CBlockTable expected = before;
    if (command == apmodel::EditInsert)
        CBlockShift::insertBlock(expected, position);
    else if (position == apmodel::kWholeProgram)
        expected = CBlockTable{};
    else
        CBlockShift::removeBlock(expected, position);

    const QString what = assignment(apmodel::kOperandRegister, position) + QStringLiteral(", ") +
                         assignment(apmodel::kEditCommandRegister, command);
    const auto judge = [&]() {
        std::vector<CParameter*> evidence = blocks;
        evidence.push_back(edit);
        if (!readFromDrive(target, evidence)) {
            notKnown(what);
            return Verdict::Failed;
        }
        const int pending = edit->GetValue();
        edit->SetValue(apmodel::EditNone, false);
        if (pending != apmodel::EditNone) {
            CErrorStorage::AddError(CTexts::text("driveCommand.pending").arg(what).arg(pending));
            return Verdict::Failed;
        }
        CBlockTable now{};
        programedit::readBlockTable(access, target, &now);
        if (sameProgram(now, expected))
            return Verdict::Ran;
        if (sameProgram(now, before))
            return Verdict::NotRun;
        CErrorStorage::AddError(
            CTexts::text("driveCommand.otherResult").arg(what, blockTypesText(access, target)));
        return Verdict::Failed;
    };
    Outcome outcome = Outcome::Refused;
    if (access.setValueText(operand, QString::number(position), true))
        outcome = send(access, target, edit, command, what, judge);
    // The drive clears its command itself; the local copy follows without a write.
    edit->SetValue(apmodel::EditNone, false);
    if (target->IsLinkDown())
        return Outcome::Failed;
    const bool reread = access.readGroup(target, apmodel::kBlockGroup) &&
                        access.readGroup(target, apmodel::kOutputSignalGroup);
    return reread || outcome != Outcome::Done ? outcome : Outcome::Failed;
}

Outcome step(const CParameterAccess& access, CTarget* target, int mode)
{
    CParameter* modeParameter = find(access, target, apmodel::kModeRegister);
    CParameter* current = find(access, target, apmodel::kCurrentBlockRegister);
    if (!modeParameter || !current || !apmodel::isStepMode(mode))
        return Outcome::Refused;
    const std::vector<CParameter*> evidence{modeParameter, current};
    if (!readFromDrive(target, evidence))
        return Outcome::Failed;
    const int modeBefore = modeParameter->GetValue();
    const int blockBefore = current->GetValue();
    const QString what = assignment(apmodel::kModeRegister, mode);
    const auto judge = [&]() {
        if (!readFromDrive(target, evidence)) {
            notKnown(what);
            return Verdict::Failed;
        }
        if (modeParameter->GetValue() != modeBefore || current->GetValue() != blockBefore)
            return Verdict::Ran;
        // Unchanged: a command that must change what was read did not run. A step stays on
        // its block only when no other block is in use; a cycle changes nothing readable once
        // the drive cycles step by step already.
        bool mustChange = modeBefore != mode;
        std::vector<CParameter*> types;
        for (int n = 1; n <= apmodel::kBlockCount && !mustChange && mode == apmodel::ModeSingleStep;
             ++n)
            types.push_back(find(access, target, apmodel::typeRegister(n)));
        if (!types.empty() && !std::count(types.begin(), types.end(), nullptr) &&
            readFromDrive(target, types)) {
            for (int n = 1; n <= apmodel::kBlockCount; ++n)
                mustChange = mustChange || (n != blockBefore && types[size_t(n - 1)]->GetValue());
        }
        if (mustChange)
            return Verdict::NotRun;
        CErrorStorage::AddError(CTexts::text("driveCommand.undecided").arg(what));
        return Verdict::Failed;
    };
    return send(access, target, modeParameter, mode, what, judge);
}

} // namespace drivecommand
