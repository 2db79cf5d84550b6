#pragma once

// The stepping state of the AP control commands, kept in one place: the two modes the user
// switched on with Single Cycle and Single Step, whether a step was requested in each (Space),
// and the two active flags (the mode last stepped or switched on) that select the status
// panel's Space hints. The stepping control changes it; the menu, the diagram and the status
// panel read it. User-interface thread only.
struct CSteppingState
{
    int cycleMode = 0;
    int stepMode = 0;
    int cycleRequested = 0;
    int stepRequested = 0;
    bool cycleActive = false;
    bool stepActive = false;

    void clearActive() { cycleActive = stepActive = false; }
    // The modes and the requests together; the active flags stay.
    void clearModes() { cycleMode = stepMode = cycleRequested = stepRequested = 0; }
    // A mode is on and a step has been requested in it: the diagram marks the block the drive
    // reports in 84.03.
    bool isStepShown() const
    {
        return (cycleMode && cycleRequested) || (stepMode && stepRequested);
    }
};
