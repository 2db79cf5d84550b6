/*
 * Runs single function blocks through CBlockExecutor::execute() and compares the outputs with
 * values worked out by hand. Blocks that need just their inputs and the previous output get one
 * call each from a table. Blocks that count time or edges go through runSequence(), which keeps
 * one CBlockMemory over all cycles and hands each output to the next call. Results stay within
 * signed 16 bits, hence the cases at -32768 and 32767.
 */
#include "sim/BlockExecutor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using T = CBlockExecutor::Type;

struct Case
{
    const char* name;
    int type;
    int in1, in2, in3;
    int previous;
    int expected;
};

struct Step
{
    int in1, in2, in3;
    int expected;
};

// Runs one block cycle after cycle at 10 ms, feeding its output back as `previous`.
void runSequence(int type, const std::vector<Step>& steps)
{
    // Must outlive the loop: timers and edge detection need what the cycle before left here.
    CBlockMemory memory;
    int previous = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // No step expects -999, so an output that was never written shows up as a mismatch.
        int output = -999;
        ASSERT_TRUE(
            CBlockExecutor::execute(type, {s.in1, s.in2, s.in3}, previous, 10.0, &memory, &output));
        EXPECT_EQ(output, s.expected) << "cycle " << i;
        previous = output;
    }
}
} // namespace

TEST(BlockExecutor, StatelessTypes)
{
    // MULDIV and ABS divide by input 3 and drop the fraction: 7 × 3 / 2 gives 10, and |-5| × 2 / 1
    // gives 10. COMPARE switches outside 50 ± 10 and holds `previous` inside it, so 55 keeps 1 and
    // 45 keeps 0. BITSET of bit 15 gives -32768 because that is the sign bit of the 16-bit result.
    const Case cases[] = {
        {"ADD", T::Add, 100, 20, 3, 0, 123},
        {"ADD saturates high", T::Add, 30000, 30000, 0, 0, 32767},
        {"ADD saturates low", T::Add, -30000, -30000, -1, 0, -32768},
        {"SUB", T::Sub, 5, 3, 1, 0, 1},
        {"SUB saturates", T::Sub, -30000, 30000, 0, 0, -32768},
        {"MULDIV", T::MulDiv, 7, 3, 2, 0, 10},
        {"MULDIV wide product", T::MulDiv, 30000, 30000, 30000, 0, 30000},
        {"MULDIV saturates", T::MulDiv, 1000, 100, 3, 0, 32767},
        {"ABS", T::Abs, -5, 2, 1, 0, 10},
        {"MAX", T::Max, -5, 3, 1, 0, 3},
        {"MIN", T::Min, -5, 3, 1, 0, -5},
        {"LIMIT above", T::Limit, 50, 40, 0, 0, 40},
        {"LIMIT below", T::Limit, -5, 40, 0, 0, 0},
        {"LIMIT inside", T::Limit, 20, 40, 0, 0, 20},
        {"AND all", T::And, 1, 1, 1, 0, 1},
        {"AND one off", T::And, 1, 0, 1, 0, 0},
        {"OR", T::Or, 0, 0, 1, 0, 1},
        {"OR none", T::Or, 0, 0, 0, 1, 0},
        {"XOR three", T::Xor, 1, 1, 1, 0, 1},
        {"XOR two", T::Xor, 1, 1, 0, 1, 0},
        {"SR set", T::SR, 1, 0, 0, 0, 1},
        {"SR reset wins", T::SR, 1, 1, 0, 1, 0},
        {"SR holds", T::SR, 0, 0, 0, 1, 1},
        {"COMPARE above band", T::Compare, 61, 50, 10, 0, 1},
        {"COMPARE in band holds 1", T::Compare, 55, 50, 10, 1, 1},
        {"COMPARE in band holds 0", T::Compare, 45, 50, 10, 0, 0},
        {"COMPARE below band", T::Compare, 39, 50, 10, 1, 0},
        {"SWITCH on", T::Switch, 1, 7, 9, 0, 7},
        {"SWITCH off", T::Switch, 0, 7, 9, 0, 9},
        {"BITSET set", T::BitSet, 0, 3, 1, 0, 8},
        {"BITSET clear", T::BitSet, 0xFF, 0, 0, 0, 0xFE},
        {"BITSET bit 15", T::BitSet, 0, 15, 1, 0, -32768},
        {"BITSET bad bit", T::BitSet, 5, 16, 1, 0, 5},
        {"NOTUSED", T::NotUsed, 5, 5, 5, 7, 0},
    };
    for (const Case& c : cases) {
        // Fresh memory for each case, so no case depends on the one before it.
        CBlockMemory memory;
        int output = -999;
        ASSERT_TRUE(CBlockExecutor::execute(c.type, {c.in1, c.in2, c.in3}, c.previous, 10.0,
                                            &memory, &output))
            << c.name;
        EXPECT_EQ(output, c.expected) << c.name;
    }
}

TEST(BlockExecutor, DivisionByZeroIsRefused)
{
    // The two types that use input 3 as a divisor.
    for (int type : {T::MulDiv, T::Abs}) {
        CBlockMemory memory;
        int output = 42;
        EXPECT_FALSE(CBlockExecutor::execute(type, {5, 5, 0}, 0, 10.0, &memory, &output));
        EXPECT_EQ(output, 42) << "the output is left as it was";
    }
}

TEST(BlockExecutor, InputKindsAndUnconnectedValues)
{
    EXPECT_TRUE(CBlockExecutor::isBitInput(T::And, 3));
    EXPECT_FALSE(CBlockExecutor::isBitInput(T::Add, 1));
    EXPECT_TRUE(CBlockExecutor::isBitInput(T::TON, 1));
    EXPECT_FALSE(CBlockExecutor::isBitInput(T::TON, 2));
    EXPECT_TRUE(CBlockExecutor::isBitInput(T::Count, 2));
    EXPECT_TRUE(CBlockExecutor::isBitInput(T::BitSet, 3));
    EXPECT_FALSE(CBlockExecutor::isBitInput(T::BitSet, 2));
    // An unknown type number gives false.
    EXPECT_FALSE(CBlockExecutor::isBitInput(99, 1));
    // An unconnected input takes the neutral value: 1 leaves an AND to its other inputs, 0 does
    // the same for an OR.
    EXPECT_EQ(CBlockExecutor::unconnectedValue(T::And), 1);
    EXPECT_EQ(CBlockExecutor::unconnectedValue(T::Or), 0);
    EXPECT_EQ(CBlockExecutor::startOutput(T::SR, {0, 0, 1}, 1), 0) << "in3 resets at start";
    EXPECT_EQ(CBlockExecutor::startOutput(T::SR, {0, 0, 0}, 1), 1);
}

TEST(BlockExecutor, TimeAndEdgeBlocksOverCyclesOf10ms)
{
    {
        SCOPED_TRACE("TON: 1 after 20 ms of input, 0 when it falls");
        // The cycle in which the input rises already counts as 10 ms, so the output turns 1 on the
        // second cycle.
        runSequence(T::TON, {{1, 20, 0, 0}, {1, 20, 0, 1}, {1, 20, 0, 1}, {0, 20, 0, 0}});
    }
    {
        SCOPED_TRACE("TON: input 3 scales input 2 (2 × 10 ms)");
        runSequence(T::TON, {{1, 2, 10, 0}, {1, 2, 10, 1}});
    }
    {
        SCOPED_TRACE("TOF: stays 1 for 20 ms after the input falls");
        // The cycle of the fall counts too: it ends at 10 ms with the output still 1, and the next
        // one reaches 20 ms and gives 0.
        runSequence(T::TOF, {{1, 20, 0, 1}, {0, 20, 0, 1}, {0, 20, 0, 0}, {0, 20, 0, 0}});
    }
    {
        SCOPED_TRACE("TRIGGER: one cycle per rising edge");
        runSequence(T::Trigger, {{1, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}});
    }
    {
        SCOPED_TRACE("COUNT: rising edges up to input 3, input 2 resets");
        // The third rising edge, in the fifth cycle, leaves the count at its limit of 2.
        runSequence(
            T::Count,
            {{1, 0, 2, 1}, {0, 0, 2, 1}, {1, 0, 2, 2}, {0, 0, 2, 2}, {1, 0, 2, 2}, {0, 1, 2, 0}});
    }
    {
        SCOPED_TRACE("RAMP: 1000 per second up is 10 a cycle, 2000 down is 20");
        runSequence(
            T::Ramp,
            {{0, 1000, 2000, 0}, {100, 1000, 2000, 10}, {100, 1000, 2000, 20}, {0, 1000, 2000, 0}});
    }
    {
        SCOPED_TRACE("SQWAVE: period 40 ms, high half first");
        // 40 ms are four cycles: two at input 2, two at input 3, then the fifth starts a new
        // period.
        runSequence(
            T::SquareWave,
            {{40, 5, -5, 5}, {40, 5, -5, 5}, {40, 5, -5, -5}, {40, 5, -5, -5}, {40, 5, -5, 5}});
    }
    {
        SCOPED_TRACE("FILTER: time constant 10 ms halves the step each cycle");
        // 50 + (100 - 50) / 2 = 75.
        runSequence(T::Filter, {{0, 10, 0, 0}, {100, 10, 0, 50}, {100, 10, 0, 75}});
    }
    {
        SCOPED_TRACE("PI: gain 1, integral time 100 ms adds a tenth of the error a cycle");
        // The first cycle gives 100 + 10, the second 100 + 20. With the error at 0 the
        // proportional part vanishes and the integral of 20 remains.
        runSequence(T::PI, {{100, 100, 100, 110}, {100, 100, 100, 120}, {0, 100, 100, 20}});
    }
    {
        SCOPED_TRACE("PI: the integral does not wind up beyond the range");
        std::vector<Step> steps(400, Step{32767, 100, 10, 32767});
        // With an integral time of 10 ms a cycle adds the whole error. From an integral held at
        // 32767, an error of -100 gives 32767 - 100 - 100 = 32567 at once; an integral that had
        // kept growing would hold the output at 32767.
        steps.push_back({-100, 100, 10, 32567});
        runSequence(T::PI, steps);
    }
}
