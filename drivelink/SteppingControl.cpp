/*
 * Runs the AP control commands and changes the stepping state to match their results. The state is
 * a member declared before the control, so it is already constructed when the constructor passes
 * it on; that order must stay.
 */
#include "drivelink/SteppingControl.h"

CSteppingControl::CSteppingControl(const CApControl::References& references,
                                   CParameterAccess access)
    : m_control(references, m_state, access)
{}

bool CSteppingControl::runModeCommand(bool (CApControl::*command)())
{
    // The state is touched only after success, so a failed command leaves the modes and requests
    // as they were.
    const bool done = (m_control.*command)();
    if (done)
        m_state.clearModes();
    return done;
}

// Each mode is the other's mirror: switching it off stops the program; switching it on
// switches the other off without writing.
void CSteppingControl::switchMode(int* mode, int* otherMode, bool* active, bool* otherActive)
{
    // Requests are dropped in both directions, so isStepShown stays false until the next step
    // succeeds. For example, switchCycle with stepMode 1 leaves cycleMode 1, stepMode 0, only
    // cycleActive set and nothing written.
    m_state.cycleRequested = m_state.stepRequested = 0;
    if (*mode) {
        *mode = 0;
        m_control.stopProgram();
    } else {
        *mode = 1;
        *otherMode = 0;
        *otherActive = false;
    }
    *active = *mode != 0;
}

void CSteppingControl::switchCycle()
{
    switchMode(&m_state.cycleMode, &m_state.stepMode, &m_state.cycleActive, &m_state.stepActive);
}

void CSteppingControl::switchStep()
{
    switchMode(&m_state.stepMode, &m_state.cycleMode, &m_state.stepActive, &m_state.cycleActive);
}

bool CSteppingControl::stepAgain(const std::function<void()>& failed)
{
    if (!m_state.stepMode && !m_state.cycleMode)
        return false;
    // switchMode never leaves both modes on, but setModes can, and then both steps are sent, even
    // if the first one fails.
    if (m_state.stepMode) {
        if (m_control.stepSingle())
            m_state.stepRequested = 1;
        else if (failed)
            failed();
    }
    if (m_state.cycleMode) {
        if (m_control.stepCycle())
            m_state.cycleRequested = 1;
        else if (failed)
            failed();
    }
    return true;
}

void CSteppingControl::endStepping()
{
    m_state.clearActive();
    m_state.clearModes();
}

void CSteppingControl::setModes(int cycle, int step)
{
    m_state.cycleMode = cycle;
    m_state.stepMode = step;
}
