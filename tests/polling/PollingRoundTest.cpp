#include "OfflineTargetFixture.h"

#include "drivelink/PollingRound.h"

namespace {

using Ranges = std::vector<CRegisterRange>;

constexpr int kTrend = 6;

// The registers the editor polls for the list of the Taldor description file.
const std::vector<int> kList{8301, 8304, 8401, 8402, 8403, 1101, 1103,
                             1105, 1108, 1201, 1301, 1302, 1401};

std::vector<int> span(int first, int last, int step = 1)
{
    std::vector<int> registers;
    for (int r = first; r <= last; r += step)
        registers.push_back(r);
    return registers;
}

// Inputs 1 … 3 and the output of each of the 16 blocks (84.b + 1 … 3, 84.b + 5).
std::vector<int> shownBlockValues()
{
    std::vector<int> registers;
    for (int b = 8404; b < 8500; b += 6)
        for (int role : {1, 2, 3, 5})
            registers.push_back(b + role);
    return registers;
}

class PollingRoundTest : public OfflineTargetTest
{
protected:
    CPollingRound::Receiver receiver(int category, const std::vector<int>& registers)
    {
        CPollingRound::Receiver entry;
        entry.category = category;
        for (int r : registers) {
            entry.parameters.push_back(
                CParameterGroup::FindChildByRegister(m_target->GetRootGroup(), QString::number(r)));
            EXPECT_TRUE(entry.parameters.back()) << r;
        }
        return entry;
    }
};

// A round asks for every due register once, in the fewest range requests: categories share a
// request where their registers lie in one group, a gap of up to nine registers the drive has is
// read along (cheaper than the twenty characters of another request), groups never share.
TEST_F(PollingRoundTest, ReadsEveryDueRegisterOnceInTheFewestRanges)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<int, std::vector<int>>> due; // category, registers
        Ranges expected;
    } cases[] = {
        {"status and the list: 84.01 … 84.02 once, the status's group first",
         {{0, {8401, 8402}}, {4, kList}},
         {{8401, 3}, {1101, 8}, {1201, 1}, {1301, 2}, {1401, 1}, {8301, 4}}},
        {"sixteen shown blocks with status and list: one read of 84.01 … 84.99",
         {{0, {8401, 8402}}, {4, kList}, {1, shownBlockValues()}},
         {{8401, 99}, {1101, 8}, {1201, 1}, {1301, 2}, {1401, 1}, {8301, 4}}},
        {"status alone", {{0, {8401, 8402}}}, {{8401, 2}}},
        {"constants, data storage and time level: one request a group",
         {{2, span(8501, 8510)}, {3, span(1901, 1912)}, {5, {8304}}},
         {{8501, 10}, {1901, 12}, {8304, 1}}},
        {"a gap of nine is read along, one of ten is not",
         {{4, {1101, 1111}}, {kTrend, {1201, 1212}}},
         {{1201, 1}, {1212, 1}, {1101, 11}}},
        {"the trend's groups first",
         {{3, {1901}}, {kTrend, {8501, 1101}}},
         {{1101, 1}, {8501, 1}, {1901, 1}}},
        {"every other register of group 84: one request", {{1, span(8401, 8499, 2)}}, {{8401, 99}}},
    };
    for (const auto& c : cases) {
        std::vector<CPollingRound::Receiver> receivers;
        for (const auto& [category, registers] : c.due)
            receivers.push_back(receiver(category, registers));
        const CPollingRound round(m_target.get(), receivers, kTrend);
        EXPECT_EQ(round.plannedReads(), c.expected) << c.what;
        EXPECT_EQ(round.hasTrend(), c.due.back().first == kTrend) << c.what;
    }
}

// Only the receivers whose registers all lie in groups that were read are fresh.
TEST_F(PollingRoundTest, AReceiverIsFreshOnlyWhenAllItsGroupsWereRead)
{
    const CPollingRound::Receiver status = receiver(0, {8401, 8402});
    const CPollingRound::Receiver list = receiver(4, kList);
    const CPollingRound round(m_target.get(), {status, list}, kTrend);
    CPollingRound::Groups failed;
    for (const auto& [group, parameters] : round.groups())
        if (group->GetIndex() == QLatin1String("11"))
            failed.insert(group);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(round.isFresh(status, failed));
    EXPECT_FALSE(round.isFresh(list, failed));
    EXPECT_TRUE(round.isFresh(list, {}));
    EXPECT_FALSE(round.isFresh(status, round.allGroups()));
}

} // namespace
