#pragma once

class CUserPrompts;

// Holds the busy cursor of the given prompts for its whole life; the prompts outlive it.
class CWaitCursor
{
public:
    explicit CWaitCursor(CUserPrompts& prompts);
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CUserPrompts& m_prompts;
};
