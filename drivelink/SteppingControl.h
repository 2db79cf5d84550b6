#pragma once

#include "drivelink/ApControl.h"
#include "drivelink/SteppingState.h"

#include <functional>

// The AP program's control commands with the stepping state they drive: Start, Stop and Edit
// end both stepping modes when they succeed; Single Cycle and Single Step switch their mode on
// (the other one off, without writing) or off (the program stopped); Space steps once in each
// mode that is on. What the commands write and how they fail is CApControl's; this class only
// keeps the state in step with them. User-interface thread only.
class CSteppingControl
{
public:
    // The references and what the access works on outlive the control.
    CSteppingControl(const CApControl::References& references, CParameterAccess access);

    CApControl& control() { return m_control; }
    const CSteppingState& state() const { return m_state; }

    // Start, Stop or Edit; success ends both modes. The command's result.
    bool runModeCommand(bool (CApControl::*command)());
    void switchCycle();
    void switchStep();
    // One step in each mode that is on (single step first); a step that fails calls failed at
    // once and leaves its request unset. False when neither mode is on: nothing was written.
    bool stepAgain(const std::function<void()>& failed);
    // Offline: no stepping mode and no active flag survives the drive.
    void endStepping();
    // The program deleted offline: both active flags go (the modes stay).
    void clearActiveFlags() { m_state.clearActive(); }
    // A mode switched on or off from outside the commands (tests, a restored session).
    void setModes(int cycle, int step);

private:
    void switchMode(int* mode, int* otherMode, bool* active, bool* otherActive);

    CSteppingState m_state;
    CApControl m_control;
};
