/*
 * Ties the busy cursor's on and off to an object's lifetime.
 */
#include "panels/WaitCursor.h"

#include "panels/UserPrompts.h"

CWaitCursor::CWaitCursor(CUserPrompts& prompts) : m_prompts(prompts)
{
    m_prompts.setWaitCursor(true);
}

CWaitCursor::~CWaitCursor()
{
    m_prompts.setWaitCursor(false);
}
