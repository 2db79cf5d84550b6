/*
 * Carries a whole program between the diagram, the document's target and a drive: it binds the
 * diagram to the target's parameters, reads values into the program and writes the program out.
 * Binding looks up the control parameters and keeps them in m_references, which the upload and the
 * download use later and which unbinding clears. Upload and download hand their bus work to the
 * user interaction as a job and take over its results after it has ended. Failure texts gather in
 * the error storage and are shown together near the end of a command.
 */
#include "ProgramTransfer.h"

#include "Connection.h"
#include "LinkContext.h"
#include "ParameterAccess.h"
#include "ProgramDiagram.h"
#include "ProgramDocument.h"
#include "ProgramDownload.h"
#include "DriveSearch.h"
#include "JobUpload.h"
#include "TargetUpload.h"

#include "model/ApModel.h"
#include "model/Configuration.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/PortTransfer.h"
#include "zdrbo32/Target.h"

#include <memory>
#include <vector>

namespace {

// String id of the note that tells the user the program's stored mode was changed to edit for the
// download.
constexpr int kDownloadEditNote = 21547;

CParameter* find(const CParameterAccess& access, CTarget* target, int registerNumber)
{
    CParameter* parameter = nullptr;
    access.findDriveParameter(target, QString::number(registerNumber), &parameter);
    return parameter;
}

} // namespace

CProgramTransfer::CProgramTransfer(CConnection* connection, CConfiguration* configuration,
                                   const CLinkContext& context)
    : m_connection(connection), m_configuration(configuration), m_context(context)
{}

void CProgramTransfer::showWait(int stringId) const
{
    m_context.interaction().showWait(m_context.text(stringId));
}

bool CProgramTransfer::bindProgram(CProgramDiagram& view, CProgramDocument* document)
{
    // Gathers the result of the steps below. They are written as step && ok, with the step first,
    // so each still runs after an earlier failure; the other way round, one failure would leave
    // the rest of the diagram unbound.
    bool ok = true;
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        view.setBlockNumbers(n, apmodel::blockParameterNumbers(n));
    CTarget* target = document ? document->target() : nullptr;
    // True only with a target, which is what allows the target to be dereferenced wherever online
    // is tested.
    const bool online = target && document->onlineFlag() != 0;
    if (target)
        showWait(ResourceId::UploadingProgram);
    // Online the controls show what the drive holds: everything they show is read first, once,
    // as every upload reads (the program's groups whole, each group in the fewest range
    // requests); the steps below only show the values read.
    if (online)
        ok = readShownParameters(view, *target) && ok;
    ok = view.fillParameterList(!online) && ok;
    if (document && !target)
        view.bindBlocksToNothing();
    if (target) {
        const CParameterAccess access = document->access();
        if (m_statusRegistration)
            m_statusRegistration(target);
        // A missing control parameter leaves its lookup message; the binding goes on.
        m_references.mode = find(access, target, apmodel::kModeRegister);
        m_references.command = find(access, target, apmodel::kEditCommandRegister);
        m_references.operand = find(access, target, apmodel::kOperandRegister);
        m_references.passCode = find(access, target, apmodel::kPassCodeRegister);
        m_references.breakpoint = find(access, target, apmodel::kBreakpointRegister);
        m_references.currentBlock = find(access, target, apmodel::kCurrentBlockRegister);
        ok = m_references.mode && m_references.command && m_references.operand &&
             m_references.passCode && m_references.breakpoint && m_references.currentBlock && ok;
        ok = view.registerPolledParameters() && ok;
        ok = view.bindHeader(target, apmodel::headerRegisters()) && ok;
        CParameter* timeLevel = find(access, target, apmodel::kTimeLevelRegister);
        ok = timeLevel && ok;
        // Passed on even when null; the miss is already recorded in ok.
        view.setTimeLevelParameter(timeLevel);
        ok = view.bindBlocks(target) && ok;
        m_context.interaction().closeWait();
        showWait(ResourceId::UploadingConstants);
        ok = view.bindConstants(target, apmodel::constantRegisters()) && ok;
        showWait(ResourceId::UploadingDataStorage);
        ok = view.bindDataStorage(target, apmodel::dataStorageRegisters()) && ok;
        for (int n = 1; n <= apmodel::kBlockCount; ++n)
            ok = view.bindOutput(n, target, QString::number(apmodel::outputSignalRegister(n)),
                                 QString::number(apmodel::outputRegister(n))) &&
                 ok;
        if (online)
            ok = view.refreshOutputUsers() && ok;
        ok = setGroupType(target, QString::number(apmodel::kBlockGroup), 1) && ok;
        m_context.interaction().closeWait();
        ok = view.refreshBlockLooks(target) && ok;
    } else {
        // Drops the pointers of an earlier binding, so a later command cannot use parameters of a
        // target that is no longer shown.
        m_references = CommandReferences();
    }
    // Drawn before the error list opens, so the diagram already shows what could be bound.
    view.redrawNow();
    if (!ok)
        m_context.interaction().showErrorList();
    // Bound online, the drive's 83.01 has just been read.
    const QString notice = online ? programdownload::unfinishedNotice(*target) : QString();
    if (!notice.isEmpty())
        m_context.interaction().message(notice, CUserInteraction::Icon::Information);
    return ok;
}

bool CProgramTransfer::readShownParameters(CProgramDiagram& view, CTarget& target) const
{
    std::vector<CParameter*> reads;
    // A group the target does not have is passed over without an error.
    for (int group : {apmodel::kControlGroup, apmodel::kBlockGroup, apmodel::kOutputSignalGroup,
                      apmodel::kConstantGroup, apmodel::kDataStorageGroup})
        if (CParameterGroup* found = findGroup(&target, QString::number(group)))
            found->collectParameters(&reads, true);
    // Added to the same list, so parameters the diagram shows from outside the five groups are
    // read in the same upload.
    view.collectShownParameters(&target, &reads);
    QString error;
    // GoOn lets the reading continue past a parameter that fails, so one bad value does not keep
    // the others from being shown.
    if (uploadParameters(&target, reads, UploadFailure::GoOn, {}, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}

void CProgramTransfer::unbindProgram(CProgramDiagram& view)
{
    // The references point into the bound target's parameters, so they end with the binding.
    m_references = CommandReferences();
    view.unbindAll();
}

// The result is always false, so a caller can return this call directly as its own failure.
bool CProgramTransfer::noDriveFound()
{
    m_context.interaction().message(m_context.text(ResourceId::NoDriveFound),
                                    CUserInteraction::Icon::None);
    return false;
}

bool CProgramTransfer::uploadCommand(CProgramDiagram& view, CProgramDocument& document)
{
    CTarget* target = document.target();
    if (!target)
        return false;
    std::vector<CParameter*> list;
    bool ok = view.collectUploadParameters(&list);
    // These pointers come from bindProgram, so the upload relies on the program having been bound.
    for (CParameter* reference : {m_references.operand, m_references.command, m_references.mode,
                                  m_references.passCode, m_references.breakpoint})
        list.push_back(reference);
    CJobUpload upload(list, UploadFailure::GoOn,
                      {m_context.text(ResourceId::JobGroup),
                       drivesearch::nodeText(m_context)});
    BusWork work;
    // A linked target is read over its own link; otherwise the drive is looked for with the active
    // bus settings, which needs a configuration.
    if (target->IsLinked())
        work = upload.readLinked(*target);
    else if (m_configuration) // an offline program reads the drive on the bus
        work = upload.readScanned(*target, *m_configuration->GetActiveBusSettings(),
                                  m_configuration->GetWorkingDirectory());
    // The work stays empty when there is neither a link nor a configuration, and then no job is
    // started.
    if (!work)
        return noDriveFound();
    // The job only reads. The values enter the program in store below, which is why a cancel can
    // end here without anything to undo.
    const auto end = m_context.interaction().runJob(
        m_context.text(ResourceId::UploadingParameters), work, CUserInteraction::CancelMode::AtOnce);
    if (end == CUserInteraction::JobEnd::Cancelled)
        return false; // nothing read into the program
    QStringList errors;
    // No drive at all ends the command with its own message. Other errors are kept for the list
    // and the command goes on, since the remaining values may have been read.
    if (!upload.store(&errors)) {
        if (upload.noDrive())
            return noDriveFound();
        for (const QString& error : errors)
            CErrorStorage::AddError(error);
        ok = false;
    }
    // Offline the values read replace the file's.
    if (!document.onlineFlag())
        document.setModified(true);
    // Runs after a partly failed upload too, so the diagram follows the values that did arrive.
    ok = view.refreshAfterUpload() && ok;
    if (!ok)
        m_context.interaction().showErrorList();
    return ok;
}

bool CProgramTransfer::downloadAllCommand(CProgramDiagram* view, CProgramDocument* document)
{
    return download(view, document, Scope::All);
}

bool CProgramTransfer::downloadApplicationCommand(CProgramDiagram* view, CProgramDocument* document)
{
    // Any answer but Yes ends the command before a drive is even searched for.
    if (m_context.interaction().confirm(m_context.text(ResourceId::DownloadGroupsNote)) !=
        CUserInteraction::Answer::Yes)
        return false;
    return download(view, document, Scope::Application);
}

// Groups 83, 84 and 86 give "83, 84, 86"; an empty list gives an empty text.
QString CProgramTransfer::groupList(const std::vector<int>& groups)
{
    QStringList numbers;
    for (int group : groups)
        numbers << QString::number(group);
    return numbers.join(QStringLiteral(", "));
}

bool CProgramTransfer::download(CProgramDiagram* view, CProgramDocument* document, Scope scope)
{
    CTarget* target = document ? document->target() : nullptr;
    if (!view || !target)
        return false;
    if (!m_configuration)
        return noDriveFound();
    // The search comes before any change to the program's values, so a cancelled search or a
    // missing drive leaves the program as it was.
    drivesearch::CFound found = drivesearch::find(
        m_context, *m_configuration->GetActiveBusSettings(), m_configuration->GetWorkingDirectory());
    if (found.cancelled)
        return false; // nothing written
    if (!found.target)
        return noDriveFound();
    const CParameterAccess access = document->access();
    bool modeChanged = false;
    // Falls back to a lookup when no binding has filled the reference.
    CParameter* mode =
        m_references.mode ? m_references.mode : find(access, target, apmodel::kModeRegister);
    // From here the storage holds only this download's errors. Clearing after the lookup above
    // also removes a message that lookup may have left.
    CErrorStorage::ClearErrorArray();
    // Kept so that the program's own mode can be put back if the drive does not take edit.
    const int storedMode = mode ? mode->GetValue() : 0;
    // Has to come before the values are copied, so that the copy sent to the drive already carries
    // the edit mode. Online the stored mode is left alone.
    if (!document->onlineFlag() && mode)
        modeChanged = programdownload::putInEditMode(*mode);
    QString error;
    // The document's values go into the target the search returned, and the writing is done from
    // that one. A failed copy ends the download before the job starts.
    if (!CPortTransfer::copyValues(*target, *found.target, &error)) {
        CErrorStorage::AddError(error);
        m_context.interaction().showErrorList();
        return false;
    }

    // The download runs as a bus job on the drive's own target, which the work owns; a Cancel
    // stops it between two groups.
    struct Outcome
    {
        QStringList refused;
        programdownload::CLinkLoss loss;
        std::vector<int> groups;
        size_t sent = 0; // groups sent before a stop
        bool stopped = false;
        bool ok = false;
    };
    // Shared because the job fills it and this method reads it after the job has ended.
    const auto outcome = std::make_shared<Outcome>();
    // Takes the target over from the search result, which must not be used for it afterwards. The
    // work holds a copy of this pointer, so the target lives at least as long as the work does.
    const std::shared_ptr<CTarget> writer(std::move(found.target));
    const QString groupText = m_context.text(ResourceId::JobGroup);
    const auto programScope =
        scope == Scope::All ? programdownload::Scope::All : programdownload::Scope::Application;
    const BusWork work = [outcome, writer, programScope, groupText](CJobControl& job) {
        const auto gate = [&](const std::vector<int>& groups, size_t next) {
            // Recorded before the cancel check, so a stop has both figures: a cancel seen at next
            // = 2 means the groups at indexes 0 and 1 were sent.
            outcome->groups = groups;
            outcome->sent = next;
            if (job.cancelled()) {
                outcome->stopped = true;
                return false;
            }
            const CParameterGroup* group = findGroup(writer.get(), QString::number(groups[next]));
            // Progress counts from 1, so next = 0 of 6 groups is reported as 1 of 6. A group
            // missing from the target is shown by its number alone.
            job.report(groupText.arg(next + 1)
                           .arg(groups.size())
                           .arg(group ? group->GetIndex() + QStringLiteral(" - ") + group->GetName()
                                      : QString::number(groups[next])));
            return true;
        };
        outcome->ok =
            programdownload::write(*writer, programScope, &outcome->refused, &outcome->loss, gate);
        // The last gate call leaves the index of the last group, 4 for five groups, so the full
        // count is set here when no cancel came.
        if (!outcome->stopped)
            outcome->sent = outcome->groups.size();
        return outcome->ok;
    };
    m_context.interaction().runJob(m_context.text(ResourceId::DownloadingParameters), work,
                                   CUserInteraction::CancelMode::AfterStep);
    // AfterStep: the work has ended, its outcome is complete.
    bool ok = outcome->ok && !outcome->stopped;
    // The job only collects these lines; they enter the error storage here, once it has ended.
    for (const QString& line : outcome->refused)
        CErrorStorage::AddError(line);
    // A loss before the first write needs no text about a partial download, because the drive is
    // unchanged. Otherwise the text depends on whether the drive is known to be left in edit;
    // modeLeft = -1 takes the unknown one.
    if (outcome->loss.lost && !outcome->loss.nothingWritten)
        CErrorStorage::AddError(m_context.text(outcome->loss.modeLeft == apmodel::ModeEdit
                                                   ? ResourceId::DownloadLinkLostInEdit
                                                   : ResourceId::DownloadLinkLostModeUnknown));
    if (outcome->stopped) {
        // Splits the groups at the count sent: 83, 84, 85, 86 with one sent gives "83" as done and
        // "84, 85, 86" as left. With none sent the first list is empty, which selects the shorter
        // message below.
        const std::vector<int> sent(outcome->groups.begin(),
                                    outcome->groups.begin() + long(outcome->sent));
        const std::vector<int> left(outcome->groups.begin() + long(outcome->sent),
                                    outcome->groups.end());
        m_context.interaction().message(
            sent.empty() ? m_context.text(ResourceId::DownloadCancelledNone)
                         : m_context.text(ResourceId::DownloadCancelled)
                               .arg(groupList(sent), groupList(left)),
            CUserInteraction::Icon::Information);
    }
    // The note only when the drive took the edit mode; otherwise the program keeps its own.
    if (modeChanged && outcome->loss.modeLeft != apmodel::ModeEdit)
        mode->SetValue(storedMode, false);
    else if (modeChanged)
        m_context.interaction().message(m_context.text(kDownloadEditNote),
                                        CUserInteraction::Icon::Information);
    // A cancelled download is not ok but may have no errors, and its message has already been
    // shown, so an empty list is not opened.
    if (!ok && !CErrorStorage::GetErrorArray().isEmpty())
        m_context.interaction().showErrorList();
    return ok;
}
