/*
 * Turns the busy cursor on at construction and off at destruction.
 */
#include "panels/WaitCursor.h"

#include "panels/UserPrompts.h"

CWaitCursor::CWaitCursor()
{
    CUserPrompts::current().setWaitCursor(true);
}

CWaitCursor::~CWaitCursor()
{
    CUserPrompts::current().setWaitCursor(false);
}
