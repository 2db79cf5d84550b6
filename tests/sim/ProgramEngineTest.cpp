/*
 * Operates a simulated drive through its numbered parameters and checks how its block program is
 * edited, run, stepped, halted, faulted and protected, and how time and the motor advance. The
 * tests fill blocks with setBlock, pick a mode through 8301, then make the engine work with
 * cycle(), engine().runCycle() or advanceTo(), and read the outcome back from parameters. Sixteen
 * blocks take six parameters each from 8404: type, three inputs, attribute word, output. Block n
 * therefore has its output at 8409 + 6(n - 1), so block 3's is 8421, and its output signal at 8600
 * + n.
 */
#include "TestDrive.h"

#include "sim/ModbusException.h"

#include <gtest/gtest.h>

namespace {
// Flags of a block's attribute word. With the flag set, the input holds the number itself; without
// it, the input is a pointer to a parameter, negative when inverted and 0 when unconnected. The
// low four bits pick the bit that input 1 uses in a bit block.
constexpr int kConst1 = 0x1000, kConst2 = 0x2000, kConst3 = 0x4000;
// Bits of the status in 8401, not to be confused with the modes written to 8301: 0 stop, 1 run, 2
// edit, 3 single cycle, 4 single block.
constexpr int kRunning = 1, kEditing = 2, kFaulted = 8, kProtected = 16;

// gtest builds a new fixture for each test, so no program, mode or pass code carries over from one
// test to the next.
class ProgramEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the drive can't be made, the fatal assertion in SetUp keeps the test body from
        // running, so drive() never dereferences null there.
        m_drive = makeTestDrive();
        ASSERT_TRUE(m_drive);
    }
    CSimulatedDrive& drive() { return *m_drive; }
    int read(int r) { return readRegister(*m_drive, r); }
    void write(int r, int v) { writeRegister(*m_drive, r, v); }
    // Hands back the exception code so that refusals can be checked. The mask turns a negative
    // value into its 16-bit pattern: -100 goes out as 0xFF9C.
    int tryWrite(int r, int v) { return m_drive->write(r, {quint16(v & 0xFFFF)}); }
    // One whole cycle through the single cycle command.
    void cycle() { write(8301, 3); }

    std::unique_ptr<CSimulatedDrive> m_drive;
};
} // namespace

TEST_F(ProgramEngine, AddOfTwoConstantsReachesItsOutputAndDestination)
{
    setBlock(drive(), 1, 1, 100, 23, 0, kConst1 | kConst2, 1901);
    setBlock(drive(), 2, 1, 100, 23, 0, kConst1 | kConst2, -1902);
    write(8301, 1); // start at the time level's 10 ms
    EXPECT_EQ(read(8401) & kRunning, kRunning);
    // Starting runs no block by itself; the cycle is run by hand here so that the result doesn't
    // depend on the clock.
    drive().engine().runCycle();
    EXPECT_EQ(read(8409), 123);
    EXPECT_EQ(read(1901), 123);
    EXPECT_EQ(read(1902), -123) << "an inverted output signal negates the value";
}

TEST_F(ProgramEngine, DestinationsTakeBitPatternsOrNumbersWithinTheirRange)
{
    // Sets bit 15 in the constant 1, which gives 0x8001.
    setBlock(drive(), 1, 20, 1, 15, 1, kConst1 | kConst2 | kConst3, 1501); // BITSET bit 15
    setBlock(drive(), 2, 1, 500, 0, 0, kConst1, 1302);  // 500 into 13.02 (-100 … 100)
    // Blocks run in ascending order and both write 1302, so it is block 3's limited value, -100,
    // that is left to read.
    setBlock(drive(), 3, 1, -500, 0, 0, kConst1, 1302); // then -500
    setBlock(drive(), 4, 8, 0, 0, 0, 0, -1903);         // AND of nothing: 1, inverted
    // A value other than 0 or 1 beforehand shows that block 4 really wrote its destination.
    write(1903, 7);
    cycle();
    // Taken from the store because read() returns signed numbers and would give 0x8001 as -32767.
    EXPECT_EQ(drive().store().value(1501), 0x8001) << "the control word's bits as they are";
    EXPECT_EQ(read(1302), -100);
    // The inversion acts on the way to the destination: block 4's own output stays 1 while 1903
    // receives 0.
    EXPECT_EQ(read(8427), 1);
    EXPECT_EQ(read(1903), 0) << "an inverted output signal inverts a bit output";
}

TEST_F(ProgramEngine, InputsFollowTheAttributeWord)
{
    struct Case
    {
        const char* name;
        int type, in1, in2, in3, attribute;
        int digitalInputs;
        int expected;
    };
    // For bit inputs the attribute's low bits are a bit number: 0x0002 picks bit 2, which is set
    // in 0x0004, while 0x0003 picks bit 3, which is clear. The constant 0x20 has just bit 5 set,
    // hence 1 with 0x0005 and 0 with 0x0004.
    const Case cases[] = {
        {"pointer to a word", 1, 8501, 0, 0, 0, 0, 40},
        {"inverted pointer negates", 1, -8501, 0, 0, 0, 0, -40},
        {"bit input takes the attribute's bit", 9, 1301, 0, 0, 0x0002, 0x0004, 1},
        {"bit input, other bit clear", 9, 1301, 0, 0, 0x0003, 0x0004, 0},
        {"inverted bit pointer inverts", 9, -1301, 0, 0, 0x0002, 0x0004, 0},
        {"bit constant takes its bit of the value", 9, 0x20, 0, 0, kConst1 | 0x0005, 0, 1},
        {"bit constant, bit clear", 9, 0x20, 0, 0, kConst1 | 0x0004, 0, 0},
        {"AND reads unconnected inputs as 1", 8, 1301, 0, 0, 0x0000, 0x0001, 1},
        {"OR reads unconnected inputs as 0", 9, 0, 0, 0, 0, 0, 0},
        {"word constant is signed", 1, -7, 0, 0, kConst1, 0, -7},
        {"pointer to another block's output", 1, 8415, 0, 0, 0, 0, 55},
    };
    write(8501, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBlock(drive(), 2, 1, 55, 0, 0, kConst1); // block 2's output is 55
        setBlock(drive(), 1, c.type, c.in1, c.in2, c.in3, c.attribute);
        ASSERT_EQ(drive().write(1301, {quint16(c.digitalInputs)}, true), 0);
        cycle(); // block 2 runs after block 1: the first cycle reads its old output
        cycle();
        EXPECT_EQ(read(8409), c.expected);
        EXPECT_EQ(read(8401) & kFaulted, 0);
    }
}

TEST_F(ProgramEngine, FaultsStopTheProgramAndNameTheParameter)
{
    struct Case
    {
        const char* name;
        int type, in1, in2, in3, attribute, outputSignal;
        int faultedParameter;
    };
    // The faulty block is block 2, so its parameters are 8410 to 8415: a bad first input is
    // reported as 8411 and a bad divisor as 8413. A destination that can't be written is reported
    // by its output signal, 8602.
    const Case cases[] = {
        {"division by zero names input 3", 3, 5, 5, 0, kConst1 | kConst2 | kConst3, 0, 8413},
        {"unconnected divisor is 0 too", 4, 5, 5, 0, kConst1 | kConst2, 0, 8413},
        {"pointer to a missing parameter", 1, 9999, 0, 0, 0, 0, 8411},
        {"output signal to a missing parameter", 1, 1, 0, 0, kConst1, 9999, 8602},
        {"output signal to a control parameter", 1, 1, 0, 0, kConst1, 8301, 8602},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBlock(drive(), 2, c.type, c.in1, c.in2, c.in3, c.attribute, c.outputSignal);
        write(8301, 1);
        drive().engine().runCycle();
        EXPECT_EQ(read(8401), kFaulted) << "faulted and no longer running";
        EXPECT_EQ(read(8402), c.faultedParameter);
        EXPECT_EQ(read(8301), 0);
        EXPECT_FALSE(drive().engine().isRunning());
        // The faulty block has to be emptied before the restart, or the next cycle would fault
        // again.
        setBlock(drive(), 2, 0, 0, 0, 0, 0);
        write(8301, 1); // a new start clears the fault
        EXPECT_EQ(read(8401), kRunning);
        EXPECT_EQ(read(8402), 0);
    }
}

TEST_F(ProgramEngine, SingleStepMovesTheCurrentBlockOverUsedBlocks)
{
    // Block 1 adds 1 to its own output from the cycle before. Blocks 3 and 16 pass that count on,
    // so the three outputs show which blocks have run in the current cycle.
    setBlock(drive(), 1, 1, 8409, 1, 0, kConst2); // counts its runs
    setBlock(drive(), 3, 1, 8409, 0, 0, 0);       // copies block 1
    setBlock(drive(), 16, 1, 8421, 0, 0, 0);      // copies block 3
    struct Step
    {
        int mode;         // 4 one block, 3 the rest of the cycle
        int currentBlock; // 84.03 after it
        int out1, out3, out16;
    };
    // In the sixth step, mode 3 finishes the cycle after block 3: block 16 goes from 1 to 2, while
    // 84.03 stays at 3. In the last step nothing is left of the cycle, so mode 3 runs a whole new
    // one and takes the outputs from 3 to 4, with 84.03 staying at 16.
    const Step steps[] = {
        {4, 1, 1, 0, 0},  {4, 3, 1, 1, 0},  {4, 16, 1, 1, 1}, {4, 1, 2, 1, 1},
        {4, 3, 2, 2, 1},  {3, 3, 2, 2, 2},  {4, 1, 3, 2, 2},  {4, 3, 3, 3, 2},
        {4, 16, 3, 3, 3}, {3, 16, 4, 4, 4}, // the cycle a step completed is over: a new one
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        write(8301, step.mode);
        EXPECT_EQ(read(8403), step.currentBlock);
        EXPECT_EQ(read(8409), step.out1);
        EXPECT_EQ(read(8421), step.out3);
        EXPECT_EQ(read(8499), step.out16);
        EXPECT_EQ(read(8401) & (kRunning | kEditing), 0);
    }
    // Stopping gives up the position in the cycle, so the current block reads 0 again.
    write(8301, 0);
    EXPECT_EQ(read(8403), 0);
}

TEST_F(ProgramEngine, BreakpointHaltsBeforeTheMarkedBlock)
{
    setBlock(drive(), 1, 1, 8409, 1, 0, kConst2); // counts up by one a cycle
    setBlock(drive(), 2, 1, 8409, 0, 0, 0);       // copies block 1
    write(8306, 2);
    write(8301, 1);
    drive().engine().runCycle();
    EXPECT_EQ(read(8409), 1);
    EXPECT_EQ(read(8415), 0) << "block 2 did not run";
    EXPECT_EQ(read(8403), 2);
    EXPECT_EQ(read(8401) & kRunning, 0);
    EXPECT_EQ(read(8301), 0);

    // The restart resumes at block 2 without halting there again, which copies the 1 that block 1
    // left before the halt.
    write(8301, 1); // go on past the breakpoint
    drive().engine().runCycle();
    EXPECT_EQ(read(8415), 1);
    EXPECT_EQ(read(8409), 1) << "only the rest of the halted cycle ran";
    drive().engine().runCycle();
    EXPECT_EQ(read(8409), 2);
    EXPECT_EQ(read(8415), 1) << "the next cycle halts before block 2 again";
    EXPECT_FALSE(drive().engine().isRunning());
}

TEST_F(ProgramEngine, InsertAndDeleteMoveBlocksAndCorrectPointers)
{
    setBlock(drive(), 1, 1, 5, 0, 0, kConst1, 1901);
    // Refers to block 1 both plainly and inverted, to show that the correction of pointers keeps
    // the sign.
    setBlock(drive(), 2, 1, 8409, -8409, 0, 0, 1902);
    // 83.03 names the block that the command in 83.02 works on, so it has to be written first.
    write(8303, 1);
    write(8302, 1); // insert at block 1
    EXPECT_EQ(read(8302), 0) << "reads back 0 once done";
    EXPECT_EQ(read(8404), 0);
    EXPECT_EQ(read(8601), 0);
    EXPECT_EQ(read(8410), 1);
    EXPECT_EQ(read(8411), 5);
    EXPECT_EQ(read(8602), 1901);
    // Old block 1 is now block 2, six parameters further on, so 8409 becomes 8415. The constant 5
    // is no pointer and stays as it is, and the output signals move along with their blocks.
    EXPECT_EQ(read(8417), 8415) << "block 3's pointer follows old block 1";
    EXPECT_EQ(read(8418), -8415);
    EXPECT_EQ(read(8603), 1902);

    write(8303, 1);
    write(8302, 2); // delete the empty block 1 again
    EXPECT_EQ(read(8404), 1);
    EXPECT_EQ(read(8411), 8409);
    EXPECT_EQ(read(8412), -8409);
    EXPECT_EQ(read(8416), 0);

    // 17 lies past the last block and stands for the whole program, which can be deleted but is no
    // place to insert.
    write(8303, 17);
    write(8302, 2); // the whole program
    for (int r = 8404; r <= 8499; ++r)
        EXPECT_EQ(read(r), 0) << r;
    for (int r = 8601; r <= 8616; ++r)
        EXPECT_EQ(read(r), 0) << r;

    write(8303, 17);
    EXPECT_EQ(tryWrite(8302, 1), CModbusException::IllegalValue) << "no insert at 17";
    write(8301, 0);
    write(8303, 1);
    EXPECT_EQ(tryWrite(8302, 1), CModbusException::Refused) << "not in edit";
    EXPECT_EQ(tryWrite(8302, 2), CModbusException::Refused);
}

TEST_F(ProgramEngine, ProtectAndUnprotectWithThePassCode)
{
    write(8301, 2);
    // The code must be entered before command 3 protects with it; command 4 needs the same code to
    // open the program.
    write(8305, 1234);
    EXPECT_EQ(read(8305), 0) << "the pass code never reads back";
    write(8302, 3);
    EXPECT_EQ(read(8401), kEditing | kProtected);
    EXPECT_EQ(tryWrite(8404, 1), CModbusException::Refused) << "protected";
    write(8303, 1);
    EXPECT_EQ(tryWrite(8302, 1), CModbusException::Refused) << "no insert while protected";

    write(8305, 4321);
    EXPECT_EQ(tryWrite(8302, 4), CModbusException::Refused) << "wrong code";
    EXPECT_EQ(read(8401) & kProtected, kProtected);
    write(8305, 1234);
    EXPECT_EQ(tryWrite(8302, 3), CModbusException::Refused) << "already protected";
    write(8305, 1234);
    write(8302, 4);
    EXPECT_EQ(read(8401), kEditing);
    EXPECT_EQ(tryWrite(8404, 1), CModbusException::None);
    EXPECT_EQ(read(8305), 0);
    write(8302, 4); // unprotecting an open program is harmless
    EXPECT_EQ(read(8401), kEditing);
}

TEST_F(ProgramEngine, WritesRefusedOutsideEditAndAllOrNothing)
{
    write(8301, 0);
    // Takes the ends of the block and output signal ranges and the time level; 8498 is block 16's
    // attribute word.
    for (int r : {8404, 8405, 8498, 8601, 8616, 8304})
        EXPECT_EQ(tryWrite(r, 1), CModbusException::Refused) << r;
    EXPECT_EQ(tryWrite(8501, 7), CModbusException::None) << "constants may change any time";
    EXPECT_EQ(tryWrite(8306, 3), CModbusException::None) << "so may the breakpoint";
    EXPECT_EQ(tryWrite(8401, 0), CModbusException::IllegalValue) << "read-only";
    EXPECT_EQ(tryWrite(8301, 7), CModbusException::IllegalValue) << "not a mode";
    EXPECT_EQ(tryWrite(1302, 101), CModbusException::IllegalValue) << "out of range";
    EXPECT_EQ(tryWrite(1302, -100), CModbusException::None);
    EXPECT_EQ(tryWrite(9999, 0), CModbusException::IllegalAddress);

    // 83.03 would be taken, 83.04 is refused outside edit: nothing is taken.
    EXPECT_EQ(drive().write(8303, {5, 1}), CModbusException::Refused);
    // 1 is the value from before the request, so the 5 was not kept even though the refusal came
    // from the second value.
    EXPECT_EQ(read(8303), 1);
    // In one request the mode may change first and the block parameters follow.
    EXPECT_EQ(drive().write(8301, {2, 0, 5}), CModbusException::None);
    EXPECT_EQ(read(8303), 5);
    EXPECT_EQ(drive().write(8403, {0, 9}), CModbusException::IllegalValue);
    EXPECT_EQ(read(8404), 0);
    QVector<quint16> values;
    EXPECT_EQ(drive().read(8305, 2, &values), CModbusException::None);
    // Starts at an existing parameter but runs on to 8307, which the drive lacks, so the whole
    // read fails.
    EXPECT_EQ(drive().read(8306, 2, &values), CModbusException::IllegalAddress);
}

TEST_F(ProgramEngine, TimeLevelPacesTheCyclesAndOffRunsNothing)
{
    using namespace std::chrono;
    setBlock(drive(), 1, 1, 8409, 1, 0, kConst2); // counts cycles
    write(8304, 3);                               // 50 ms
    write(8301, 1);
    // Time is passed in as computed points, so the test simulates a second without waiting. 1000 /
    // 50 gives 20 cycles, plus the one at the start; the tolerance of 1 covers the edges.
    const auto start = CSimulatedDrive::Clock::now();
    for (int ms = 0; ms <= 1000; ms += 10)
        drive().advanceTo(start + milliseconds(ms));
    EXPECT_NEAR(read(8409), 21, 1) << "one cycle at the start and one every 50 ms";
    // The time level can be changed only in edit mode, so the program leaves run mode first.
    write(8301, 2);
    write(8304, 0); // "Off"
    write(8301, 1);
    const int before = read(8409);
    drive().advanceTo(start + milliseconds(3000));
    EXPECT_EQ(read(8409), before);
    EXPECT_EQ(read(8401) & kRunning, kRunning);
}

TEST_F(ProgramEngine, MotorFollowsTheControlWord)
{
    using namespace std::chrono;
    write(1201, 1500);
    write(1501, 1); // run forward
    auto now = CSimulatedDrive::Clock::now();
    // Gives the drive a starting point, so that the next call spans 200 ms and catches the motor
    // partway up the ramp.
    drive().advanceTo(now);
    drive().advanceTo(now + milliseconds(200));
    const int early = read(1101);
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1500) << "through a ramp";
    EXPECT_GT(read(1102), 0) << "current while accelerating";
    drive().advanceTo(now + milliseconds(3000));
    EXPECT_EQ(read(1101), 1500);
    EXPECT_EQ(read(1401) & 0x7, 0x7) << "ready, running, forward";
    // Bit 0 runs the motor and bit 1 reverses it. The speed has to pass through zero to reach
    // -1500, and the forward bit of 1401 then goes out, leaving 0x3.
    write(1501, 3); // reverse
    drive().advanceTo(now + milliseconds(8000));
    EXPECT_EQ(read(1101), -1500);
    EXPECT_EQ(read(1401) & 0x7, 0x3);
    write(1501, 0);
    drive().advanceTo(now + milliseconds(12000));
    EXPECT_EQ(read(1101), 0);
    EXPECT_EQ(read(1401) & 0x2, 0);
}
