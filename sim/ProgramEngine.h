#pragma once

#include "BlockExecutor.h"

#include <QtGlobal>

#include <array>

class CRegisterStore;

// The AP program inside the drive: the control parameters of group 83, the status of 84.01 …
// 84.03, and the execution of the 16 blocks over the register store. The pass code lives only
// in this object's memory; 83.05 always reads 0.
class CProgramEngine
{
public:
    // What survives between writes; copied to take back a multiple write that failed.
    struct State
    {
        bool session = false; // started and not stopped, edited or faulted since
        bool running = false; // cycles at the time level
        bool halted = false;  // stopped by the breakpoint, resumes past it
        bool faulted = false;
        bool protectedProgram = false;
        quint16 passCode = 0;
        quint16 passEntry = 0;
        int cursor = 0; // position 0 … 16 of the next block to run in the cycle
        std::array<CBlockMemory, 16> memory{};
    };

    // The store must outlive the engine.
    explicit CProgramEngine(CRegisterStore* store);

    // Applies a write of one register with its meaning for the program. `local` is the drive's
    // own panel (the `set` command, loading a program file): read-only parameters may be set.
    // Returns a CModbusException code; on a refusal nothing has changed.
    int write(int registerNumber, quint16 value, bool local = false);

    // Runs one cycle of a running program (called by the drive at the time level).
    void runCycle();
    bool isRunning() const { return m_state.running; }
    // The time level's period in milliseconds; 0 for "Off".
    double periodMs() const;

    const State& state() const { return m_state; }
    void restore(const State& state);

private:
    CRegisterStore* m_store;
    State m_state;

    int command(quint16 mode);
    int editCommand(quint16 command);
    bool isEditing() const;
    void beginSession();
    void endSession();
    // Runs block positions from the cursor; `count` used blocks at most (-1: to the end of the
    // cycle); `honourBreakpoint` stops before the marked block.
    void runBlocks(int count, bool honourBreakpoint);
    // False when the block faulted the program.
    bool runBlock(int block);
    // Input k's value; false (and, unless quiet, a fault) for a pointer to no parameter.
    bool readInput(int block, int input, int type, int* value, bool quiet = false);
    bool writeDestination(int block, int type, int output);
    void fault(int block, int parameter);
    void updateStatus();
};
