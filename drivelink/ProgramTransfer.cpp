#include "ProgramTransfer.h"

#include "Connection.h"
#include "LinkContext.h"
#include "ParameterAccess.h"
#include "ProgramDiagram.h"
#include "ProgramDocument.h"
#include "ProgramDownload.h"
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
    bool ok = true;
    for (int n = 1; n <= apmodel::kBlockCount; ++n)
        view.setBlockNumbers(n, apmodel::blockParameterNumbers(n));
    CTarget* target = document ? document->target() : nullptr;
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
        m_references = CommandReferences();
    }
    view.redrawNow();
    if (!ok)
        m_context.interaction().showErrorList();
    return ok;
}

bool CProgramTransfer::readShownParameters(CProgramDiagram& view, CTarget& target) const
{
    std::vector<CParameter*> reads;
    for (int group : {apmodel::kControlGroup, apmodel::kBlockGroup, apmodel::kOutputSignalGroup,
                      apmodel::kConstantGroup, apmodel::kDataStorageGroup})
        if (CParameterGroup* found = findGroup(&target, QString::number(group)))
            found->collectParameters(&reads, true);
    view.collectShownParameters(&target, &reads);
    QString error;
    if (uploadParameters(&target, reads, UploadFailure::GoOn, {}, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}

void CProgramTransfer::unbindProgram(CProgramDiagram& view)
{
    m_references = CommandReferences();
    view.unbindAll();
}

std::unique_ptr<CTarget> CProgramTransfer::linkedCopy(CTarget& target) const
{
    QString error;
    std::unique_ptr<CTarget> linked =
        m_configuration ? CPortTransfer::linkedCopy(target, m_configuration->GetActiveBusSettings(),
                                                    m_configuration->GetWorkingDirectory(), &error)
                        : nullptr;
    if (!linked)
        CErrorStorage::AddError(error);
    return linked;
}

bool CProgramTransfer::noDriveFound()
{
    m_context.interaction().message(m_context.text(ResourceId::NoDriveFound),
                                    CUserInteraction::Icon::None);
    return false;
}

bool CProgramTransfer::uploadCommand(CProgramDiagram& view, CProgramDocument& document)
{
    if (!m_connection || !m_connection->ensureBusConnection())
        return noDriveFound();
    CTarget* target = document.target();
    if (!target)
        return false;
    // Offline the values about to be read replace the file's.
    if (!document.onlineFlag())
        document.setModified(true);
    showWait(ResourceId::UploadingParameters);
    std::vector<CParameter*> list;
    bool ok = view.collectUploadParameters(&list);
    for (CParameter* reference : {m_references.operand, m_references.command, m_references.mode,
                                  m_references.passCode, m_references.breakpoint})
        if (reference)
            list.push_back(reference);
    std::vector<CParameter*> present;
    for (CParameter* parameter : list)
        if (parameter)
            present.push_back(parameter);
    std::unique_ptr<CTarget> linked;
    if (target->IsLinked()) {
        QString error;
        if (!uploadParameters(target, present, UploadFailure::GoOn, {}, &error)) {
            CErrorStorage::AddError(error);
            ok = false;
        }
    } else {
        // An offline program reads the drive on the bus and takes its values.
        linked = linkedCopy(*target);
        ok = linked ? CPortTransfer::read(*linked, present) && ok : false;
    }
    ok = view.refreshAfterUpload() && ok;
    if (!ok)
        m_context.interaction().showErrorList();
    m_context.interaction().closeWait();
    m_context.interaction().raiseWait();
    return ok;
}

bool CProgramTransfer::downloadAllCommand(CProgramDiagram* view, CProgramDocument* document)
{
    return download(view, document, Scope::All);
}

bool CProgramTransfer::downloadApplicationCommand(CProgramDiagram* view, CProgramDocument* document)
{
    if (m_context.interaction().confirm(m_context.text(ResourceId::DownloadGroupsNote)) !=
        CUserInteraction::Answer::Yes)
        return false;
    return download(view, document, Scope::Application);
}

bool CProgramTransfer::download(CProgramDiagram* view, CProgramDocument* document, Scope scope)
{
    if (!m_connection || !m_connection->ensureBusConnection())
        return noDriveFound();
    showWait(ResourceId::DownloadingParameters);
    CTarget* target = document ? document->target() : nullptr;
    if (!view || !target) {
        m_context.interaction().closeWait();
        return false;
    }
    const CParameterAccess access = document->access();
    bool modeChanged = false;
    CParameter* mode =
        m_references.mode ? m_references.mode : find(access, target, apmodel::kModeRegister);
    CErrorStorage::ClearErrorArray();
    if (!document->onlineFlag() && mode)
        modeChanged = programdownload::putInEditMode(*mode);
    bool ok = true;
    std::unique_ptr<CTarget> linked;
    CTarget* writer = target;
    if (!target->IsLinked()) {
        linked = linkedCopy(*target);
        ok = linked != nullptr;
        writer = linked.get();
    }
    if (writer) {
        QStringList refused;
        programdownload::CLinkLoss loss;
        ok = programdownload::write(*writer,
                                    scope == Scope::All ? programdownload::Scope::All
                                                        : programdownload::Scope::Application,
                                    &refused, &loss) &&
             ok;
        for (const QString& line : refused)
            CErrorStorage::AddError(line);
        if (loss.lost)
            CErrorStorage::AddError(m_context.text(loss.modeLeft == apmodel::ModeEdit
                                                       ? ResourceId::DownloadLinkLostInEdit
                                                       : ResourceId::DownloadLinkLostModeUnknown));
    }
    if (modeChanged)
        m_context.interaction().message(m_context.text(kDownloadEditNote),
                                        CUserInteraction::Icon::Information);
    if (!ok)
        m_context.interaction().showErrorList();
    m_context.interaction().closeWait();
    return ok;
}
