#pragma once

#include "drivelink/UserInteraction.h"

#include <QList>
#include <QPointer>

#include <memory>

class CMainFrame;
class CResourceLibrary;
class CUserPrompts;
class CWaitWindow;

// The drive link's user interaction in the running editor: one wait window at a time over the
// main frame (with the busy cursor while it exists), the message boxes and questions of the
// user prompts (CUserPrompts), the error list and the bus jobs with their wait window.
class CQuillonLinkHost : public CUserInteraction
{
public:
    // The prompts outlive the host.
    CQuillonLinkHost(const CResourceLibrary& library, CUserPrompts& prompts);
    ~CQuillonLinkHost() override;

    void setFrame(CMainFrame* frame) { m_frame = frame; }
    CWaitWindow* waitWindow() const { return m_wait.get(); }

    void showWait(const QString& text) override;
    void raiseWait() override;
    void closeWait() override;
    void message(const QString& text, Icon icon) override;
    Answer ask(const QString& text, bool withCancel) override;
    Answer confirm(const QString& text) override;
    void showErrorList() override;
    // The job runs on its worker while a nested event loop keeps the editor painting; the
    // frame disables its commands and pauses the polling meanwhile. A job cancelled at once
    // is left to end on its own; the next job waits for it first.
    JobEnd runJob(const QString& text, const BusWork& work, CancelMode mode) override;

private:
    void waitForEndedJobs();

    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CMainFrame* m_frame = nullptr;
    std::unique_ptr<CWaitWindow> m_wait;
    QList<QPointer<CBusJob>> m_cancelled; // still ending after a Cancel
};
