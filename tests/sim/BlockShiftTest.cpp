#include "model/BlockShift.h"

#include <gtest/gtest.h>

namespace {
constexpr int kOut1 = 8409; // block 1's output; block n's is kOut1 + 6(n - 1)

int out(int block)
{
    return kOut1 + 6 * (block - 1);
}

quint16 word(int value)
{
    return static_cast<quint16>(static_cast<qint16>(value));
}

// Every block n has type n, input 1 pointing to the block before it (block 1: none), input 2
// an inverted pointer to block 16, input 3 the constant out(2) (which is never a pointer), the
// attribute 0x4000 (input 3 constant) and the output signal 1900 + n.
CBlockTable chain()
{
    CBlockTable table{};
    for (int n = 1; n <= 16; ++n) {
        table[n - 1] = {quint16(n),     word(n > 1 ? out(n - 1) : 0),
                        word(-out(16)), word(out(2)),
                        0x4000,         word(n * 10),
                        word(1900 + n)};
    }
    return table;
}
} // namespace

TEST(BlockShift, InsertMovesBlocksUpAndPointersFollow)
{
    struct Case
    {
        int position;
    };
    for (const Case c : {Case{1}, Case{5}, Case{16}}) {
        SCOPED_TRACE(c.position);
        CBlockTable table = chain();
        ASSERT_TRUE(CBlockShift::insertBlock(table, c.position));
        EXPECT_EQ(table[c.position - 1], CBlockRecord{}) << "the new block is empty";
        for (int n = 1; n <= 16; ++n) {
            if (n == c.position)
                continue;
            const int from = n < c.position ? n : n - 1; // the block that now sits at n
            const CBlockRecord& record = table[n - 1];
            EXPECT_EQ(record[CBlockShift::Type], from);
            EXPECT_EQ(record[CBlockShift::OutputSignal], 1900 + from) << "86.n moves along";
            // Input 1 pointed to block from - 1, which moved when it was at or after the
            // insert position.
            int expected = 0;
            if (from > 1)
                expected = from - 1 >= c.position ? out(from) : out(from - 1);
            EXPECT_EQ(static_cast<qint16>(record[CBlockShift::Input1]), expected) << n;
            // Block 16's output left the table: its inverted pointers become 0.
            EXPECT_EQ(record[CBlockShift::Input2], 0);
            EXPECT_EQ(static_cast<qint16>(record[CBlockShift::Input3]), out(2))
                << "a constant is never adjusted";
        }
    }
}

TEST(BlockShift, RemoveDisconnectsItsUsersAndMovesLaterBlocksDown)
{
    CBlockTable table = chain();
    // Block 9 uses block 5 inverted and block 6; block 2 uses block 12 inverted.
    table[8][CBlockShift::Input1] = word(-out(5));
    table[8][CBlockShift::Input2] = word(out(6));
    table[1][CBlockShift::Input2] = word(-out(12));
    ASSERT_TRUE(CBlockShift::removeBlock(table, 5));

    EXPECT_EQ(table[15], CBlockRecord{}) << "block 16 becomes empty";
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(table[n - 1][CBlockShift::Type], n < 5 ? n : n + 1) << n;
    // Old block 9 is now block 8: its pointer to the removed block 5 is gone, the one to
    // old block 6 (now 5) followed it.
    EXPECT_EQ(table[7][CBlockShift::Input1], 0);
    EXPECT_EQ(static_cast<qint16>(table[7][CBlockShift::Input2]), out(5));
    EXPECT_EQ(static_cast<qint16>(table[1][CBlockShift::Input2]), -out(11))
        << "an inverted pointer follows its block and stays inverted";
    // Old block 6 (input 1 pointed to the removed block 5) is now block 5, disconnected.
    EXPECT_EQ(table[4][CBlockShift::Input1], 0);
    // Old block 7 pointed to old block 6, now block 5.
    EXPECT_EQ(static_cast<qint16>(table[5][CBlockShift::Input1]), out(5));
    EXPECT_EQ(static_cast<qint16>(table[5][CBlockShift::Input3]), out(2)) << "constant kept";
}

TEST(BlockShift, PointersToOtherParametersAndOutOfRangeBlocksAreLeftAlone)
{
    CBlockTable table{};
    table[0] = {1, word(8410), word(1901), word(-8405), 0, 0, 0}; // type of block 2, 19.01
    const CBlockTable before = table;
    EXPECT_TRUE(CBlockShift::insertBlock(table, 3));
    EXPECT_EQ(table[0], before[0]);
    EXPECT_TRUE(CBlockShift::removeBlock(table, 16));
    EXPECT_EQ(table[0], before[0]);
    for (int bad : {0, 17, -1}) {
        EXPECT_FALSE(CBlockShift::insertBlock(table, bad));
        EXPECT_FALSE(CBlockShift::removeBlock(table, bad));
    }
    EXPECT_EQ(table[0], before[0]);
}
