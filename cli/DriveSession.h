#pragma once

#include "BusOptions.h"

#include "CliLink.h"

#include "drivelink/DriveCommand.h"

#include <memory>

class CBusTraceFile;
class CCliContext;

class CDriveInfo;
class COnlineTarget;
class CTarget;

// One online command's drive: the bus options taken from the arguments, the scan and the
// online target of the drive found, and the bus port, which is closed when the session ends.
class CDriveSession
{
public:
    explicit CDriveSession(CCliContext& context);
    ~CDriveSession();
    CDriveSession(const CDriveSession&) = delete;
    CDriveSession& operator=(const CDriveSession&) = delete;

    // Takes the bus options out of the arguments (see CBusOptions); false after a failure
    // message. Call it before the command checks its remaining arguments.
    bool takeOptions();
    // Scans the bus and builds the target of the drive found; false after a failure message
    // (no drive answered, a drive of no known family, a missing drive database), for which
    // the command exits with LinkFailed.
    bool connect();
    // connect() then tells on stderr each node the scan asks, one line a node as it starts.
    void showScanProgress() { m_scanProgress = true; }
    // Connects to the drive at this node only (the other bus options as taken), without a
    // message when it fails: false when no drive of a known family answered there.
    bool connectNode(int node);
    // The exit code of a failure after connect: LinkFailed when the last requests went
    // unanswered (the drive is gone or the link lost), else BadInput (the drive refused).
    int failureCode() const;
    // Reports the failure with failureCode() and returns it.
    int fail(const QString& text);

    // The online target after a successful connect, owned by the session.
    COnlineTarget* target() const { return m_target.get(); }
    const CBusSettings& settings() const { return m_options.settings(); }
    // The drive link's access to the target, online: what fails is in the error storage for the
    // command to report (CCliLink).
    CParameterAccess access() { return m_link.access(); }
    // After the drive's program was read: a warning on stderr when the drive is in Edit mode, as
    // a download that did not finish leaves it (programdownload::unfinishedNotice).
    void noteUnfinishedDownload();
    // Reports the text with the exit code of a drive command's outcome: LinkFailed for a
    // failure, failureCode() for a refusal.
    int fail(drivecommand::Outcome outcome, const QString& text);
    // The error storage's texts joined in one line (empty ones left out); the storage is
    // cleared.
    static QString takeErrors();

private:
    bool connectWith(const CBusSettings& settings, bool report);

    CCliContext& m_context;
    CBusOptions m_options;
    std::unique_ptr<COnlineTarget> m_target;
    std::shared_ptr<CBusTraceFile> m_trace; // --trace: every frame of the session's port
    bool m_scanProgress = false;
    CCliLink m_link;
};
