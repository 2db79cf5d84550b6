#pragma once

#include "CliLink.h"
#include "DriveSession.h"

#include "drivelink/DriveCommand.h"
#include "model/ConnectionEdit.h"

#include <QList>
#include <QString>

#include <memory>

class CCliContext;
class CDescriptionFile;
class CParameter;
class CTarget;

// The program an edit command works on: a program file (FILE.ap), changed in memory and saved
// only when the whole edit succeeded, so that a refused edit leaves the file as it was; or the
// drive on the bus (--online [BUS]), whose program groups are read first. The edits themselves
// are the editor's (drivelink's programedit and opcheck pieces, through the command line's
// link). Every failure has been reported through the context when a function returns false;
// exitCode() is then its code (1 for a drive or link that failed, 2 for a refusal).
class CEditTarget
{
public:
    explicit CEditTarget(CCliContext& context);
    ~CEditTarget();

    // Takes "--online" and its bus options from the arguments; call before the command's own
    // options. False after a failure message.
    bool takeOptions();
    bool online() const { return m_online; }
    // The program file's path for an offline edit: the first remaining argument, taken out.
    // False when there is none.
    bool takePath();

    // Opens the file, or connects and reads the program.
    bool open();
    CTarget* target() const;
    // A parameter of the program; fails with "parameter N not found" when it is missing.
    CParameter* parameter(int registerNumber);

    // The editor's check before a block operation or pin pick (opcheck code): 83.01 readable
    // and, online, the edit state. Its question (an insert erases block 16) is refused unless
    // the user agreed beforehand (--yes).
    bool allow(int code, bool agreed = false);
    // The registers the connection dialog offers for a Parameter choice of an input (or of an
    // output): the description file's that the program holds. False after a refusal when no
    // description file names any.
    bool candidates(bool inputs, const CDescriptionFile* description, QList<quint16>* registers);

    // The editor's edits (programedit): the block move of an insert or remove (blockedit code,
    // online the drive's own command), a block's type, input k's words, the output signal.
    bool moveBlocks(int code, int n);
    bool setType(int n, const QString& typeText);
    bool storeInput(int n, int k, const connectionedit::InputWrite& write);
    bool storeOutput(int n, const QString& text);
    // Offline: saves the file. Online: nothing left to do.
    bool finish();

    // The exit code of the last failure reported (BadInput when none was).
    int exitCode() const { return m_exitCode; }
    // Reports a refusal (exit code 2).
    bool refuse(const QString& text);

private:
    // Reports what the storage holds when an edit failed: a link failure exits 1 online.
    bool done(drivecommand::Outcome outcome);
    bool done(bool ok);

    CCliContext& m_context;
    CDriveSession m_session;
    CCliLink m_link{false};
    bool m_online = false;
    QString m_path;
    std::unique_ptr<CTarget> m_file;
    int m_exitCode = 2;
};
