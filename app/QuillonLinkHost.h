#pragma once

#include "drivelink/DriveLinkHost.h"

#include <memory>

class CDescriptionFile;
class CMainFrame;
class CResourceLibrary;
class CWaitWindow;

// The drive link's view of the running program: the main frame's online state, the document's
// modified flag, the bundle's strings, the description file, one wait window at a time (with
// the busy cursor while it exists) and the user prompts (CUserPrompts).
class CQuillonLinkHost : public CDriveLinkHost
{
public:
    CQuillonLinkHost(const CResourceLibrary& library, const CDescriptionFile* description);
    ~CQuillonLinkHost() override;

    void setFrame(CMainFrame* frame) { m_frame = frame; }
    CWaitWindow* waitWindow() const { return m_wait.get(); }

    bool isOnline() const override;
    void setDocumentModified() override;
    QString text(int stringId) const override;
    const CDescriptionFile* descriptionFile() const override { return m_description; }
    void showWait(const QString& text) override;
    void raiseWait() override;
    void closeWait() override;
    void message(const QString& text, Icon icon) override;
    Answer ask(const QString& text, bool withCancel) override;
    Answer confirm(const QString& text) override;
    void showErrorList() override;

private:
    const CResourceLibrary& m_library;
    const CDescriptionFile* m_description = nullptr;
    CMainFrame* m_frame = nullptr;
    std::unique_ptr<CWaitWindow> m_wait;
};
