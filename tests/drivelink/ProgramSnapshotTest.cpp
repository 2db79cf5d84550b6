// What an edit changed, told by two snapshots of a program, put back and forward, and named.
#include "drivelink/ProgramSnapshot.h"
#include "drivelink/OfflineTarget.h"
#include "model/HeaderBlock.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Loads a fresh tree on each call, so edits in one test do not reach another. Callers check the
// pointer before they use it.
std::unique_ptr<CTarget> sample()
{
    QString error;
    return openOfflineTarget(QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap"),
                             QString(), &error);
}

CParameter* parameter(CTarget& target, int reg)
{
    return CParameterGroup::FindChildByRegister(target.GetRootGroup(), QString::number(reg));
}

// Writes straight into the parameter, with no document involved. The word is cut to 16 bits, so a
// negated pointer such as -8421 is kept as 57115.
void setWord(CTarget& target, int reg, int word)
{
    parameter(target, reg)->setDriveValue(quint16(word));
}

// One row of the naming test: an edit made on a fresh sample and the step name its changes must
// produce. The row's name becomes part of the test's name, so it must be unique and hold only
// characters GoogleTest accepts there.
struct NamedEdit
{
    const char* name;
    std::function<void(CTarget&)> edit;
    int stringId;
    // The two texts that fill in the step's string, such as input 1 and block 5 for a connection.
    // They are empty where the string takes none.
    const char* replace;
    const char* replaceValue;
    // How many values the edit makes differ, which can be more than one for a single named step.
    size_t changeCount;
};

class StepNameTest : public ::testing::TestWithParam<NamedEdit>
{
};

} // namespace

TEST(ProgramSnapshot, ChangesGoBackAndForthExactly)
{
    std::unique_ptr<CTarget> target = sample();
    ASSERT_TRUE(target);
    const CProgramSnapshot before = CProgramSnapshot::of(target.get());
    // A snapshot compared with itself must give no changes, or the counts below would mean little.
    EXPECT_TRUE(before.changesTo(before).empty());

    setWord(*target, 8422, 12);
    // Input 1 of block 5 gets the negated number of block 3's output, to show that the sign
    // survives as a 16-bit word.
    setWord(*target, 8429, quint16(-8421));
    headerblock::setText(parameter(*target, 60002), QStringLiteral("Plant 7"));
    const CProgramSnapshot after = CProgramSnapshot::of(target.get());
    const std::vector<CValueChange> changes = before.changesTo(after);
    // Stops the test here if the count is off, because the lines below index the list. They also
    // expect it in register order: 8422, 8429, 60002.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].reg, 8422);
    EXPECT_EQ(changes[1].after, quint16(-8421));
    EXPECT_TRUE(changes[2].isText);
    EXPECT_EQ(changes[2].textAfter, QStringLiteral("Plant 7"));

    // False puts the earlier values back and true the later ones. Both run on the same tree, so
    // the values must be taken back before they can be put forward again.
    ASSERT_TRUE(applyChanges(target.get(), changes, false));
    EXPECT_TRUE(before.changesTo(CProgramSnapshot::of(target.get())).empty());
    ASSERT_TRUE(applyChanges(target.get(), changes, true));
    EXPECT_TRUE(after.changesTo(CProgramSnapshot::of(target.get())).empty());
}

TEST_P(StepNameTest, NamesWhatTheValuesTell)
{
    std::unique_ptr<CTarget> target = sample();
    ASSERT_TRUE(target);
    const CProgramSnapshot before = CProgramSnapshot::of(target.get());
    GetParam().edit(*target);
    // The name is worked out from the differing values alone; stepNameOf() is not told which edit
    // was made.
    const std::vector<CValueChange> changes = before.changesTo(CProgramSnapshot::of(target.get()));
    EXPECT_EQ(changes.size(), GetParam().changeCount);
    const CStepName name = stepNameOf(changes);
    EXPECT_EQ(name.stringId, GetParam().stringId);
    EXPECT_EQ(name.replace, QString::fromLatin1(GetParam().replace));
    EXPECT_EQ(name.replaceValue, QString::fromLatin1(GetParam().replaceValue));
}

// brake-release: input 1 of block 2 (84.11) reads block 1 (8409); blocks 4 … 16 are empty.
INSTANTIATE_TEST_SUITE_P(
    Edits, StepNameTest,
    ::testing::Values(
        NamedEdit{"BlockType", [](CTarget& t) { setWord(t, 8416, 1); }, ResourceId::UndoStepBlock,
                  "3", "", 1},
        NamedEdit{"Connect", [](CTarget& t) { setWord(t, 8429, 8409); },
                  ResourceId::UndoStepConnect, "1", "5", 1},
        NamedEdit{"Disconnect",
                  [](CTarget& t) {
                      setWord(t, 8411, 0);
                      // Disconnecting changes the attribute of block 2 along with its input
                      // pointer. The two changes belong to one block and must still be named as
                      // one step.
                      setWord(t, 8414, 0x8000);
                  },
                  ResourceId::UndoStepDisconnect, "1", "2", 2},
        NamedEdit{"Constant", [](CTarget& t) { setWord(t, 8503, 77); },
                  ResourceId::UndoStepConstant, "3", "", 1},
        NamedEdit{"DataStorage", [](CTarget& t) { setWord(t, 1905, 8409); },
                  ResourceId::UndoStepDataStorage, "5", "", 1},
        NamedEdit{"Header",
                  [](CTarget& t) {
                      headerblock::setText(parameter(t, 60001), QStringLiteral("x"));
                  },
                  ResourceId::UndoStepHeader, "", "", 1},
        NamedEdit{"TimeLevel", [](CTarget& t) { setWord(t, 8304, 3); },
                  ResourceId::UndoStepTimeLevel, "", "", 1},
        NamedEdit{"Output", [](CTarget& t) { setWord(t, 8605, 1902); },
                  ResourceId::UndoStepOutput, "5", "", 1},
        NamedEdit{"OtherParameter", [](CTarget& t) { setWord(t, 8306, 4); },
                  ResourceId::UndoStepParameter, "83.06", "", 1},
        NamedEdit{"TwoBlocks",
                  [](CTarget& t) {
                      // Two types in different blocks share no specific name, so the general edit
                      // string is expected, with nothing to fill in.
                      setWord(t, 8416, 1);
                      setWord(t, 8422, 1);
                  },
                  ResourceId::UndoStepEdit, "", "", 2}),
    [](const ::testing::TestParamInfo<NamedEdit>& info) { return std::string(info.param.name); });
