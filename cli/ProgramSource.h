#pragma once

#include "DescriptionOptions.h"
#include "DriveSession.h"

#include "model/DescriptionFile.h"

#include <memory>

class CCliContext;
class CTarget;

// The program a command reads: a program file (the command's one remaining argument) or, with
// --online and the bus options, the program groups read from the drive; and the description
// file named with --description (or the program family's), in the language of --language.
class CProgramSource
{
public:
    // Takes --online, the bus options (online only) and the description options from the
    // context's arguments; the command takes its own options after this.
    explicit CProgramSource(CCliContext& context);

    bool isOnline() const { return m_online; }
    // False when an option was refused (reported) or lacks its value, or when the arguments
    // left are not the program file alone (none online): the command shows its usage then,
    // or exits with BadInput when *reported is set.
    bool argumentsFit(bool* reported) const;
    // Reads the program and loads the description file: Success, or the exit code after the
    // failure has been reported.
    int open();

    CTarget* target() const { return m_target; }
    // The description file, or null when none was named and the family has none.
    const CDescriptionFile* description() const
    {
        return m_haveDescription ? &m_description : nullptr;
    }
    CDriveSession& session() { return m_session; }

private:
    CCliContext& m_context;
    bool m_online = false;
    CDriveSession m_session;
    bool m_optionsTaken = true; // the bus options were taken, or none were needed
    CDescriptionOptions m_descriptionOptions;
    std::unique_ptr<CTarget> m_file;
    CTarget* m_target = nullptr;
    CDescriptionFile m_description;
    bool m_haveDescription = false;
};
