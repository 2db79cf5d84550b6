#pragma once

#include "drivelink/UserInteraction.h"

#include <QString>

class CDescriptionFile;

// What the drive link asks of the application while it works: the online flag of the active
// diagram view, the document's modified flag, resource strings, the description file, and the
// user interaction. The application installs one host at start-up and keeps it for the whole
// run. Without a host the drive link works offline and silently: nothing is shown, questions
// answer No, strings are empty.
class CDriveLinkHost : public CUserInteraction
{
public:
    // The online flag of the document of the main frame's active view when that view is the
    // diagram view, else false.
    virtual bool isOnline() const = 0;
    // Marks the document modified (a successful offline write).
    virtual void setDocumentModified() = 0;
    virtual QString text(int stringId) const = 0;
    // The description file of the variant, or null before it is loaded.
    virtual const CDescriptionFile* descriptionFile() const = 0;

    // The installed host, or null. The caller keeps ownership and uninstalls before deleting.
    static void install(CDriveLinkHost* host);
    static CDriveLinkHost* current();
};
