/*
 * Binds the view's controls to a target's registers and refreshes them step by step.
 * setBlockNumbers() stores the register numbers, resolveBlocks() stores the target, and
 * blockParameters() combines the two at each call, so no block parameter pointers are kept here.
 * The numbers must therefore be set before the blocks are bound, and the target must be replaced
 * through resolveBlocks() when it changes. Most steps gather success in a flag and carry on after
 * a failure, so that one missing register does not leave the rest of the diagram unbound.
 */
#include "diagram/ProgramDiagramBinding.h"

#include "diagram/BlockCtrl.h"
#include "diagram/BlockOutCtrl.h"
#include "diagram/ParameterListPanel.h"
#include "diagram/QuillonView.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ReadTogether.h"
#include "drivelink/ValueDisplayMap.h"
#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "panels/ConstantsCtrl.h"
#include "panels/DataStorageCtrl.h"
#include "panels/HeaderDataCtrl.h"
#include "panels/UserPrompts.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

namespace {

// The loops index the 16 slots of m_numbers with n - 1, so this count must not exceed 16.
constexpr int kBlocks = apmodel::kBlockCount;

// The roles the polling reads while a block's values are shown.
constexpr std::array<int, 4> kPolledRoles{apmodel::RoleInput1, apmodel::RoleInput2,
                                          apmodel::RoleInput3, apmodel::RoleOutput};

} // namespace

void CProgramDiagramBinding::setBlockNumbers(int n, const QStringList& numbers)
{
    // Block numbers count from 1: block 1 uses slot 0 and block 16 slot 15. A number outside the
    // range is ignored.
    if (n >= 1 && n <= kBlocks)
        m_numbers[size_t(n - 1)] = numbers;
}

bool CProgramDiagramBinding::fillParameterList(bool readOnline)
{
    return m_view.parameterListPanel().fill(readOnline);
}

void CProgramDiagramBinding::collectShownParameters(CTarget* target, std::vector<CParameter*>* list)
{
    const CDescriptionFile* description = m_view.descriptionFile();
    if (!target || !description)
        return;
    // The order is displayed parameters, output signal pointers, output destinations. Registers
    // the target lacks are skipped, and a register named in two of these lists is added twice.
    QList<quint16> registers = description->GetDisplayedParameters();
    QList<quint16> more;
    description->GetOutputSignalPointers(&more);
    registers += more;
    more.clear();
    description->GetOutputDestinations(&more);
    registers += more;
    for (quint16 reg : registers)
        if (CParameter* parameter =
                CParameterGroup::FindChildByRegister(rootGroup(target), QString::number(reg)))
            list->push_back(parameter);
}

std::vector<CParameter*> CProgramDiagramBinding::blockParameters(int n, bool report) const
{
    // The vector has its full size even without a target or with too few numbers, so callers may
    // index it by role and need only test for null. n itself is not checked and must lie in 1 to
    // 16.
    std::vector<CParameter*> parameters(apmodel::BlockRoleCount, nullptr);
    const QStringList& numbers = m_numbers[size_t(n - 1)];
    if (!m_target)
        return parameters;
    for (int role = 0; role < apmodel::BlockRoleCount && role < numbers.size(); ++role) {
        CParameter* found = nullptr;
        if (report)
            accessOf(m_view.document()).findDriveParameter(m_target, numbers.at(role), &found);
        else
            found = CParameterGroup::FindChildByRegister(rootGroup(m_target), numbers.at(role));
        parameters[size_t(role)] = found;
    }
    return parameters;
}

bool CProgramDiagramBinding::resolveBlocks(CTarget* target)
{
    // The target is stored before the loop because blockParameters() reads m_target, not the
    // argument.
    m_target = target;
    m_view.setBoundTarget(target);
    bool ok = target != nullptr;
    for (int n = 1; n <= kBlocks; ++n) {
        m_view.blockControl(n)->bind(target);
        if (!target)
            continue;
        // The size is compared as well because blockParameters() ignores surplus numbers: with
        // seven roles and eight numbers all seven lookups could succeed, yet the block counts as
        // failed.
        ok = m_numbers[size_t(n - 1)].size() == apmodel::BlockRoleCount && ok;
        for (CParameter* parameter : blockParameters(n, true))
            ok = parameter && ok;
    }
    return ok;
}

void CProgramDiagramBinding::bindBlocksToNothing()
{
    resolveBlocks(nullptr);
}

bool CProgramDiagramBinding::registerPolledParameters()
{
    // Category 4: the list's parameters and 84.03, the block the drive is at (the step mark).
    std::vector<CParameter*> polled = m_view.parameterListPanel().parameters();
    // Its lookup message, when missing, is the binding's own.
    CTarget* target = m_view.documentTarget();
    // A missing register is left out, not added as null: registerCategory() refuses a whole list
    // that contains a null.
    if (CParameter* currentBlock =
            target ? CParameterGroup::FindChildByRegister(
                         target->GetRootGroup(), QString::number(apmodel::kCurrentBlockRegister))
                   : nullptr)
        polled.push_back(currentBlock);
    return m_view.registerCategory(&m_view, polled, 4);
}

bool CProgramDiagramBinding::bindHeader(CTarget* target, const QStringList& numbers)
{
    CHeaderDataCtrl* header = m_view.headerPanel();
    header->bind(target);
    header->setParameterNumbers(numbers);
    // The lookup needs the target and the numbers set above, and the refreshes need its result.
    // Each call stands to the left of && so that it runs even when an earlier one failed.
    bool ok = header->resolveParameters();
    ok = header->refreshCaptions() && ok;
    ok = header->refreshTexts() && ok;
    return ok;
}

void CProgramDiagramBinding::setTimeLevelParameter(CParameter* parameter)
{
    // A null goes only to the panel, which empties its labels; registerCategory() would refuse it.
    if (parameter)
        m_view.registerCategory(&m_view, {parameter}, 5);
    m_view.parameterListPanel().setTimeLevelParameter(parameter);
}

bool CProgramDiagramBinding::bindBlocks(CTarget* target)
{
    CValueDisplayMap& display = m_view.valueDisplay();
    // The map is emptied first so that no entry of an earlier binding stays beside the new ones.
    display.clear();
    bool ok = resolveBlocks(target);
    for (int n = 1; n <= kBlocks; ++n) {
        // This second lookup is quiet because resolveBlocks() has just reported the missing
        // registers.
        const std::vector<CParameter*> parameters = blockParameters(n, false);
        bool polled = true;
        for (int role : kPolledRoles)
            polled = parameters[size_t(role)] && polled;
        // A block registers all four polled roles or none. If only the third input is missing, its
        // other two inputs and the output are not registered either, the result is false, and the
        // loop goes on with the next block.
        if (!polled) {
            ok = false;
            continue;
        }
        for (int role : kPolledRoles)
            ok = display.registerBlockValue(m_view.blockControl(n), parameters[size_t(role)], n) &&
                 ok;
    }
    return m_view.refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks)) && ok;
}

bool CProgramDiagramBinding::bindConstants(CTarget* target, const QStringList& numbers)
{
    CConstantsCtrl* constants = m_view.constantsPanel();
    constants->bind(target);
    constants->setParameterNumbers(numbers);
    // The lookup comes before the registration for polling and the refreshes, which work on the
    // parameters it finds.
    bool ok = constants->resolveParameters();
    ok = constants->registerForPolling() && ok;
    ok = constants->refreshNumbers() && ok;
    ok = constants->refreshValues() && ok;
    return ok;
}

bool CProgramDiagramBinding::bindDataStorage(CTarget* target, const QStringList& numbers)
{
    CDataStorageCtrl* storage = m_view.dataStoragePanel();
    storage->bind(target);
    storage->setParameterNumbers(numbers);
    // The steps and their order are those of bindConstants(); a change to one usually concerns the
    // other.
    bool ok = storage->resolveParameters();
    ok = storage->registerForPolling() && ok;
    ok = storage->refreshNumbers() && ok;
    ok = storage->refreshValues() && ok;
    return ok;
}

bool CProgramDiagramBinding::bindOutput(int n, CTarget* target, const QString& signal,
                                        const QString& output)
{
    CBlockOutCtrl* control = m_view.outputControl(n);
    // The view returns null for a block number outside its range.
    if (!control)
        return false;
    control->setOutputNumbers(signal, output);
    control->bindOutput(target);
    bool ok = control->resolveOutput();
    ok = control->refreshAll(false) && ok;
    return ok;
}

bool CProgramDiagramBinding::refreshOutputUsers()
{
    // The refresh decodes the program again before the output controls take their user counts from
    // it.
    return m_view.refreshAfterEdit(CProgramChange::of(CProgramChange::Outputs));
}

bool CProgramDiagramBinding::refreshBlockLooks(CTarget* target)
{
    // The output controls are bound now: the output pins show whether they are connected.
    bool ok = resolveBlocks(target);
    return m_view.refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks)) && ok;
}

void CProgramDiagramBinding::redrawNow()
{
    // The form is repainted directly, without waiting for the event loop.
    m_view.redraw();
}

void CProgramDiagramBinding::unbindAll()
{
    // The view first lets go of the pointers it holds into the target's tree: the list, the pick
    // source and the value display. Clearing the bound target next makes the final refresh decode
    // without a target.
    m_view.forgetParameters();
    resolveBlocks(nullptr);
    CConstantsCtrl* constants = m_view.constantsPanel();
    CDataStorageCtrl* storage = m_view.dataStoragePanel();
    CHeaderDataCtrl* header = m_view.headerPanel();
    for (CLabelPanel* panel : std::initializer_list<CLabelPanel*>{constants, storage, header})
        panel->bind(nullptr);
    // Only the numbers and captions are refreshed here; the panels' values and the header texts
    // follow with the refresh at the end.
    constants->resolveParameters();
    constants->refreshNumbers();
    storage->resolveParameters();
    storage->refreshNumbers();
    header->resolveParameters();
    header->refreshCaptions();
    for (int n = 1; n <= kBlocks; ++n) {
        CBlockOutCtrl* output = m_view.outputControl(n);
        output->bindOutput(nullptr);
        output->resolveOutput();
        // Outputs is not part of the final change, so each output control refreshes itself here.
        output->refreshAll();
    }
    m_view.refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks | CProgramChange::Constants |
                                               CProgramChange::DataStorage |
                                               CProgramChange::Header));
    // Unbinding reports nothing: its lookups without a target are not errors of the user.
    CErrorStorage::ClearErrorArray();
}

bool CProgramDiagramBinding::collectUploadParameters(std::vector<CParameter*>* list)
{
    m_view.parameterListPanel().collectPolled(list);
    m_view.constantsPanel()->collectParameters(list);
    // The result covers the data storage and the output call only. A missing block register is
    // skipped and does not turn it false.
    bool ok = m_view.dataStoragePanel()->collectParameters(list);
    for (int n = 1; n <= kBlocks; ++n)
        for (CParameter* parameter : blockParameters(n, false))
            if (parameter)
                list->push_back(parameter);
    ok = m_view.outputControl(1)->collectParameters(list) && ok;
    return ok;
}

bool CProgramDiagramBinding::refreshOutputs()
{
    // Controls without a signal add nothing to the common read, but all of them are asked to show
    // their text afterwards, even when the read failed.
    std::vector<CParameter*> outputSignals;
    for (int n = 1; n <= kBlocks; ++n)
        if (CParameter* signal = m_view.outputControl(n)->signalParameter())
            outputSignals.push_back(signal);
    bool ok = readTogether(accessOf(m_view.document()), m_target, outputSignals);
    for (int n = 1; n <= kBlocks; ++n)
        ok = m_view.outputControl(n)->showValueText() && ok;
    return ok;
}

bool CProgramDiagramBinding::refreshAfterUpload()
{
    // The upload has just read everything shown: the controls show the values as they are.
    bool ok = true;
    for (int n = 1; n <= kBlocks; ++n)
        ok = m_view.outputControl(n)->showValueText() && ok;
    ok = m_view.parameterListPanel().fill(false) && ok;
    // ParameterList is left out on purpose: refreshDiagram() would answer it with fill(), whose
    // default reads online again.
    ok = m_view.refreshAfterEdit(CProgramChange::of(
             CProgramChange::Outputs | CProgramChange::TimeLevel | CProgramChange::Blocks |
             CProgramChange::DataStorage | CProgramChange::Constants)) &&
         ok;
    return ok;
}

void CProgramDiagramBinding::clearBlocks()
{
    // Local values only: the drive keeps its program.
    for (int n = 1; n <= kBlocks; ++n)
        for (CParameter* parameter : blockParameters(n, false))
            if (parameter)
                parameter->SetValue(0, false);
}

bool CProgramDiagramBinding::rebindBlocks(CTarget* target)
{
    // The numbers from the last setBlockNumbers() calls are used again; a block that never got any
    // makes the result false.
    bool ok = resolveBlocks(target);
    ok = m_view.refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks)) && ok;
    if (!ok)
        m_view.prompts().showErrorList(&m_view);
    return ok;
}
