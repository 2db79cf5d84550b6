#pragma once

#include <QString>

class CDescriptionFile;

// What the drive link asks of the application while it works: the online flag of the active
// diagram view, the document's modified flag, resource strings, the description file, the wait
// window and the user's answers. The application installs one host at start-up and keeps it
// for the whole run. Without a host the drive link works offline and silently: nothing is
// shown, questions answer No, strings are empty.
class CDriveLinkHost
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };
    enum class Icon
    {
        None,
        Information,
        Question,
        Exclamation,
        Stop
    };

    virtual ~CDriveLinkHost() = default;

    // The online flag of the document of the main frame's active view when that view is the
    // diagram view, else false.
    virtual bool isOnline() const = 0;
    // Marks the document modified (a successful offline write).
    virtual void setDocumentModified() = 0;
    virtual QString text(int stringId) const = 0;
    // The description file of the variant, or null before it is loaded.
    virtual const CDescriptionFile* descriptionFile() const = 0;

    // The one wait window: show replaces the text of a shown window; raise brings it to the
    // top; close hides it (showing again is allowed).
    virtual void showWait(const QString& text) = 0;
    virtual void raiseWait() = 0;
    virtual void closeWait() = 0;

    // A message box with an OK button.
    virtual void message(const QString& text, Icon icon) = 0;
    // A question with Yes and No (and Cancel when asked for); closing the box answers No, or
    // Cancel when offered.
    virtual Answer ask(const QString& text, bool withCancel) = 0;
    // A confirmation with OK (Yes) and Cancel and the information icon; hosts without one
    // ask Yes or No.
    virtual Answer confirm(const QString& text) { return ask(text, false); }
    // The error list when the error storage holds errors (then the errors are cleared).
    virtual void showErrorList() = 0;

    // The installed host, or null. The caller keeps ownership and uninstalls before deleting.
    static void install(CDriveLinkHost* host);
    static CDriveLinkHost* current();
};
