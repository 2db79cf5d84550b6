#pragma once

#include <QString>

class QWidget;

// The one way the program talks to the person at the screen: message boxes, file dialogs, the
// wait cursor, the error list and help. The application object owns its Qt implementation
// (CQtUserPrompts) and hands it down: every window, dialog and control that asks something is
// given the prompts at construction, directly or in its context. Tests hand down
// CScriptedPrompts, which answers from a script and records what was asked.
//
// Texts arrive finished (placeholders replaced, already translated); the implementation adds
// the window title and the icon that the kind of message calls for. User-interface thread only:
// the program's prompts show nothing when asked from another thread and answer No or Cancel.
class CUserPrompts
{
public:
    enum class Answer
    {
        Yes,
        No,    ///< what a closed or unanswered Yes/No question yields: No always means cancel
        Cancel ///< only from questionWithCancel, also when it is closed or unanswered
    };

    virtual ~CUserPrompts() = default;

    // A question with Yes and No and a question-mark icon.
    virtual Answer question(QWidget* parent, const QString& text) = 0;
    // A question with Yes, No and Cancel and a question-mark icon (the upload question before
    // going offline, the offer to save a modified program before it is replaced).
    virtual Answer questionWithCancel(QWidget* parent, const QString& text) = 0;
    // A confirmation before an operation: OK and Cancel with the information icon; Yes means
    // OK, anything else (Cancel, closing the box) Cancel.
    virtual Answer confirm(QWidget* parent, const QString& text) = 0;
    // A refusal or failure: OK with a stop icon.
    virtual void refusal(QWidget* parent, const QString& text) = 0;
    // A typed value that was refused: OK with an exclamation icon; the dialog stays open.
    virtual void invalidInput(QWidget* parent, const QString& text) = 0;
    // Information: OK with the information icon.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // A plain message: OK and no icon (the bus library's own texts, connection loss, the
    // missing configuration file).
    virtual void message(QWidget* parent, const QString& text) = 0;

    // The chosen file's path, or an empty text when the user cancelled. filter is in Qt's form,
    // "Quillon Files (*.ap)"; directory may be empty (the current directory).
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                                 const QString& filter) = 0;

    // Switches the application's busy cursor on or off. Calls nest: the cursor shows busy until
    // every on has been matched by an off. Use CWaitCursor (WaitCursor.h) rather than
    // calling this directly.
    virtual void setWaitCursor(bool on) = 0;

    // The end of a user action: when CErrorStorage holds errors, shows them all in the error
    // list (mode 100) over parent (nullptr: no parent) and empties the storage's error texts;
    // warnings stay. With no errors nothing happens, and while a list is up a second one is not
    // stacked on it: the errors wait in the storage for the next call.
    virtual void showErrorList(QWidget* parent) = 0;

    // Opens a page of the help folder of the current language in the program's help window:
    // topic is a page file name such as the one a dialog's Help button names; an empty topic
    // opens the contents (index.html). A topic that does not resolve inside the help folder is
    // refused and logged, and nothing opens. Returns whether a page was shown.
    virtual bool showHelpTopic(QWidget* parent, const QString& topic) = 0;
};

// The prompts of a context that may hold none: given ones, else a silent stand-in that answers
// every question with No (Cancel where offered), cancels every file dialog and logs each
// message it drops. The stand-in keeps no state, so contexts built without prompts (a control
// drawn for an export, a test of a panel alone) share it safely.
CUserPrompts& promptsOrSilent(CUserPrompts* prompts);
