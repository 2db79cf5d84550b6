/*
 * Computes one block for one cycle from three input values, the block's previous output and its
 * memory. execute() handles the stateless types and the edge detectors itself and passes the types
 * that depend on the cycle time to timed(). Nothing is kept here between calls: the caller holds
 * one CBlockMemory per block and hands back the last output as `previous`.
 */
#include "BlockExecutor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// W = whole value, B = one bit; one row per type code.
constexpr const char* kInputKinds[CBlockExecutor::TypeCount] = {
    "WWW", "WWW", "WWW", "WWW", "WWW", "WWW", "WWW", "WWW", "BBB", "BBB", "BBB", "BBB",
    "BWW", "BWW", "WWW", "BWW", "BBW", "WWW", "WWW", "WWW", "WWB", "BWW", "WWW"};
} // namespace

bool CBlockExecutor::isBitInput(int type, int input)
{
    if (type < 0 || type >= TypeCount || input < 1 || input > 3)
        return false;
    return kInputKinds[type][input - 1] == 'B';
}

int CBlockExecutor::unconnectedValue(int type)
{
    // 1 is neutral for AND, so a block with an unused input still follows the connected ones; with
    // 0 it could never switch on.
    return type == And ? 1 : 0;
}

int CBlockExecutor::saturate(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, -32768, 32767));
}

int CBlockExecutor::startOutput(int type, const std::array<int, 3>& in, int previous)
{
    if (type == SR)
        return in[2] ? 0 : previous;
    return previous;
}

int CBlockExecutor::timed(int type, const std::array<int, 3>& in, double periodMs, CBlockMemory* m)
{
    switch (type) {
    case TON: {
        // Input 3 is the unit of input 2 in milliseconds; 0 or less means 1 ms.
        const double delay = double(in[1]) * (in[2] > 0 ? in[2] : 1);
        // The running cycle counts in full: with a delay of 50 ms and a 20 ms period the output
        // comes on in the third cycle, at 60 ms. One cycle with the input off starts the time
        // again.
        m->elapsedMs = in[0] ? m->elapsedMs + periodMs : 0;
        return in[0] && m->elapsedMs >= delay ? 1 : 0;
    }
    case TOF:
        if (in[0]) {
            m->elapsedMs = 0;
            m->previousBit = true;
            return 1;
        }
        // previousBit means the output is still on or being held. It is false until the input has
        // been on once, so the block does not start with a hold time, and it is cleared when the
        // time is over.
        if (!m->previousBit)
            return 0;
        m->elapsedMs += periodMs;
        if (m->elapsedMs < in[1])
            return 1;
        m->previousBit = false;
        return 0;
    case Filter:
        // First-order low-pass: with a time constant of 90 ms and a 10 ms period, a step from 0 to
        // 1000 gives 100, then 190. The first cycle, or a time constant of 0 or less, takes the
        // input over directly, which also keeps the divisor above zero.
        if (!m->initialised || in[1] <= 0)
            m->accumulator = in[0];
        else
            m->accumulator += (in[0] - m->accumulator) * periodMs / (in[1] + periodMs);
        m->initialised = true;
        return saturate(std::llround(m->accumulator));
    case Ramp: {
        if (!m->initialised)
            m->accumulator = in[0];
        m->initialised = true;
        // A rate of 0 or less holds the output in that direction.
        const double up = std::max(in[1], 0) * periodMs / 1000.0;
        const double down = std::abs(in[2]) * periodMs / 1000.0;
        // The accumulator keeps the fractions that the output rounds away. A rate of 10 units a
        // second adds only 0.1 in a 10 ms cycle and would never move a rounded value. min and max
        // stop the ramp exactly at the input.
        if (in[0] > m->accumulator)
            m->accumulator = std::min<double>(in[0], m->accumulator + up);
        else
            m->accumulator = std::max<double>(in[0], m->accumulator - down);
        return saturate(std::llround(m->accumulator));
    }
    case SquareWave: {
        if (in[0] <= 0)
            return in[2];
        // The phase is read before the time advances, so the wave starts with input 2. With a wave
        // period of 100 ms and 30 ms cycles the phases are 0, 30, 60, 90, 20: high, high, low,
        // low, high.
        const double phase = std::fmod(m->elapsedMs, double(in[0]));
        m->elapsedMs = std::fmod(m->elapsedMs + periodMs, double(in[0]));
        return phase < in[0] / 2.0 ? in[1] : in[2];
    }
    case PI: {
        const double gain = in[1] / 100.0;
        // Input 2 is the gain in percent, input 3 the integral time in ms. Gain 100, error 200 and
        // 1000 ms add 2 per 10 ms cycle. An integral time of 0 or less leaves the integral as it
        // stands.
        if (in[2] > 0)
            m->accumulator += gain * in[0] * periodMs / in[2];
        // The integral stops where the output saturates, so it never winds up.
        m->accumulator = std::clamp(m->accumulator, -32768.0, 32767.0);
        const double output = gain * in[0] + m->accumulator;
        return saturate(std::llround(std::clamp(output, -32768.0, 32767.0)));
    }
    default:
        return 0;
    }
}

bool CBlockExecutor::execute(int type, const std::array<int, 3>& in, int previous, double periodMs,
                             CBlockMemory* m, int* output)
{
    const long long a = in[0];
    const long long b = in[1];
    const long long c = in[2];
    switch (type) {
    case Add:
        *output = saturate(a + b + c);
        return true;
    case Sub:
        *output = saturate(a - b - c);
        return true;
    case MulDiv:
    case Abs:
        // Leaves before *output is touched. The product is formed in 64 bits before the division,
        // so 30000 * 30000 / 30000 still gives 30000; the quotient is cut off towards zero.
        if (c == 0)
            return false;
        *output = saturate((type == Abs ? std::llabs(a) : a) * b / c);
        return true;
    case Max:
        *output = int(std::max({a, b, c}));
        return true;
    case Min:
        *output = int(std::min({a, b, c}));
        return true;
    case Limit: // a low limit above the high limit gives the high limit
        *output = int(std::min(std::max(a, c), b));
        return true;
    case And:
        *output = a && b && c ? 1 : 0;
        return true;
    case Or:
        *output = a || b || c ? 1 : 0;
        return true;
    case Xor:
        *output = (int(a != 0) + int(b != 0) + int(c != 0)) % 2;
        return true;
    case SR:
        *output = b ? 0 : (a ? 1 : (previous ? 1 : 0));
        return true;
    // Input 3 is a hysteresis around input 2: with 100 and 5 the output comes on above 105, goes
    // off below 95 and keeps its state in between.
    case Compare:
        *output = a > b + c ? 1 : (a < b - c ? 0 : (previous ? 1 : 0));
        return true;
    case Switch:
        *output = a ? int(b) : int(c);
        return true;
    case Count: {
        const bool rising = a && !m->previousBit;
        // Stored during a reset too, so an input that stays on through the reset is not counted
        // afterwards.
        m->previousBit = a != 0;
        if (b)
            *output = 0;
        else
            *output = rising && previous < c ? previous + 1 : std::min<int>(previous, int(c));
        *output = std::max(*output, 0);
        return true;
    }
    case BitSet: {
        // The word is handled as 16 raw bits and cast back to signed: setting bit 15 of 0 gives
        // -32768. A bit number outside 0 to 15 passes the word through unchanged.
        int word = int(a) & 0xFFFF;
        if (b >= 0 && b <= 15)
            word = c ? (word | (1 << b)) : (word & ~(1 << b));
        *output = static_cast<short>(word);
        return true;
    }
    case Trigger:
        *output = a && !m->previousBit ? 1 : 0;
        m->previousBit = a != 0;
        return true;
    case TON:
    case TOF:
    case Filter:
    case Ramp:
    case SquareWave:
    case PI:
        *output = timed(type, in, periodMs, m);
        return true;
    default:
        *output = 0;
        return true;
    }
}
