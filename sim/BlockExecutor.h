#pragma once

#include <array>

// What a block keeps from one cycle to the next besides its output register.
struct CBlockMemory
{
    double accumulator = 0;   // FILTER, RAMP and PI state, in output units
    double elapsedMs = 0;     // TON, TOF and SQWAVE time
    bool previousBit = false; // COUNT and TRIGGER edge detection
    bool initialised = false; // FILTER and RAMP start from their input
};

// The block types the drive runs (codes of the block type value list, 0 … 22) and what each
// computes from its three input values.
class CBlockExecutor
{
public:
    enum Type
    {
        NotUsed,
        Add,
        Sub,
        MulDiv,
        Abs,
        Max,
        Min,
        Limit,
        And,
        Or,
        Xor,
        SR,
        TON,
        TOF,
        Compare,
        Switch,
        Count,
        Filter,
        Ramp,
        SquareWave,
        BitSet,
        Trigger,
        PI,
        TypeCount
    };

    // Whether input k (1 … 3) of the type takes one bit (the attribute's bit) of a value.
    static bool isBitInput(int type, int input);
    // The value an unconnected input reads: 1 for AND, else 0.
    static int unconnectedValue(int type);

    // Computes a block's output, saturated to the signed 16-bit range. Bit inputs arrive as
    // 0 or 1. `previous` is the block's output register before the cycle, the state of SR and
    // COMPARE; `periodMs` is the time level's period. Returns false on a division by zero
    // (input 3 is the divisor of MULDIV and ABS); the output and memory are then unchanged.
    static bool execute(int type, const std::array<int, 3>& in, int previous, double periodMs,
                        CBlockMemory* memory, int* output);
    // Called at program start: SR is reset when its input 3 is 1, the other memories restart.
    static int startOutput(int type, const std::array<int, 3>& in, int previous);

private:
    static int saturate(long long value);
    static int timed(int type, const std::array<int, 3>& in, double periodMs, CBlockMemory* memory);
};
