/*
 * Checks the rules that look for mistakes in a block program. Each test fills the registers of a
 * fresh target, and check() decodes them and runs checkProgram on the registers and the decoded
 * program together. Most cases start from one sound program and change as little as possible, so a
 * finding can be traced to that change. Registers are written as group times 100 plus index: 1201
 * is 12.01.
 */
#include "ProgramTree.h"

#include "model/ApModel.h"
#include "model/DecodedProgram.h"
#include "model/DescriptionFile.h"
#include "model/ProgramCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Finding = CProgramFinding;

// Loaded on the first call and shared by the tests after that. If loading fails, the calling test
// fails and the next call tries again.
const CDescriptionFile& taldorDescription()
{
    static CDescriptionFile description;
    if (!description.IsLoaded()) {
        EXPECT_TRUE(description.Load(QStringLiteral(QUILLON_DATA_DIR "/TaldorQuillon.txt")));
    }
    return description;
}

// Values for a block's type register. They must agree with the description file, since the
// findings are expected to carry the type names that it gives for these numbers.
enum Type
{
    ADD = 1,
    MULDIV = 3,
    TON = 12,
    TRIGGER = 21
};

// Block n's type, its three input words, its attribute and its output signal.
void setBlock(CTarget* t, int n, int type, int in1, int in2, int in3, int attribute, int signal = 0)
{
    // Each block takes six registers. Block 1 has its type in 8404, inputs in 8405 to 8407,
    // attribute in 8408 and output in 8409, so block 2 starts at 8410. The output is not set here.
    // The destination lies apart, in 8601 for block 1, and 0 there means none.
    const int b = apmodel::typeRegister(n);
    put(t, b, type);
    put(t, b + 1, in1);
    put(t, b + 2, in2);
    put(t, b + 3, in3);
    put(t, b + 4, attribute);
    put(t, apmodel::outputSignalRegister(n), signal);
}

// The smallest sound program: block 1 adds the constants 1 and 2 into the speed reference.
void soundProgram(CTarget* t)
{
    // Bits 12, 13 and 14 of the attribute mark inputs 1, 2 and 3 as constants. 0x3000 sets the
    // first two; without it, 1 and 2 would be taken as pointers to registers.
    setBlock(t, 1, ADD, 1, 2, 0, 0x3000, 1201);
}

// Decoding has to come after the last put, because the decoded program is built from the registers
// as they are at this moment.
QList<Finding> check(CTarget* t)
{
    CDecodedProgram program;
    program.decode(t->GetRootGroup(), &taldorDescription());
    return checkProgram(t->GetRootGroup(), program, &taldorDescription());
}

// Input 0 and an empty type name stand for a finding that concerns no single input.
Finding finding(Finding::Rule rule, Finding::Severity severity, QList<int> blocks,
                QList<int> registers, int input = 0, const QString& typeName = QString())
{
    Finding f;
    f.rule = rule;
    f.severity = severity;
    f.blocks = blocks;
    f.registers = registers;
    f.input = input;
    f.typeName = typeName;
    return f;
}

// Text for failure messages. Severity and type name are left out, so look at those when the
// printed finding seems to match the expected one.
std::string describe(const QList<Finding>& findings)
{
    std::string text;
    for (const Finding& f : findings) {
        text += "rule " + std::to_string(f.rule) + " blocks";
        for (int b : f.blocks)
            text += " " + std::to_string(b);
        text += " registers";
        for (int r : f.registers)
            text += " " + std::to_string(r);
        text += " input " + std::to_string(f.input) + "; ";
    }
    return text;
}

} // namespace

TEST(ProgramCheck, SoundProgramHasNoFindings)
{
    std::unique_ptr<CTarget> t = makeTaldorTarget();
    ASSERT_TRUE(t);
    soundProgram(t.get());
    const QList<Finding> findings = check(t.get());
    EXPECT_TRUE(findings.isEmpty()) << describe(findings);
    EXPECT_FALSE(hasErrorOrWarning(findings));
}

// Each rule: the smallest change of the sound program that shows it (the finding expected
// among the findings) and a near miss that must not show it.
TEST(ProgramCheck, EachRuleFindsItsMistakeAndOnlyIt)
{
    using Setup = std::function<void(CTarget*)>;
    // Both setups run on top of the sound program. A negative pointer is an inverted one: -1203
    // still names 12.03, and -8415 is reported as register 8415. In the blocks and registers of a
    // finding, the order counts: {3, 1} puts the later writer first.
    struct Case
    {
        const char* what;
        Setup shows;
        Finding expected;
        Setup nearMiss;
    } const cases[] = {
        {"two outputs write 12.01",
         [](CTarget* t) { setBlock(t, 3, ADD, 8409, 1, 0, 0x2000, 1201); },
         finding(Finding::SharedDestination, Finding::Error, {3, 1}, {1201}),
         [](CTarget* t) { setBlock(t, 3, ADD, 8409, 1, 0, 0x2000, 1203); }},
        {"an output writes the speed reference source that reads data storage 1",
         [](CTarget* t) {
             // 12.02 now points to 19.01, and the finding names both registers. The near miss
             // writes to 12.02 as well but leaves its pointer alone.
             put(t, 1202, 1901);
             setBlock(t, 2, ADD, 8409, 1, 0, 0x2000, 1202);
         },
         finding(Finding::DataStorageDestination, Finding::Error, {2}, {1202, 1901}),
         [](CTarget* t) { setBlock(t, 2, ADD, 8409, 1, 0, 0x2000, 1202); }},
        {"an output writes the measured motor speed", [](CTarget* t) { put(t, 8601, 1101); },
         finding(Finding::ReadOnlyDestination, Finding::Error, {1}, {1101}),
         [](CTarget* t) { put(t, 8601, -1203); }},
        {"an output writes a parameter the drive lacks", [](CTarget* t) { put(t, 8601, 9999); },
         finding(Finding::MissingDestination, Finding::Error, {1}, {9999}),
         [](CTarget* t) { put(t, 8601, 1212); }},
        {"an output writes the program's mode", [](CTarget* t) { put(t, 8601, 8301); },
         finding(Finding::ControlDestination, Finding::Error, {1}, {8301}),
         [](CTarget* t) { put(t, 8601, 1201); }},
        {"an input reads a parameter the drive lacks",
         [](CTarget* t) { setBlock(t, 1, ADD, 9999, 2, 0, 0x2000, 1201); },
         finding(Finding::MissingSource, Finding::Error, {1}, {9999}, 1),
         [](CTarget* t) { setBlock(t, 1, ADD, 1101, 2, 0, 0x2000, 1201); }},
        {"an input reads the output of an empty block",
         [](CTarget* t) { setBlock(t, 1, ADD, -8415, 2, 0, 0x2000, 1201); },
         finding(Finding::EmptySource, Finding::Error, {1, 2}, {8415}, 1),
         [](CTarget* t) {
             // Block 2 is filled and read by block 3, so the same output 8415 is now a valid
             // source from an earlier block.
             setBlock(t, 2, ADD, 8409, 1, 0, 0x2000, 1203);
             setBlock(t, 3, ADD, 8415, 2, 0, 0x2000, 1212);
         }},
        {"an input reads a later block's output",
         [](CTarget* t) {
             setBlock(t, 1, ADD, 8415, 2, 0, 0x2000, 1201);
             // Block 2 must hold a block here; if it were empty, the mistake would be EmptySource,
             // as in the case before.
             setBlock(t, 2, ADD, 1, 2, 0, 0x3000, 1203);
         },
         finding(Finding::LaterSource, Finding::Note, {1, 2}, {8415}, 1),
         [](CTarget* t) { setBlock(t, 2, ADD, 8409, 2, 0, 0x2000, 1203); }},
        {"ADD without its second input",
         [](CTarget* t) { setBlock(t, 1, ADD, 1, 0, 0, 0x1000, 1201); },
         finding(Finding::UnconnectedInput, Finding::Warning, {1}, {}, 2, "ADD"),
         [](CTarget* t) { setBlock(t, 1, ADD, 1, 2, 0, 0x3000, 1201); }},
        {"TRIGGER with a second input it ignores",
         [](CTarget* t) { setBlock(t, 1, TRIGGER, 1, 1, 0, 0x3000, 1201); },
         finding(Finding::IgnoredInput, Finding::Note, {1}, {}, 2, "TRIGGER"),
         [](CTarget* t) { setBlock(t, 1, TRIGGER, 1, 0, 0, 0x1000, 1201); }},
        {"MULDIV by the constant 0",
         [](CTarget* t) { setBlock(t, 1, MULDIV, 1, 2, 0, 0x7000, 1201); },
         finding(Finding::ZeroDivisor, Finding::Warning, {1}, {}, 3, "MULDIV"),
         [](CTarget* t) { setBlock(t, 1, MULDIV, 1, 2, 5, 0x7000, 1201); }},
        {"TON with the constant time 0",
         [](CTarget* t) { setBlock(t, 1, TON, 1101, 0, 0, 0x2000, 1201); },
         finding(Finding::ZeroTime, Finding::Warning, {1}, {}, 2, "TON"),
         [](CTarget* t) { setBlock(t, 1, TON, 1101, 100, 0, 0x2000, 1201); }},
        {"time level Off while the program is started",
         [](CTarget* t) {
             // Only the two values together are a mistake. The near miss keeps the program started
             // and changes just the level. The finding belongs to no block, so its block list is
             // empty.
             put(t, 8301, 1);
             put(t, 8304, 0);
         },
         finding(Finding::TimeLevelOff, Finding::Warning, {}, {8304, 8301}),
         [](CTarget* t) {
             put(t, 8301, 1);
             put(t, 8304, 2);
         }},
        {"an output nothing reads", [](CTarget* t) { put(t, 8601, 0); },
         finding(Finding::UnusedOutput, Finding::Note, {1}, {8409}),
         [](CTarget* t) {
             // The destination stays cleared, so the pointer in 13.03 is the one thing that makes
             // the output used.
             put(t, 8601, 0);
             put(t, 1303, 8409); // digital output 1 follows block 1
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool shows : {true, false}) {
            std::unique_ptr<CTarget> t = makeTaldorTarget();
            ASSERT_TRUE(t);
            // A level other than 0 for all cases, set before the case's own change so that the
            // time level case can overwrite it.
            put(t.get(), 8304, 1);
            soundProgram(t.get());
            (shows ? c.shows : c.nearMiss)(t.get());
            const QList<Finding> findings = check(t.get());
            int ofRule = 0;
            // Counting by rule also catches a finding reported twice, or a second one with other
            // blocks or registers.
            for (const Finding& f : findings)
                ofRule += f.rule == c.expected.rule;
            if (shows) {
                EXPECT_TRUE(findings.contains(c.expected)) << describe(findings);
                EXPECT_EQ(ofRule, 1) << describe(findings);
                // Other rules may report something too, but for a case that expects a note, none
                // of them may be an error or a warning.
                EXPECT_EQ(hasErrorOrWarning(findings), c.expected.severity != Finding::Note)
                    << describe(findings);
            } else {
                // Only the rule in question must stay silent; the near miss may still lead to
                // findings of other rules.
                EXPECT_EQ(ofRule, 0) << describe(findings);
            }
        }
    }
}

TEST(ProgramCheck, FindingsComeBlockByBlockErrorsFirst)
{
    std::unique_ptr<CTarget> t = makeTaldorTarget();
    ASSERT_TRUE(t);
    // A started program with level 0 adds a warning that belongs to no block. It is expected last,
    // after the findings of the blocks.
    put(t.get(), 8301, 1);
    put(t.get(), 8304, 0);
    // Block 1: a note (reads block 2) before an error (writes a measured value) in the
    // block's order; block 2: a warning (no second input).
    setBlock(t.get(), 1, ADD, 8415, 2, 0, 0x2000, 1101);
    // The attribute marks only input 1 as a constant, so the 0 in input 2 means not connected.
    setBlock(t.get(), 2, ADD, 1, 0, 0, 0x1000, 1201);
    const QList<Finding> findings = check(t.get());
    QList<Finding::Rule> rules;
    for (const Finding& f : findings)
        rules << f.rule;
    // Errors come first within a block, not across blocks: the note of block 1 stands before the
    // warning of block 2. The whole list is compared, so an extra finding fails as well. The
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(rules, (QList<Finding::Rule>{Finding::ReadOnlyDestination, Finding::LaterSource,
                                           Finding::UnconnectedInput, Finding::TimeLevelOff}))
        << describe(findings);
}
