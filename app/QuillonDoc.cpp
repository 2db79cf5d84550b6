/*
 * Takes the editor's document through new, open, save and close, while CProgramDocument holds the
 * target and its flags. New, open and destruction all pass through DeleteContents, which ends
 * polling and monitoring before the target goes. Opening then leaves the loading to the attached
 * connection, so attach must have been called first. Saving with the online flag set uploads from
 * the drive before it writes the file.
 */
#include "QuillonDoc.h"

#include "drivelink/Connection.h"
#include "drivelink/ConnectionFrame.h"
#include "drivelink/Polling.h"
#include "model/SetName.h"
#include "panels/UserPrompts.h"
#include "panels/WaitCursor.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QFile>

// The history works on m_program, so m_program must stay declared before it. The lambda holds a
// reference to the library, which must outlive the document.
CQuillonDoc::CQuillonDoc(CPolling& polling, const CResourceLibrary& library,
                         const CLinkContext& context, CUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_polling(polling), m_library(library), m_prompts(prompts),
      m_program(context),
      m_history(m_program, [&library](int id) { return library.string(id); })
{
    setObjectName(QStringLiteral("CQuillonDoc"));
    connect(&m_program, &CProgramDocument::targetChanged, this, &CQuillonDoc::targetChanged);
    connect(&m_program, &CProgramDocument::stateChanged, this, &CQuillonDoc::stateChanged);
}

CQuillonDoc::~CQuillonDoc()
{
    DeleteContents();
}

void CQuillonDoc::attach(CConnection* connection, CConnectionFrame* frame)
{
    m_connection = connection;
    m_frame = frame;
}

QString CQuillonDoc::noDriveTitle() const
{
    return m_library.string(ResourceId::Drive) + QLatin1Char(' ') +
           m_library.string(ResourceId::NotAvailable);
}

bool CQuillonDoc::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    m_pathName.clear();
    setTitle(noDriveTitle());
    return true;
}

// The order matters: nothing may still poll or monitor the target when the communication closes
// and the target is released. A repeated call finds no target and skips DeInit.
void CQuillonDoc::DeleteContents()
{
    m_polling.stopPolling();
    if (target())
        target()->StopMonitoring();
    m_polling.removePollingGroups();
    if (target()) {
        CCommunicationFacade::DeInit();
        m_program.storeTarget(nullptr);
    }
}

bool CQuillonDoc::OnOpenDocument(const QString& path)
{
    // Opening is just a probe, made before DeleteContents so that an unreadable file leaves the
    // current program in place. If the connection fails later, the old program is already gone.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // the document manager reports the file that cannot be opened
    file.close();
    DeleteContents();
    SetModifiedFlag(false);
    return m_connection && m_connection->openRestoredTarget(*this, path);
}

bool CQuillonDoc::OnSaveDocument(const QString& path)
{
    bool result = true;
    CTarget* current = target();
    if (!current)
        return result;
    CUserPrompts& prompts = m_prompts;
    QWidget* parent = nullptr;
    CParameterGroup* root = current->GetRootGroup();
    const bool online = onlineFlag() != 0;
    if (online) {
        bool cancelled = false;
        const bool uploaded = m_connection && m_connection->uploadAllParameters(*this, &cancelled);
        if (cancelled)
            return false; // the user stopped the save with the upload
        // A refused upload is remembered as 0 even when the user answers Yes below and saves what
        // is there.
        setAllParametersUploaded(uploaded ? 1 : 0);
        if (!uploaded)
            m_prompts.showErrorList(nullptr);
        if (!uploaded && prompts.question(parent, m_library.string(ResourceId::SaveNotUploaded)) ==
                             CUserPrompts::Answer::No)
            return false;
    } else if (!root || !root->IsSaveable()) {
        prompts.refusal(parent, m_library.string(ResourceId::DriveParametersFailed));
        return false;
    }
    QString error;
    if (!CTarget::SaveRestoredParameterSet(root, path, &error)) {
        CErrorStorage::AddError(error);
        m_prompts.showErrorList(nullptr);
        result = false;
    }
    // An online save leaves the modified flag as it was; a failed save does so too.
    if (!online && result)
        SetModifiedFlag(false);
    return result;
}

bool CQuillonDoc::saveToCurrentPath()
{
    // Without a saver the path is used as it stands, which is empty after OnNewDocument.
    return m_saver ? m_saver() : OnSaveDocument(m_pathName);
}

int CQuillonDoc::driveType(const QString& setName)
{
    return driveTypeOfSetName(setName);
}

int CQuillonDoc::modelNumber(const QString& setName)
{
    return modelNumberOfSetName(setName);
}

void CQuillonDoc::refreshAllViews()
{
    CWaitCursor busy(m_prompts);
    if (m_frame)
        m_frame->fillParameterLists();
}

bool CQuillonDoc::isOnline() const
{
    // Stricter than onlineFlag: with another view active this is false, yet OnSaveDocument, which
    // tests the flag alone, still uploads.
    return onlineFlag() && m_frame && m_frame->activeViewIsDiagram();
}

bool CQuillonDoc::setTarget(std::unique_ptr<CTarget> target)
{
    // Null is refused here because storeTarget would take it as a release of the current target.
    if (!target)
        return false;
    storeTarget(std::move(target));
    return true;
}

void CQuillonDoc::storeTarget(std::unique_ptr<CTarget> target)
{
    m_program.storeTarget(std::move(target));
}

void CQuillonDoc::setTitle(const QString& title)
{
    m_title = title;
    emit titleChanged(title);
}
