#pragma once

#include "drivelink/UserInteraction.h"

#include <memory>

class CMainFrame;
class CResourceLibrary;
class CUserPrompts;
class CWaitWindow;

// The drive link's user interaction in the running editor: one wait window at a time over the
// main frame (with the busy cursor while it exists), the message boxes and questions of the
// user prompts (CUserPrompts) and the error list.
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

private:
    const CResourceLibrary& m_library;
    CUserPrompts& m_prompts;
    CMainFrame* m_frame = nullptr;
    std::unique_ptr<CWaitWindow> m_wait;
};
