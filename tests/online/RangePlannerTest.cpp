/*
 * Checks how CRangePlanner turns register numbers into ranges, each a first register and a count.
 * Read planning also takes a predicate that tells which registers exist, here a lookup in a small
 * set or a lambda that accepts everything; write planning takes the numbers alone. Both are static
 * calls, so no drive, port or simulator is needed.
 */
#include "zdrbo32/RangePlanner.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Ranges = std::vector<CRegisterRange>;

// Both ends are included, so span(1, 300) gives 300 numbers; a first above last gives an empty
// vector.
std::vector<int> span(int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i)
        r.push_back(i);
    return r;
}

TEST(RangePlannerTest, ReadsJoinWhatTheDriveHasAndSplitAtWhatItLacks)
{
    // The drive has 8301 … 8306 and 8401 … 8499, and 1101 … 1112 with 1108 missing.
    std::set<int> drive;
    for (int r : span(8301, 8306))
        drive.insert(r);
    for (int r : span(8401, 8499))
        drive.insert(r);
    for (int r : span(1101, 1112))
        if (r != 1108)
            drive.insert(r);
    const auto has = [&](int r) { return drive.count(r) != 0; };
    const struct
    {
        const char* what;
        std::vector<int> registers;
        Ranges expected;
    } cases[] = {
        {"empty", {}, {}},
        {"one", {8401}, {{8401, 1}}},
        {"unsorted with duplicates", {8403, 8401, 8402, 8401}, {{8401, 3}}},
        {"small readable gap covered", {8401, 8402, 8409}, {{8401, 9}}},
        {"gap of nine covered", {8401, 8411}, {{8401, 11}}},
        {"gap of ten costs more than a request", {8401, 8412}, {{8401, 1}, {8412, 1}}},
        {"gap the drive lacks is never covered", {1107, 1109}, {{1107, 1}, {1109, 1}}},
        {"groups stay apart", {8306, 8401}, {{8306, 1}, {8401, 1}}},
        {"block 2's seven registers",
         {8410, 8411, 8412, 8413, 8414, 8415, 8602},
         {{8410, 6}, {8602, 1}}},
        {"whole group 84", span(8401, 8499), {{8401, 99}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRangePlanner::planReads(c.registers, has), c.expected) << c.what;
}

TEST(RangePlannerTest, RequestsNeverExceedTheProtocolLimits)
{
    const auto all = [](int) { return true; };
    EXPECT_EQ(CRangePlanner::planReads(span(1, 300), all),
              (Ranges{{1, 125}, {126, 125}, {251, 50}}));
    EXPECT_EQ(CRangePlanner::planWrites(span(1, 300)), (Ranges{{1, 123}, {124, 123}, {247, 54}}));
    // Covered gaps count towards the limit: every fifth register of 1 … 126.
    std::vector<int> everyFifth;
    for (int r = 1; r <= 126; r += 5)
        everyFifth.push_back(r);
    // Joining 126 would make a range of 126 registers, one over the read limit, so the first range
    // ends at 121 although the gap is only four registers.
    EXPECT_EQ(CRangePlanner::planReads(everyFifth, all), (Ranges{{1, 121}, {126, 1}}));
}

TEST(RangePlannerTest, WritesNeverCoverAGap)
{
    // The order given does not matter: 8409 before 8408 still ends in 8407 … 8409. The missing
    // 8406 splits the ranges.
    EXPECT_EQ(CRangePlanner::planWrites({8404, 8405, 8407, 8409, 8408}),
              (Ranges{{8404, 2}, {8407, 3}}));
}

} // namespace
