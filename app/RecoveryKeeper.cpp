/*
 * Turns the document's signals into a delayed write or a removal of the recovery copy. A state
 * report on a program worth keeping stamps the edit time and restarts the timer, whose timeout
 * runs writeNow. Any other state, or a new target, stops the timer and deletes the files.
 */
#include "RecoveryKeeper.h"

#include "QuillonDoc.h"

#include "zdrbo32/Target.h"

#include <QtGlobal>

CRecoveryKeeper::CRecoveryKeeper(CQuillonDoc& document, const QString& folder, QObject* parent)
    : QObject(parent), m_document(document), m_file(folder)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryKeeper::writeNow);
    // Every offline write marks the document modified, which reports its state.
    connect(&document.program(), &CProgramDocument::stateChanged, this,
            &CRecoveryKeeper::noteState);
    connect(&document.program(), &CProgramDocument::targetChanged, this,
            &CRecoveryKeeper::dropCopy);
    // Gives writeNow a valid time even before the first report; CRecoveryFile::read refuses a note
    // without one.
    m_lastEdit = QDateTime::currentDateTime();
}

bool CRecoveryKeeper::keeps() const
{
    const CTarget* target = m_document.target();
    return target && target->GetRootGroup() && !m_document.onlineFlag() && m_document.IsModified();
}

void CRecoveryKeeper::noteState()
{
    if (!keeps()) {
        dropCopy();
        return;
    }
    m_lastEdit = QDateTime::currentDateTime();
    // A restart postpones the write: reports at 0 s and 2 s give one write at 5 s.
    m_timer.start();
}

void CRecoveryKeeper::dropCopy()
{
    m_timer.stop();
    m_file.remove();
}

void CRecoveryKeeper::writeNow()
{
    if (!keeps()) {
        dropCopy();
        return;
    }
    // A direct call can come while the timer runs; stopping it avoids a second write of the same
    // state.
    m_timer.stop();
    CRecoveryFile::CNote note;
    note.originalPath = m_document.pathName();
    note.title = m_document.title();
    note.lastEdit = m_lastEdit;
    QString error;
    // No prompt every few seconds: the user's work is still in the editor.
    if (!m_file.write(m_document.target()->GetRootGroup(), note, &error))
        qWarning("The unsaved program cannot be kept: %s", qPrintable(error));
}
