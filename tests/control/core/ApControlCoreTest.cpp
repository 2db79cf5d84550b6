// The AP control commands without any window, on the offline target of a sample program: what
// each writes, the order of the two-step commands, the active flags, and missing references.
#include "drivelink/ApControl.h"
#include "drivelink/LinkContext.h"
#include "drivelink/OfflineTarget.h"
#include "drivelink/SteppingControl.h"
#include "drivelink/SteppingState.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Offline: only whether the document was marked modified.
class COfflineState : public CLinkState
{
public:
    // Sticky: nothing in this class resets it, so a test sets it to false before the command it
    // watches.
    bool modified = false;
    bool isOnline() const override { return false; }
    void markModified() override { modified = true; }
};

// Each test opens its own copy of the sample, so register writes do not leak from one test to the
// next. The commands work on the references and flags held here, and their writes are read back
// from the target with value().
class ApControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The error list is static and outlives a test, so leftovers would upset the checks that
        // count errors or expect none.
        CErrorStorage::ClearErrorArray();
        QString error;
        m_target = openOfflineTarget(QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap"),
                                     QString(), &error);
        ASSERT_TRUE(m_target) << error.toStdString();
        m_references.mode = find(8301);
        m_references.command = find(8302);
        m_references.operand = find(8303);
        m_references.passCode = find(8305);
        m_references.breakpoint = find(8306);
        m_references.currentBlock = find(8403);
        // The current block is looked up but not required: these five registers are the ones the
        // tests write and read back.
        ASSERT_TRUE(m_references.mode && m_references.command && m_references.operand &&
                    m_references.passCode && m_references.breakpoint);
        // Distinct starting values, so every write shows.
        for (int reg : {8301, 8302, 8303, 8305, 8306})
            find(reg)->SetValue(reg == 8306 ? 9 : 0, false);
        m_flags.clearActive();
    }
    void TearDown() override { CErrorStorage::ClearErrorArray(); }

    // Looks the register up afresh by its number as text, independently of m_references, so a test
    // can still read a register whose reference it has removed.
    CParameter* find(int reg) const
    {
        const QString text = QString::number(reg);
        return CParameterGroup::FindChildByRegister(m_target->GetRootGroup(), text);
    }
    // Dereferences without a check, so it is meant for the registers SetUp has asserted.
    int value(int reg) const { return find(reg)->GetValue(); }

    COfflineState m_host;
    CLinkContext m_context; // nothing shown
    // Must stay below m_host and m_context: members are constructed in the order of declaration,
    // and this one is built from both.
    CParameterAccess m_access{m_host, m_context};
    std::unique_ptr<CTarget> m_target;
    CProgramTransfer::CommandReferences m_references;
    CSteppingState m_flags;
};

// One command, the register it writes and the state expected afterwards. The two flags are what
// remains when both were on before the command.
struct WriteCase
{
    const char* name;
    std::function<bool(CApControl&)> command;
    int reg;
    int written;
    bool cycleActive;
    bool stepActive;
};

TEST_F(ApControlTest, EachCommandWritesItsValueLocallyOffline)
{
    // Start, stop and edit end stepping, so both flags go off; the other commands leave them on.
    // Cycle and step would read true here even if they set nothing, which is why the next test
    // starts them from cleared flags.
    const WriteCase cases[] = {
        {"start", [](CApControl& c) { return c.startProgram(); }, 8301, 1, false, false},
        {"stop", [](CApControl& c) { return c.stopProgram(); }, 8301, 0, false, false},
        {"edit", [](CApControl& c) { return c.editProgram(); }, 8301, 2, false, false},
        {"cycle", [](CApControl& c) { return c.stepCycle(); }, 8301, 3, true, true},
        {"step", [](CApControl& c) { return c.stepSingle(); }, 8301, 4, true, true},
        {"breakpoint", [](CApControl& c) { return c.setBreakpoint(16); }, 8306, 16, true, true},
        {"no breakpoint", [](CApControl& c) { return c.setBreakpoint(0); }, 8306, 0, true, true},
        {"protect", [](CApControl& c) { return c.protectProgram(4711); }, 8302, 3, true, true},
        {"unprotect", [](CApControl& c) { return c.unprotectProgram(4711); }, 8302, 4, true, true},
    };
    for (const WriteCase& test : cases) {
        SCOPED_TRACE(test.name);
        CApControl control(m_references, m_flags, m_access);
        // The register starts at a value other than the expected one: stop expects 0 and starts
        // from 1, breakpoint expects 16 and starts from 0. A command that writes nothing therefore
        // fails the check.
        ASSERT_TRUE(find(test.reg)->SetValue(test.written == 0 ? 1 : 0, false));
        m_flags.cycleActive = m_flags.stepActive = true;
        m_host.modified = false;
        EXPECT_TRUE(test.command(control));
        EXPECT_EQ(value(test.reg), test.written);
        EXPECT_EQ(m_flags.cycleActive, test.cycleActive);
        EXPECT_EQ(m_flags.stepActive, test.stepActive);
        EXPECT_TRUE(m_host.modified);
        EXPECT_EQ(value(8305), 0); // a pass code never stays in the tree
        EXPECT_FALSE(CErrorStorage::IsError());
    }
}

TEST_F(ApControlTest, StepCommandsSetOnlyTheirOwnFlag)
{
    CApControl control(m_references, m_flags, m_access);
    EXPECT_TRUE(control.stepCycle());
    EXPECT_TRUE(m_flags.cycleActive);
    EXPECT_FALSE(m_flags.stepActive);
    // Cleared in between, because a step command does not take the other command's flag away: the
    // table above leaves both on.
    m_flags.clearActive();
    EXPECT_TRUE(control.stepSingle());
    EXPECT_FALSE(m_flags.cycleActive);
    EXPECT_TRUE(m_flags.stepActive);
}

TEST_F(ApControlTest, BreakpointOutsideTheBlocksIsRefusedWithoutWriting)
{
    CApControl control(m_references, m_flags, m_access);
    // Blocks run from 1 to 16, and 0 takes the breakpoint off, so -1 and 17 are the nearest values
    // outside the range. The 9 set in SetUp has to survive each call.
    for (int block : {-1, 17, 100}) {
        EXPECT_FALSE(control.setBreakpoint(block)) << block;
        EXPECT_EQ(value(8306), 9) << block;
    }
    // Starts at a value no breakpoint can have, so the 9 can only come from the call.
    int read = -1;
    EXPECT_TRUE(control.readBreakpoint(&read));
    EXPECT_EQ(read, 9);
}

TEST_F(ApControlTest, DeleteWritesTheWholeProgramOperandThenTheCommand)
{
    CApControl control(m_references, m_flags, m_access);
    m_flags.cycleActive = m_flags.stepActive = true;
    EXPECT_TRUE(control.deleteProgram());
    EXPECT_EQ(value(8303), CApControl::WholeProgram);
    // Protect and unprotect differ here: their 3 and 4 stay readable in 83.02.
    EXPECT_EQ(value(8302), 0); // the command is not kept once written
    EXPECT_FALSE(m_flags.cycleActive || m_flags.stepActive);
}

// Without its first reference a two-step command does not send its command either.
TEST_F(ApControlTest, SecondWriteOnlyAfterTheFirst)
{
    // A copy, so the fixture's own references stay complete.
    CProgramTransfer::CommandReferences partial = m_references;
    partial.passCode = nullptr;
    partial.operand = nullptr;
    CApControl control(partial, m_flags, m_access);
    // The three commands leave 3, 4 and 0 in this register, so a 1 that survives shows that none
    // of them reached it.
    find(8302)->SetValue(1, false);
    EXPECT_FALSE(control.protectProgram(1));
    EXPECT_FALSE(control.unprotectProgram(1));
    EXPECT_FALSE(control.deleteProgram());
    EXPECT_EQ(value(8302), 1);
}

TEST_F(ApControlTest, DeleteWithoutTheCommandRegisterWritesNothing)
{
    // Here the missing reference belongs to the second write. It has to be noticed before the
    // first one, or the operand would change from 5 although the delete can never follow.
    CProgramTransfer::CommandReferences partial = m_references;
    partial.command = nullptr;
    CApControl control(partial, m_flags, m_access);
    find(8303)->SetValue(5, false);
    CErrorStorage::ClearErrorArray();
    EXPECT_FALSE(control.deleteProgram());
    EXPECT_EQ(value(8303), 5) << "not even the operand is sent";
    // One error for the whole command, and it names the missing register.
    ASSERT_EQ(CErrorStorage::GetErrorArray().size(), 1);
    EXPECT_TRUE(CErrorStorage::GetErrorArray().first().contains("8302"));
    CErrorStorage::ClearErrorArray();
}

TEST_F(ApControlTest, MissingReferencesFailWithoutWriting)
{
    // Default references name no parameter, so each command has to fail by its return value
    // instead of reaching for a register.
    CProgramTransfer::CommandReferences none;
    CApControl control(none, m_flags, m_access);
    m_host.modified = false;
    int read = -1;
    EXPECT_FALSE(control.startProgram());
    EXPECT_FALSE(control.stopProgram());
    EXPECT_FALSE(control.editProgram());
    EXPECT_FALSE(control.stepCycle());
    EXPECT_FALSE(control.stepSingle());
    EXPECT_FALSE(control.setBreakpoint(3));
    EXPECT_FALSE(control.readBreakpoint(&read));
    EXPECT_FALSE(control.protectProgram(1));
    EXPECT_FALSE(control.unprotectProgram(1));
    EXPECT_FALSE(control.deleteProgram());
    EXPECT_FALSE(m_host.modified);
    std::vector<CParameter*> list;
    control.commandParameters(&list, false);
    // Missing references are left out of the list, not entered as null.
    EXPECT_TRUE(list.empty());
}

TEST_F(ApControlTest, CommandParametersInTheirOrder)
{
    CApControl control(m_references, m_flags, m_access);
    std::vector<CParameter*> list;
    control.commandParameters(&list, false);
    // Operand before command is the same order in which delete writes them.
    EXPECT_EQ(list, (std::vector<CParameter*>{find(8303), find(8302), find(8301), find(8305),
                                              find(8306)}));
    list.clear();
    // With true, 83.03 and 83.02 drop out and the rest keep their order.
    control.commandParameters(&list, true);
    EXPECT_EQ(list, (std::vector<CParameter*>{find(8301), find(8305), find(8306)}));
}

// The stepping state machine on its own: which modes, requests and active flags each command
// leaves and what it writes to 83.01 (-1: nothing written).
TEST_F(ApControlTest, SteppingStateFollowsTheCommands)
{
    CSteppingControl stepping(m_references, m_access);
    const CSteppingState& state = stepping.state();
    // Reports the write to 83.01 since the last call and resets the modified flag, so each check
    // covers just the commands before it. Without the flag a second write of the same value could
    // not be told from no write.
    auto mode = [&] {
        const int written = m_host.modified ? value(8301) : -1;
        m_host.modified = false;
        return written;
    };
    m_host.modified = false;
    int failures = 0;
    // Counts the steps reported as failed; the count must still be 0 at the end.
    const auto failed = [&] { ++failures; };

    // Space with neither mode on writes nothing.
    EXPECT_FALSE(stepping.stepAgain(failed));
    EXPECT_EQ(mode(), -1);

    // Single Step on: nothing written; Space steps single (4) and marks the request.
    stepping.switchStep();
    EXPECT_EQ(mode(), -1);
    EXPECT_TRUE(state.stepMode && state.stepActive && !state.cycleMode);
    EXPECT_TRUE(stepping.stepAgain(failed));
    EXPECT_EQ(mode(), 4);
    EXPECT_TRUE(state.stepRequested && state.isStepShown());

    // Single Cycle while stepping: step mode off without a stop, the request gone.
    stepping.switchCycle();
    EXPECT_EQ(mode(), -1);
    EXPECT_TRUE(state.cycleMode && state.cycleActive);
    EXPECT_FALSE(state.stepMode || state.stepActive || state.stepRequested);
    EXPECT_TRUE(stepping.stepAgain(failed));
    EXPECT_EQ(mode(), 3);
    EXPECT_TRUE(state.cycleRequested);

    // Single Cycle again: the mode goes off and the program is stopped (0).
    stepping.switchCycle();
    EXPECT_EQ(mode(), 0);
    EXPECT_FALSE(state.cycleMode || state.cycleActive || state.cycleRequested);

    // Start ends both modes; the offline end clears the flags too.
    stepping.switchStep();
    EXPECT_TRUE(stepping.runModeCommand(&CApControl::startProgram));
    EXPECT_EQ(mode(), 1);
    EXPECT_FALSE(state.stepMode || state.stepActive);
    // A step is requested first, so there is a mode, a request and an active flag for endStepping
    // to clear.
    stepping.switchStep();
    stepping.stepAgain(failed);
    stepping.endStepping();
    EXPECT_FALSE(state.stepMode || state.stepRequested || state.stepActive || state.cycleActive);
    EXPECT_EQ(failures, 0);
}

// A step that fails is reported at once and leaves its request unset.
TEST_F(ApControlTest, FailedStepLeavesNoRequest)
{
    CProgramTransfer::CommandReferences none;
    CSteppingControl stepping(none, m_access);
    // Both modes on at once, so one Space tries a single step and a cycle, and each failure is
    // reported: two calls.
    stepping.setModes(1, 1);
    int failures = 0;
    // True says that a mode was on, not that a step worked; with neither mode on the result is
    // false.
    EXPECT_TRUE(stepping.stepAgain([&] { ++failures; }));
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(stepping.state().stepRequested || stepping.state().cycleRequested);
    EXPECT_FALSE(stepping.runModeCommand(&CApControl::editProgram));
    EXPECT_EQ(stepping.state().stepMode, 1); // a failed command keeps the modes
}

} // namespace
