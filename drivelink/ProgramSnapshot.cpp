/*
 * Captures the parameter values of a target, compares two captures and puts the differences back
 * or forward, which gives undo and redo their data. The usual path is a snapshot before and after
 * an edit, then the list of changes between them, which can be applied in either direction and
 * from which the step's name is derived. Words and header texts travel side by side, with a flag
 * telling which of the two is restored.
 */
#include "drivelink/ProgramSnapshot.h"

#include "model/ApModel.h"
#include "model/HeaderBlock.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <algorithm>
#include <set>

CProgramSnapshot CProgramSnapshot::of(CTarget* target)
{
    CProgramSnapshot snapshot;
    if (!target || !target->GetRootGroup())
        return snapshot;
    std::vector<CParameter*> parameters;
    target->GetRootGroup()->collectParameters(&parameters, false);
    for (const CParameter* parameter : parameters) {
        CEntry entry;
        entry.word = parameter->GetValue();
        entry.isText = apmodel::isHeaderRegister(parameter->GetRegister());
        // Only header registers carry text; for all others it stays empty, so the comparison later
        // depends on the word alone.
        if (entry.isText)
            entry.text = headerblock::text(parameter);
        // The register is the key: should two parameters share one, the later in the collected
        // order replaces the earlier.
        snapshot.m_values[parameter->GetRegister()] = entry;
    }
    return snapshot;
}

std::vector<CValueChange> CProgramSnapshot::changesTo(const CProgramSnapshot& later) const
{
    std::vector<CValueChange> changes;
    // Only registers present in both snapshots are compared; one that exists in just one of them
    // yields no change. The map's ascending keys give the register order.
    for (const auto& [reg, entry] : m_values) {
        const auto found = later.m_values.find(reg);
        if (found == later.m_values.end())
            continue;
        const CEntry& after = found->second;
        if (entry.word == after.word && entry.text == after.text)
            continue;
        changes.push_back({reg, entry.word, after.word, entry.isText, entry.text, after.text});
    }
    return changes;
}

bool applyChanges(CTarget* target, const std::vector<CValueChange>& changes, bool forward)
{
    // Without a target, success is possible only when there is nothing to apply.
    if (!target || !target->GetRootGroup())
        return changes.empty();
    bool ok = true;
    for (const CValueChange& change : changes) {
        CParameter* parameter = CParameterGroup::FindChildByRegister(
            target->GetRootGroup(), QString::number(change.reg));
        // A missing register makes the result false but does not stop the rest, and changes
        // already applied stay in place.
        if (!parameter) {
            ok = false;
            continue;
        }
        if (change.isText)
            headerblock::setText(parameter, forward ? change.textAfter : change.textBefore);
        else
            parameter->setDriveValue(forward ? change.after : change.before);
    }
    return ok;
}

namespace {

// Block n (1 … 16) whose type, input, attribute or output register this is; 0 otherwise.
int blockOfRegister(int reg)
{
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        const int first = apmodel::typeRegister(n);
        // The range includes both ends, from the block's type register through its output
        // register.
        if (reg >= first && reg <= first + apmodel::RoleOutput)
            return n;
    }
    return 0;
}

int groupOf(int reg)
{
    // The last two digits are the index within the group: 8404 gives group 84 here, and % 100
    // gives 4.
    return reg / 100;
}

} // namespace

// Goes from special to general: single-group names first, then the time level, then one block,
// then one parameter, and the general name last. The order matters, because a time level change
// would otherwise get the name of an ordinary parameter.
CStepName stepNameOf(const std::vector<CValueChange>& changes)
{
    using namespace ResourceId;
    if (changes.empty())
        return {UndoStepEdit, {}};
    std::set<int> blocks, groups;
    for (const CValueChange& change : changes) {
        // Registers outside the blocks enter the set as 0. Changes in block 3 and in a constant
        // give {0, 3}, so the step is not named after block 3.
        blocks.insert(blockOfRegister(change.reg));
        groups.insert(groupOf(change.reg));
    }
    const int reg = changes.front().reg;
    if (groups.size() == 1) {
        switch (*groups.begin()) {
        case apmodel::kConstantGroup:
            return changes.size() == 1 ? CStepName{UndoStepConstant, QString::number(reg % 100)}
                                       : CStepName{UndoStepEdit, {}};
        case apmodel::kDataStorageGroup:
            return changes.size() == 1 ? CStepName{UndoStepDataStorage,
                                                   QString::number(reg % 100)}
                                       : CStepName{UndoStepEdit, {}};
        case apmodel::kHeaderGroup:
            return {UndoStepHeader, {}};
        case apmodel::kOutputSignalGroup:
            if (changes.size() == 1)
                return {UndoStepOutput, QString::number(reg % 100)};
            break;
        default:
            break;
        }
    }
    if (changes.size() == 1 && reg == apmodel::kTimeLevelRegister)
        return {UndoStepTimeLevel, {}};
    if (blocks.size() == 1 && *blocks.begin() != 0) {
        const int n = *blocks.begin();
        // An input's pointer (with or without its attribute word) is a connect or disconnect.
        for (const CValueChange& change : changes) {
            const int r = change.reg - apmodel::typeRegister(n);
            if (r >= apmodel::RoleInput1 && r <= apmodel::RoleInput3) {
                // All other changes must be this block's attribute word. Two changed input
                // pointers fail the test and the step gets the block's name.
                const bool onlyThisInput = std::all_of(
                    changes.begin(), changes.end(), [&](const CValueChange& other) {
                        const int otherRole = other.reg - apmodel::typeRegister(n);
                        return other.reg == change.reg || otherRole == apmodel::RoleAttribute;
                    });
                // A pointer whose new word is 0 is a disconnect, any other a connect. With role 2
                // in block 3, "2" goes to replace and "3" to replaceValue.
                if (onlyThisInput)
                    return {change.after == 0 ? UndoStepDisconnect : UndoStepConnect,
                            QString::number(r), QString::number(n)};
            }
        }
        return {UndoStepBlock, QString::number(n)};
    }
    if (changes.size() == 1)
        return {UndoStepParameter, apmodel::displayTextOfRegister(reg)};
    return {UndoStepEdit, {}};
}

QString stepNameText(const CStepName& name, const QString& text)
{
    QString result = text;
    // The longer placeholders go first because both begin with "REPLACE"; replacing that first
    // would turn "REPLACE_VALUE" into "3_VALUE" for the text "3".
    result.replace(QStringLiteral("REPLACE_VALUE"), name.replaceValue);
    result.replace(QStringLiteral("REPLACE_PARAM"), name.replace);
    result.replace(QStringLiteral("REPLACE"), name.replace);
    return result;
}
