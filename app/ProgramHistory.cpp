/*
 * Records offline edits as undo steps by comparing snapshots of the program instead of logging
 * single writes. A local write schedules recordPending(), which compares the program with m_known
 * and pushes the difference as a command; the stack later replays it through applyStep(). m_known
 * must match the program after each recording, replay or clear, or the next step would contain
 * foreign changes. m_applying keeps a replay from being recorded as an edit.
 */
#include "app/ProgramHistory.h"

#include "drivelink/ProgramDocument.h"
#include "model/ProgramChange.h"
#include "resources/ResourceIds.h"

#include <QAction>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoCommand>

// One user action's values, before and after. The first redo is the edit itself, already done.
class CProgramHistory::CStepCommand : public QUndoCommand
{
public:
    CStepCommand(CProgramHistory& history, std::vector<CValueChange> changes, const QString& name)
        : QUndoCommand(name), m_history(history), m_changes(std::move(changes))
    {
    }

    void undo() override { m_history.applyStep(m_changes, false); }
    void redo() override
    {
        // QUndoStack::push() calls redo() at once. For an edit from 5 to 7 that first call stores
        // nothing, undo() then stores 5, and the next redo() stores 7.
        if (m_done)
            m_history.applyStep(m_changes, true);
        m_done = true;
    }

private:
    CProgramHistory& m_history;
    std::vector<CValueChange> m_changes;
    bool m_done = false;
};

CProgramHistory::CProgramHistory(CProgramDocument& document, std::function<QString(int)> texts,
                                 QObject* parent)
    : QObject(parent), m_document(document), m_texts(std::move(texts))
{
    connect(&m_document, &CProgramDocument::localValuesWritten, this,
            &CProgramHistory::scheduleRecord);
    connect(&m_document, &CProgramDocument::targetChanged, this, &CProgramHistory::clear);
    connect(&m_document, &CProgramDocument::stateChanged, this, &CProgramHistory::onStateChanged);
    // Back at the saved state the program is as its file holds it.
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (!m_document.isOnline())
            m_document.setModified(!clean);
    });
    // Set before any stateChanged arrives, so that a document already online is not taken for one
    // that has just switched.
    m_wasOnline = m_document.isOnline();
    clear();
}

bool CProgramHistory::canUndo() const
{
    return !m_document.isOnline() && m_stack.canUndo();
}

bool CProgramHistory::canRedo() const
{
    return !m_document.isOnline() && m_stack.canRedo();
}

void CProgramHistory::undo()
{
    // An edit still waiting for the event loop must become a step first, or undo would skip it and
    // take back an older one. canUndo() is asked afterwards because that edit may be the only
    // step.
    recordPending();
    if (canUndo())
        m_stack.undo();
}

void CProgramHistory::redo()
{
    // If a pending edit gives a step, pushing it drops the steps that could be redone, and
    // canRedo() then refuses.
    recordPending();
    if (canRedo())
        m_stack.redo();
}

void CProgramHistory::clear()
{
    // A timer already queued still fires, but recordPending() returns at once on this flag.
    m_recordPending = false;
    // An emptied stack counts as clean. If it was not clean before, cleanChanged(true) fires here
    // and, offline, clears the document's modified flag.
    m_stack.clear();
    m_known = CProgramSnapshot::of(m_document.target());
    m_document.takeEditName();
}

void CProgramHistory::markSaved()
{
    // The pending edit belongs to the saved state; recorded after setClean() it would make the
    // program look modified again.
    recordPending();
    m_stack.setClean();
}

void CProgramHistory::markUnsaved()
{
    recordPending();
    m_stack.resetClean();
}

void CProgramHistory::scheduleRecord()
{
    // One action writing three parameters may report three times; the first report starts the
    // timer and the others return here.
    if (m_applying || m_document.isOnline() || m_recordPending)
        return;
    m_recordPending = true;
    QTimer::singleShot(0, this, &CProgramHistory::recordPending);
}

void CProgramHistory::recordPending()
{
    if (!m_recordPending)
        return;
    m_recordPending = false;
    const CProgramSnapshot now = CProgramSnapshot::of(m_document.target());
    // The comparison needs the old m_known, so the new snapshot replaces it only afterwards.
    std::vector<CValueChange> changes = m_known.changesTo(now);
    m_known = now;
    // Taken even if nothing changed, so that an unused name cannot end up on the next step.
    const auto [givenId, givenReplace] = m_document.takeEditName();
    if (changes.empty())
        return;
    CStepName name = stepNameOf(changes);
    // A name set by the document wins over the one derived from the changes; id 0 means none was
    // given.
    if (givenId != 0)
        name = {givenId, givenReplace, {}};
    const QString text = stepNameText(name, m_texts ? m_texts(name.stringId) : QString());
    m_stack.push(new CStepCommand(*this, std::move(changes), text));
}

void CProgramHistory::onStateChanged()
{
    const bool online = m_document.isOnline();
    if (online != m_wasOnline) {
        m_wasOnline = online;
        clear();
        return;
    }
    // Saved (or otherwise declared unmodified) outside the history.
    if (!online && !m_applying && !m_document.isModified() && !m_recordPending &&
        !m_stack.isClean())
        m_stack.setClean();
}

void CProgramHistory::applyStep(const std::vector<CValueChange>& changes, bool forward)
{
    m_applying = true;
    applyChanges(m_document.target(), changes, forward);
    m_known = CProgramSnapshot::of(m_document.target());
    // Set on every replay. If the step leads to the saved state, the stack emits
    // cleanChanged(true) after the command returns, and that clears the flag again.
    m_document.setModified(true);
    m_applying = false;
    // Sent after m_applying is reset, so a local write made in response is recorded like any other
    // edit.
    m_document.notifyChanged(CProgramChange::everything());
}

void CProgramHistory::updateActions(QAction* undoAction, QAction* redoAction) const
{
    auto update = [this](QAction* action, bool enabled, int menuId, const QString& step) {
        if (!action)
            return;
        action->setEnabled(enabled);
        if (m_texts) {
            QString text = m_texts(menuId);
            // With the step "Move", a text "Undo: REPLACE" becomes "Undo: Move". Without a step
            // the placeholder goes together with the colon and blanks before it, leaving "Undo";
            // text after it stays.
            if (enabled && !step.isEmpty())
                text.replace(QStringLiteral("REPLACE"), step);
            else
                text.remove(QRegularExpression(QStringLiteral("[:\\s]*REPLACE")));
            action->setText(text);
        }
    };
    update(undoAction, canUndo(), ResourceId::UndoMenu, m_stack.undoText());
    update(redoAction, canRedo(), ResourceId::RedoMenu, m_stack.redoText());
}
