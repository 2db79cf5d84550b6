#pragma once

#include "drivelink/LinkContext.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/UserInteraction.h"

// What the drive link's pieces need from quillon-cli: the numbered texts of the language files,
// no one to ask (every question answers No, nothing is shown), a message that a piece would show
// kept in the error storage with its failures, so that the command reports them all in one line,
// and whether the program worked on is the drive's (online) or a file's.
class CCliLink : private CLinkState, private CUserInteraction
{
public:
    explicit CCliLink(bool online = true);
    CCliLink(const CCliLink&) = delete;
    CCliLink& operator=(const CCliLink&) = delete;

    void setOnline(bool online) { m_online = online; }
    CParameterAccess access() { return CParameterAccess(*this, m_context); }

private:
    bool isOnline() const override { return m_online; }
    void markModified() override {}
    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString& text, Icon icon) override;
    // The command's one line names the parameter and the values it takes.
    void refusedValue(const QString& text, const QString& reason) override;
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override {}

    CLinkContext m_context;
    bool m_online;
};
