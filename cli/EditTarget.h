#pragma once

#include "CliLink.h"
#include "DriveSession.h"

#include "model/BlockEdit.h"

#include <QList>
#include <QString>

#include <memory>

class CCliContext;
class CParameter;
class CTarget;

// The program an edit command works on: a program file (FILE.ap), changed in memory and saved
// only when the whole edit succeeded, so that a refused edit leaves the file as it was; or the
// drive on the bus (--online [BUS]), whose program groups are read first and which takes an
// edit only in the edit state (83.01 = 2), as the editor's dialogs do. Every failure has been
// reported through the context when a function returns false; exitCode() is then its code (1
// for a drive or link that failed, 2 for a refusal).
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

    // Opens the file, or connects, reads the program and checks the edit state.
    bool open();
    CTarget* target() const;
    // A parameter of the program; fails with "parameter N not found" when it is missing.
    CParameter* parameter(int registerNumber);
    // The sixteen blocks' words as the target holds them.
    bool readBlockTable(CBlockTable* table);

    // Stores the words in order as the editor's edits do (programedit::storeWords): each checked
    // by its parameter, offline in memory, online written to the drive; stops at the first
    // failure.
    bool store(const QList<blockedit::Write>& writes);
    // Online: the drive's insert (1) or delete (2) command for the block at `position`, run
    // once and checked (drivecommand::blockCommand), the blocks and output signals read again.
    bool blockCommand(int command, int position);
    // Offline: saves the file. Online: nothing left to do.
    bool finish();

    // The exit code of the last failure reported (BadInput when none was).
    int exitCode() const { return m_exitCode; }
    // Reports a refusal (exit code 2).
    bool refuse(const QString& text);

private:
    CCliContext& m_context;
    CDriveSession m_session;
    CCliLink m_link{false};
    bool m_online = false;
    QString m_path;
    std::unique_ptr<CTarget> m_file;
    int m_exitCode = 2;
};
