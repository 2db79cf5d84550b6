/*
 * Checks how the look of block pins and the mark on a block follow from decoded program values.
 * Each pin case starts from sixteen empty blocks, changes a few values or the pick through its
 * setUp function, and compares one block's output and three inputs with the images it names. An
 * output is Used when a block in use, a destination or an outside parameter takes it, and
 * Connected when it is picked or feeds only an empty block. An input is Connected when it is in
 * use or is the picked target.
 */
#include "model/PinStates.h"
#include "model/DecodedProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program of 16 empty blocks whose values the cases set: no tree is needed, the pin states
// are a function of the decoded values alone.
CDecodedProgram emptyProgram()
{
    CDecodedProgram program;
    // Blocks and inputs count from 1 and are appended in order, so block n sits at index n - 1;
    // the helpers below rely on it.
    for (int n = 1; n <= 16; ++n) {
        CDecodedBlock block;
        block.n = n;
        block.present = true;
        // 0 means known to have no outside users; -1 stands for unknown.
        block.users = 0;
        for (int k = 1; k <= 3; ++k) {
            CDecodedInput in;
            in.k = k;
            in.present = true;
            block.inputs.append(in);
        }
        program.blocks.append(block);
    }
    return program;
}

void setType(CDecodedProgram* program, int n, int type)
{
    program->blocks[n - 1].type = type;
    program->blocks[n - 1].inUse = type != 0;
}

// Input k of block n points to the output of block source (a constant when source is 0).
void connect(CDecodedProgram* program, int n, int k, int source)
{
    CDecodedInput& in = program->blocks[n - 1].inputs[k - 1];
    in.inUse = true;
    in.constant = source == 0;
    // 17 lies outside the blocks 1 to 16, so a constant leads to no block's output.
    in.sourceBlock = source == 0 ? 17 : source;
    // Output registers lie six apart from 8409: block 1 has 8409, block 2 has 8415, block 16 has
    // 8499. A constant holds 1500 instead.
    in.value = source == 0 ? 1500 : 8409 + 6 * (source - 1);
}

struct PinCase
{
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; one that captured
    // would not convert.
    void (*setUp)(CDecodedProgram*, ConnectionPick*);
    int block;
    CPinImage output;
    std::vector<CPinImage> inputs;
};

using P = CPinImage;

const PinCase kCases[] = {
    {"nothing connected",
     [](CDecodedProgram* p, ConnectionPick*) { setType(p, 1, 1); },
     1,
     P::Open,
     {P::Open, P::Open, P::Open}},
    {"feeds a block in use",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 1, 1);
         setType(p, 2, 1);
         connect(p, 2, 2, 1);
     },
     1,
     P::Used,
     {P::Open, P::Open, P::Open}},
    {"the consumer's pin",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 1, 1);
         setType(p, 2, 1);
         connect(p, 2, 2, 1);
     },
     2,
     P::Open,
     {P::Open, P::Connected, P::Open}},
    {"feeds only an empty block",
     [](CDecodedProgram* p, ConnectionPick*) {
         // Block 4 gets an input but no type, so it is not in use and the output of block 3 is
         // Connected, not Used.
         setType(p, 3, 1);
         connect(p, 4, 1, 3);
     },
     3,
     P::Connected,
     {P::Open, P::Open, P::Open}},
    {"a constant input is in use but has no source",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 5, 1);
         setType(p, 6, 1);
         connect(p, 6, 1, 0);
     },
     5,
     P::Open,
     {P::Open, P::Open, P::Open}},
    {"constant input pin",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 6, 1);
         connect(p, 6, 1, 0);
     },
     6,
     P::Open,
     {P::Connected, P::Open, P::Open}},
    {"the picked source",
     [](CDecodedProgram* p, ConnectionPick* pick) {
         setType(p, 7, 1);
         pick->pickSourceBlock(7);
     },
     7,
     P::Connected,
     {P::Open, P::Open, P::Open}},
    {"the picked target input",
     [](CDecodedProgram* p, ConnectionPick* pick) {
         setType(p, 8, 1);
         pick->pickSourceBlock(1);
         // The picked source is block 1, so block 8 shows only its third input as Connected and
         // its output stays Open.
         pick->pickTarget(8, 3);
     },
     8,
     P::Open,
     {P::Open, P::Open, P::Connected}},
    {"an output signal with a destination",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 9, 1);
         p->blocks[8].outputSignal = 1202;
     },
     9,
     P::Used,
     {P::Open, P::Open, P::Open}},
    {"an inverted output signal alone",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 10, 1);
         // The sign decides here: the same 1202 without the minus gives Used in the case before.
         p->blocks[9].outputSignal = -1202;
     },
     10,
     P::Open,
     {P::Open, P::Open, P::Open}},
    {"a parameter outside the blocks points to the output",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 11, 1);
         // No block input reads block 11; the count of outside users alone makes its output Used.
         p->blocks[10].users = 1;
     },
     11,
     P::Used,
     {P::Open, P::Open, P::Open}},
    {"a picked source that is used",
     [](CDecodedProgram* p, ConnectionPick* pick) {
         setType(p, 12, 1);
         connect(p, 13, 1, 12);
         pick->pickSourceBlock(12);
     },
     12,
     P::Connected,
     {P::Open, P::Open, P::Open}},
    {"users unknown (-1) do not connect",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 14, 1);
         p->blocks[13].users = -1;
     },
     14,
     P::Open,
     {P::Open, P::Open, P::Open}},
    {"two inputs of one consumer from the same source",
     [](CDecodedProgram* p, ConnectionPick*) {
         setType(p, 15, 1);
         setType(p, 16, 1);
         connect(p, 16, 1, 15);
         connect(p, 16, 3, 15);
     },
     16,
     P::Open,
     {P::Connected, P::Open, P::Connected}},
};

std::string name(CPinImage image)
{
    // Without a default label, compilers can warn when an image is added but not named here.
    switch (image) {
    case CPinImage::Open:
        return "open";
    case CPinImage::Connected:
        return "connected";
    case CPinImage::Used:
        return "used";
    }
    return "?";
}

} // namespace

TEST(PinStates, EachRuleOnItsOwn)
{
    for (const PinCase& c : kCases) {
        CDecodedProgram program = emptyProgram();
        ConnectionPick pick;
        c.setUp(&program, &pick);
        const CPinStates pins = pinStates(program, pick);
        const CBlockPins& block = pins[c.block - 1];
        EXPECT_EQ(name(block.output), name(c.output)) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(name(block.inputs[k]), name(c.inputs[k])) << c.what << ", input " << k + 1;
        // Every other block keeps the idle look unless the case itself touched it.
        int touched = 0;
        for (const CBlockPins& other : pins)
            touched += other == CBlockPins{} ? 0 : 1;
        // Counts the blocks that differ from the idle look, the tested one included: a plain
        // connection between two blocks gives 2.
        EXPECT_LE(touched, 3) << c.what;
    }
}

TEST(PinStates, WithoutBlocksEverythingIsOpen)
{
    const CPinStates pins = pinStates(CDecodedProgram(), ConnectionPick());
    for (const CBlockPins& block : pins)
        EXPECT_EQ(block, CBlockPins{});
}

TEST(BlockMark, OnlineOnlyAndSteppingFirst)
{
    CDecodedProgram program;
    // The breakpoint is the control value of register 8306, and its value 2 is the block number.
    CDecodedValue breakpoint;
    breakpoint.registerText = QStringLiteral("8306");
    breakpoint.present = true;
    breakpoint.value = 2;
    program.control.append(breakpoint);
    // A stepBlock of 0 means no step. Offline gives no mark at all; online, a step on the block
    // outranks the breakpoint there.
    struct
    {
        const char* what;
        int n;
        bool online;
        int stepBlock;
        CBlockMark mark;
    } const cases[] = {
        {"offline breakpoint", 2, false, 0, CBlockMark::None},
        {"breakpoint", 2, true, 0, CBlockMark::Breakpoint},
        {"another block", 3, true, 0, CBlockMark::None},
        {"stepped", 3, true, 3, CBlockMark::Stepping},
        {"stepped at the breakpoint", 2, true, 2, CBlockMark::Stepping},
        {"stepping elsewhere keeps the breakpoint", 2, true, 3, CBlockMark::Breakpoint},
        {"offline step", 3, false, 3, CBlockMark::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(blockMark(program, c.n, c.online, c.stepBlock)), int(c.mark)) << c.what;
}
