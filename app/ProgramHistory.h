#pragma once

#include "drivelink/ProgramSnapshot.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

class CProgramDocument;
class QAction;

// The undo history of the document's offline program. Every offline edit, whatever path it
// writes through, ends in local writes the document reports; the history compares the program
// with the values it last knew when the user action is over (the event loop is back) and makes
// the difference one undo step, however many parameters it changed. Undo and redo store the
// values back without a drive and end in the document's one change notification, so no view
// tells an undo from an edit. Undoing back to the saved state clears the modified flag. The
// history is emptied whenever the target is replaced or the document goes online or offline;
// online nothing is recorded and nothing can be undone. User-interface thread only.
class CProgramHistory : public QObject
{
    Q_OBJECT

public:
    // texts gives a string resource's text by number. The document outlives the history.
    CProgramHistory(CProgramDocument& document, std::function<QString(int)> texts,
                    QObject* parent = nullptr);

    QUndoStack& stack() { return m_stack; }
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // Forgets every step; the program as it is now is where the history starts. The frame
    // calls it once a new program is bound (its values are all loaded then).
    void clear();
    // The state just saved is the one undo returns to without the modified flag.
    void markSaved();
    // The program as it is now is not what its file holds (a copy restored after a crash):
    // no undo step leads back to an unmodified program.
    void markUnsaved();
    // Records the pending edit at once (normally done when the event loop is back).
    void recordPending();

    // The Undo and Redo menu entries: enabled when offline with a step, named after it.
    void updateActions(QAction* undoAction, QAction* redoAction) const;

private:
    class CStepCommand;

    void scheduleRecord();
    void onStateChanged();
    // Stores the values of a step back or forward and notifies the views.
    void applyStep(const std::vector<CValueChange>& changes, bool forward);

    CProgramDocument& m_document;
    std::function<QString(int)> m_texts;
    QUndoStack m_stack;
    CProgramSnapshot m_known;
    bool m_recordPending = false;
    bool m_applying = false;
    bool m_wasOnline = false;
};
