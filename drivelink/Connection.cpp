#include "Connection.h"

#include "ConnectionDocument.h"
#include "ConnectionFrame.h"
#include "DriveSearch.h"
#include "JobUpload.h"
#include "LinkContext.h"
#include "Polling.h"
#include "ProgramDocument.h"
#include "ProgramWriteRules.h"
#include "TargetUpload.h"

#include "model/Configuration.h"
#include "model/SetName.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/CommunicationFacade.h"

namespace {

using Answer = CUserInteraction::Answer;
using Icon = CUserInteraction::Icon;

QString driveNotAvailableTitle(const CLinkContext& context)
{
    return context.text(ResourceId::Drive) + QLatin1Char(' ') +
           context.text(ResourceId::NotAvailable);
}

QString groupLabel(CParameterSet* group)
{
    return group->GetIndex() + QStringLiteral(" - ") + group->GetName();
}

// The language's text carries the word REPLACE as a placeholder; a group with index 83 and name
// Control appears there as "83 - Control".
QString creatingText(const CLinkContext& context, CParameterSet* group)
{
    return context.text(ResourceId::CreatingGroup)
        .replace(QLatin1String("REPLACE"), groupLabel(group));
}

// The children of a group, made under a wait window when they are not made yet. The upload's
// own wait text comes back afterwards.
const std::vector<CParameterSet*>* childrenOf(const CLinkContext& context, CParameterSet* group,
                                              const QString& restore)
{
    // Only the first request for the children needs the extra wait text. The result can be null,
    // which the upload treats as a failure.
    if (group->IsChildrenInitialized())
        return group->GetChildren();
    context.interaction().showWait(creatingText(context, group));
    const std::vector<CParameterSet*>* children = group->GetChildren();
    context.interaction().showWait(restore);
    return children;
}

// Makes the value lists of a group's value-list parameters (the library hands out copies).
void makeValueLists(const CLinkContext& context, CParameterSet* group,
                    const std::vector<CParameterSet*>& children, const QString& restore)
{
    for (CParameterSet* child : children) {
        if (child->IsGroup())
            continue;
        // The cast relies on a child that is not a group being a parameter, hence the group check
        // before it.
        auto* parameter = static_cast<CParameter*>(child);
        if (!parameter->IsValueList() || parameter->IsValueListInitialized())
            continue;
        context.interaction().showWait(creatingText(context, group));
        // Called for its effect of making the list; the returned value is not needed.
        parameter->GetValueList();
        context.interaction().showWait(restore);
    }
}

} // namespace

CConnection::CConnection(CConnectionFrame& frame, CPolling& polling, CConfiguration* configuration,
                         const CLinkContext& context)
    : m_frame(frame), m_polling(polling), m_configuration(configuration), m_context(context)
{}

CUserInteraction& CConnection::user() const
{
    return m_context.interaction();
}

QString CConnection::text(int stringId) const
{
    return m_context.text(stringId);
}

// Null at any stage means not supported, so callers can pass a builder's result unchecked. The
// database must belong to a known family and also carry the model code that the drive reports.
bool CConnection::isSupportedDrive(const CTarget* target)
{
    if (!target || !target->GetDriveInfo() || target->GetDriveInfo()->GetType() != 2)
        return false;
    const CDriveDatabase* database = target->GetDatabase();
    return database && CDriveDatabase::families().contains(database->family) &&
           database->modelCode == target->GetDriveInfo()->GetModelCode();
}

// Compares kind and model code only, so two units of one model count as the same drive. A null
// target never matches, but both targets need their drive info; those stored by replaceTarget have
// passed isSupportedDrive, which checks it.
bool CConnection::isSameDrive(const CTarget* a, const CTarget* b)
{
    return a && b && a->GetDriveInfo()->GetType() == b->GetDriveInfo()->GetType() &&
           a->GetDriveInfo()->GetModelCode() == b->GetDriveInfo()->GetModelCode();
}

// Polling and monitoring of the old target end before storeTarget puts the new one in its place.
// Polling stays stopped on return, and the callers start it again.
void CConnection::replaceTarget(CConnectionDocument& document, std::unique_ptr<CTarget> target)
{
    m_polling.stopPolling();
    m_polling.removePollingGroups();
    if (document.program().target())
        document.program().target()->StopMonitoring();
    // handTo needs the pointer before the move below; after that the target is reached through the
    // document.
    CProgramWriteRules::handTo(target.get());
    document.program().storeTarget(std::move(target));
    m_polling.createPollingRoot(document.program().target());
}

bool CConnection::connectDrive(CConnectionDocument& document)
{
    if (!m_configuration)
        return false;
    drivesearch::CFound found = drivesearch::find(
        m_context, *m_configuration->GetActiveBusSettings(), m_configuration->GetWorkingDirectory());
    if (found.cancelled)
        return false; // the user knows: nothing to tell
    if (!found.target) {
        user().message(found.error, Icon::None);
        return false;
    }
    if (!isSupportedDrive(found.target.get())) {
        found.target.reset();
        user().message(text(ResourceId::DriveNotSupported), Icon::Stop);
        return false;
    }
    replaceTarget(document, std::move(found.target));
    m_polling.startPolling();
    return true;
}

void CConnection::markNoFile(CConnectionDocument& document)
{
    document.setPathName(QStringLiteral(" "));
    document.setTitle(driveNotAvailableTitle(m_context));
}

// Works in stages: the file is read once for its set name, a target is built from that name, and
// the values are loaded from the same file at the end. Up to the support check the document's own
// target is not replaced.
bool CConnection::openRestoredTarget(CConnectionDocument& document, const QString& path)
{
    QString error;
    std::unique_ptr<CParameterGroup> restored = CTarget::LoadRestoredParameterSet(path, &error);
    if (!error.isEmpty()) {
        // An unreadable file also takes the active diagram offline and unbinds it, before the user
        // sees the message.
        if (m_frame.activeViewIsDiagram()) {
            switchOnline(document, false, false);
            m_frame.unbindProgram();
        }
        user().message(error, Icon::None);
        markNoFile(document);
        return false;
    }
    if (!restored)
        return false;

    // The name is copied out because the restored set is released before the target is
    // constructed.
    const QString name = restored->GetName();
    CDriveBuilder builder(driveTypeOfSetName(name), modelNumberOfSetName(name),
                          m_configuration ? m_configuration->GetWorkingDirectory() : QString(),
                          name);
    CTargetDirector director(&builder);
    restored.reset();
    std::unique_ptr<CTarget> target = director.Construct() ? builder.GetTarget() : nullptr;
    if (!target) {
        const QString reason = director.GetErrorMessage();
        user().message(reason.isEmpty() ? text(ResourceId::OpenFailed) : reason, Icon::None);
        markNoFile(document);
        return false;
    }
    target->GetRootGroup()->SetTarget(target.get());
    if (!isSupportedDrive(target.get())) {
        target.reset();
        user().message(text(ResourceId::DriveNotSupported), Icon::Stop);
        markNoFile(document);
        return false;
    }

    // After this choice target is empty in both branches, so the code below goes through the
    // document.
    if (!isSameDrive(document.program().target(), target.get()))
        replaceTarget(document, std::move(target));
    else
        target.reset(); // the document's target of the same drive takes the file's values
    m_polling.startPolling();

    // Comes before LoadValues, so that CParameterSet is already offline when the file's values
    // arrive.
    switchOnline(document, false, false);
    QString loadError;
    if (!document.program().target()->LoadValues(path, &loadError))
        return false;
    m_frame.fillParameterLists();
    m_frame.bindProgram();
    return true;
}

bool CConnection::offerToSave(CConnectionDocument& document, bool leavingOnline)
{
    if (!document.program().isModified())
        return true;
    const int question =
        leavingOnline ? ResourceId::OnlineProgramChanged : ResourceId::OfflineProgramChanged;
    return user().ask(text(question), false) != Answer::Yes || document.saveToCurrentPath();
}

bool CConnection::switchOnline(CConnectionDocument& document, bool online, bool ask)
{
    const int wasOnline = document.program().onlineFlag();
    // A save the user asked for that did not happen (it failed, or Save As was cancelled)
    // keeps the edits: the switch is abandoned. A lost link leaves no choice.
    if (!offerToSave(document, wasOnline != 0 && !online) && ask)
        return false;
    Answer upload = Answer::No;
    if (!online && wasOnline && ask) {
        upload = user().ask(text(ResourceId::EnteringOffline), true);
        if (upload == Answer::Cancel)
            return false; // still online, nothing touched
        if (upload == Answer::Yes && document.program().target()) {
            m_frame.redrawFrame();
            bool cancelled = false;
            const bool uploaded = uploadAllParameters(document, &cancelled);
            if (cancelled)
                return false; // the upload's Cancel: still online, nothing read
            document.program().setAllParametersUploaded(uploaded ? 1 : 0);
            if (!uploaded)
                user().showErrorList();
        }
    }

    document.program().setOnlineFlag(online ? 1 : 0);
    m_frame.showParameterList(online);

    if (online) {
        if (!connectDrive(document)) {
            document.program().setOnlineFlag(0);
            m_frame.showParameterList(false);
        } else if (document.program().target()) {
            m_frame.startStatusMonitoring(document.program().target());
            document.setTitle(document.program().target()->GetTitle());
        }
    } else {
        if (wasOnline && ask && upload == Answer::No)
            CParameterSet::SetOnline(false);
        m_polling.stopPolling();
        if (document.program().target())
            document.program().target()->StopMonitoring();
    }

    if (document.program().target())
        document.program().target()->SetNotifySink(m_frame.notifySink());
    CParameterSet::SetOnline(document.program().onlineFlag() != 0);
    m_frame.enableStatus(document.program().onlineFlag() != 0);
    document.program().setModified(false);
    return true;
}

bool CConnection::uploadAllParameters(CConnectionDocument& document, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    CTarget* target = document.program().target();
    CParameterGroup* root = target ? target->GetRootGroup() : nullptr;
    if (!root)
        return true;
    const std::vector<CParameterSet*>* groups = root->GetChildren();
    if (!groups)
        return false;
    if (groups->empty())
        return true;

    // Every group's parameters and value lists are made first, here, before the bus job reads
    // them: an upload that left a group made only later at its defaults would save defaults as
    // the drive's values.
    const QString uploading = text(ResourceId::UploadingParameters);
    user().showWait(uploading);
    bool ok = true;
    std::vector<CParameter*> parameters;
    for (CParameterSet* group : *groups) {
        if (!group->IsGroup())
            continue;
        const std::vector<CParameterSet*>* children = childrenOf(m_context, group, uploading);
        if (!children) {
            ok = false;
            continue;
        }
        makeValueLists(m_context, group, *children, uploading);
        group->collectParameters(&parameters, true);
    }
    user().closeWait();

    // Then the drive is read the way every upload reads it, stopping at the first group that
    // fails.
    CJobUpload upload(parameters, UploadFailure::StopAtGroup,
                      {text(ResourceId::JobGroup), drivesearch::nodeText(m_context)});
    const BusWork work = upload.readLinked(*target);
    const auto end = work ? user().runJob(uploading, work, CUserInteraction::CancelMode::AtOnce)
                          : CUserInteraction::JobEnd::Done;
    if (end == CUserInteraction::JobEnd::Cancelled) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    QStringList errors;
    if (!upload.store(&errors)) {
        for (const QString& error : errors)
            CErrorStorage::AddError(error);
        CErrorStorage::AddError(text(ResourceId::UploadFailed));
        ok = false;
    }
    return ok;
}

void CConnection::onConnectionLost(CConnectionDocument* document)
{
    // A loss noticed after the user went offline (the monitoring's last word) is no news.
    if (!document || !document->program().onlineFlag())
        return;
    m_frame.enableStatus(false);
    if (document->program().target())
        document->program().target()->StopMonitoring();
    m_polling.stopPolling();
    switchOnline(*document, false, false);
    if (m_frame.activeViewIsDiagram()) {
        m_frame.refreshBlockLooks();
        m_frame.redrawFrame();
    }
    user().message(text(ResourceId::ConnectionLost), Icon::None);
}
