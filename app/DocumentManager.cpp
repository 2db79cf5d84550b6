/*
 * Runs the new, open and save commands for one document and keeps the recent-file list in the
 * settings. New and open first go through saveModified() unless the caller has already asked, and
 * a false answer means the caller must stop. Both save commands end in saveTo(). A successful open
 * or save of a loaded program reaches takePath(), which updates path, title and recent list
 * together.
 */
#include "DocumentManager.h"

#include "texts/Texts.h"

#include "QuillonDoc.h"

#include "panels/UserPrompts.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// QSettings cannot be copied; returning it by value works because the object is constructed
// directly in the caller. Reader and writer both come here, so they share one store.
QSettings profile()
{
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("TaldorQuillon"));
}

const char kRecentKey[] = "Recent File List/files";

// A path of blanks alone counts as no path, which sends saving to the file dialog.
bool hasFile(const QString& path)
{
    return !path.trimmed().isEmpty();
}

} // namespace

CDocumentManager::CDocumentManager(CQuillonDoc& document, const CResourceLibrary& library,
                                   CUserPrompts& prompts, int languageIndex, QObject* parent)
    : QObject(parent), m_document(document), m_library(library), m_prompts(prompts),
      m_languageIndex(languageIndex)
{}

bool CDocumentManager::saveModified()
{
    if (!m_document.IsModified())
        return true;
    const QString name = hasFile(m_document.pathName())
                             ? QFileInfo(m_document.pathName()).fileName()
                             : m_document.title();
    const QString question = CTexts::text("document.saveChanges").arg(name);
    switch (m_prompts.questionWithCancel(m_window, question)) {
    case CUserPrompts::Answer::Yes:
        // The result of the save is passed on, so cancelling the file dialog that doFileSave() may
        // open also stops the new, open or close command that asked.
        return doFileSave();
    case CUserPrompts::Answer::No:
        return true;
    case CUserPrompts::Answer::Cancel:
        break;
    }
    return false;
}

bool CDocumentManager::newDocument(SaveQuestion question)
{
    if (question == AskToSave && !saveModified())
        return false;
    return m_document.OnNewDocument();
}

bool CDocumentManager::openDocumentFile(const QString& path, SaveQuestion question)
{
    if (question == AskToSave && !saveModified())
        return false;
    // The path is made absolute before use, so the document's path and the recent list do not
    // depend on a later change of the current folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isFile() || !QFileInfo(absolute).isReadable()) {
        m_prompts.refusal(
            m_window, CTexts::text("document.cannotOpen")
                          .arg(absolute));
        // The previous program is dropped even though the new file was not touched. Contents, path
        // and title are reset together so that a later save cannot go to the old path.
        m_document.DeleteContents();
        m_document.setPathName(QString());
        m_document.setTitle(m_document.noDriveTitle());
        return false;
    }
    if (!m_document.OnOpenDocument(absolute)) {
        // A failure after the restored set was read (its values) leaves its text in the error
        // storage: shown here rather than lost.
        m_prompts.showErrorList(nullptr);
        m_document.setTitle(m_document.noDriveTitle());
        return false;
    }
    takePath(absolute);
    return true;
}

bool CDocumentManager::doFileSave()
{
    const QString path = m_document.pathName();
    // isWritable() is also false for a file that no longer exists, so a deleted or read-only file
    // leads to the file dialog instead of a failed save.
    if (!hasFile(path) || !QFileInfo(path).isWritable())
        return doSaveAs();
    return saveTo(path);
}

bool CDocumentManager::doSaveAs()
{
    QString start = hasFile(m_document.pathName()) ? m_document.pathName() : QString();
    QString path = m_prompts.saveFileName(m_window, QString(), start, programFilter(m_library));
    if (path.isEmpty())
        return false;
    // A name without a suffix gets one: "pump" becomes "pump.ap", while "pump.v2" already has the
    // suffix "v2" and stays unchanged.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ap");
    return saveTo(path);
}

bool CDocumentManager::saveTo(const QString& path)
{
    // Read before saving, so the decision rests on the state the save started from. Without a
    // loaded program the save can succeed, but path, title and recent list stay as they are.
    const bool hadTarget = m_document.target() != nullptr;
    if (!m_document.OnSaveDocument(path))
        return false;
    if (hadTarget)
        takePath(QFileInfo(path).absoluteFilePath());
    return true;
}

void CDocumentManager::takePath(const QString& path)
{
    m_document.setPathName(path);
    // While online the title stays the drive's name.
    if (!m_document.onlineFlag())
        m_document.setTitle(QFileInfo(path).fileName());
    addRecentFile(path);
}

QStringList CDocumentManager::recentFiles() const
{
    return profile().value(QLatin1String(kRecentKey)).toStringList();
}

void CDocumentManager::addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    // Removing the path before prepending it moves a known file to the front without a duplicate.
    // From A, B, C, D, opening C gives C, A, B, D, and opening E instead gives E, A, B, C. The
    // comparison is by exact text.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    QSettings settings = profile();
    settings.setValue(QLatin1String(kRecentKey), files);
    emit recentFilesChanged();
}

QString CDocumentManager::displayName(const QString& path)
{
    const QString relative = QDir::current().relativeFilePath(path);
    // With /work as the current folder, /work/a/x.ap shows as a/x.ap. /other/x.ap would become
    // ../other/x.ap, so its full path is shown instead.
    return relative.startsWith(QLatin1String("..")) ? QDir::toNativeSeparators(path) : relative;
}

QString CDocumentManager::programFilter(const CResourceLibrary& library)
{
    // The document template's fourth line is its filter: "Quillon Files (*.ap)".
    const QString programs = library.string(ResourceId::DocumentTemplate).section('\n', 3, 3);
    return programs + QLatin1String(";;") + library.string(ResourceId::AllFilesFilter);
}
