#pragma once

// The application-wide "cycle active" and "step active" flags of the AP control commands: which
// stepping mode the user last stepped or switched on. The status panel shows a Space hint for
// each flag that is set. User-interface thread only.
struct CSteppingFlags
{
    bool cycleActive = false;
    bool stepActive = false;

    void clear() { cycleActive = stepActive = false; }

    // The single object of the application.
    static CSteppingFlags& shared();
};
