/*
 * Runs offline block shifts on in-memory tables of sixteen blocks and checks the resulting table
 * and the list of register writes. A table of cases pairs a starting program with a shift code, a
 * block number and a lambda that judges the result. After the lambda, a shared loop replays the
 * writes on the starting table and expects the same result, so the two outputs of `offlineShift`
 * have to agree. The second test covers the position and register arithmetic and the shifts that
 * are refused.
 */
#include "model/ApModel.h"
#include "model/BlockEdit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using apmodel::outputRegister;

// Goes through `qint16` so that a negative pointer becomes its 16-bit pattern: -8433 is stored as
// 57103. `pointer` below reverses this.
quint16 word(int value)
{
    return static_cast<quint16>(static_cast<qint16>(value));
}

// Block n and input k count from 1, while the table index counts from 0. The cast back to signed
// makes an inverted pointer compare as a negative number.
int pointer(const CBlockTable& table, int n, int k)
{
    return static_cast<qint16>(table[n - 1][CBlockShift::Input1 + k - 1]);
}

// Sixteen blocks in use: block n has type n, input 1 pointing to the block before it (block 1
// an inverted pointer to block 16), input 2 an inverted pointer to block 5, input 3 the
// constant 8433 (block 5's output register, which as a constant is never a pointer), the
// attribute 0x4000 (input 3 constant) and the output signal 1900 + n.
CBlockTable fullProgram()
{
    CBlockTable table{};
    // The type equals the block number so that the checks can tell which block has moved where.
    // Output registers lie six apart: block 1 has 8409, block 5 has 8433 and block 16 has 8499.
    for (int n = 1; n <= 16; ++n)
        table[n - 1] = {quint16(n),
                        word(n > 1 ? outputRegister(n - 1) : -outputRegister(16)),
                        word(-outputRegister(5)),
                        word(outputRegister(5)),
                        0x4000,
                        word(n * 10),
                        word(1900 + n)};
    return table;
}

// The same with block 16 empty.
CBlockTable programOf15()
{
    CBlockTable table = fullProgram();
    // Block 1 still holds -8499, the pointer to the block emptied here. The insert cases rely on
    // it and expect it to become 0.
    table[15] = CBlockRecord{};
    return table;
}

struct ShiftCase
{
    const char* name;
    CBlockTable (*program)();
    int code;
    int n;
    // The table expected afterwards, from the one before.
    std::function<void(const CBlockTable& before, const CBlockTable& after)> check;
};

// What every shift keeps: constants (input 3) untouched whatever their value.
void constantsKept(const CBlockTable& after)
{
    // Empty blocks are skipped because their input 3 is 0, not the constant 8433.
    for (int n = 1; n <= 16; ++n) {
        if (after[n - 1][CBlockShift::Type] != 0) {
            EXPECT_EQ(pointer(after, n, 3), outputRegister(5)) << "block " << n;
        }
    }
}

} // namespace

TEST(BlockEdit, OfflineMovesAndPointerCorrections)
{
    const ShiftCase cases[] = {
        {"insert before block 1", programOf15, blockedit::InsertBefore, 1,
         [](const CBlockTable& before, const CBlockTable& after) {
             EXPECT_EQ(after[0], CBlockRecord{}) << "block 1 is the new empty block";
             for (int n = 2; n <= 16; ++n)
                 EXPECT_EQ(after[n - 1][CBlockShift::Type], before[n - 2][CBlockShift::Type]);
             // Block 2 (the old block 1) pointed to the empty block 16, which left the table.
             EXPECT_EQ(pointer(after, 2, 1), 0);
             // Old block 2 pointed to block 1 (8409). As block 3 it has to point to block 2
             // (8415), so both the place and the pointer move by one.
             for (int n = 3; n <= 16; ++n)
                 EXPECT_EQ(pointer(after, n, 1), outputRegister(n - 1)) << n;
             for (int n = 2; n <= 16; ++n)
                 EXPECT_EQ(pointer(after, n, 2), -outputRegister(6)) << "inverted stays";
         }},
        {"insert after block 15", programOf15, blockedit::InsertAfter, 15,
         [](const CBlockTable& before, const CBlockTable& after) {
             // Inserting after block 15 means position 16, so no block changes place. Block 1 is
             // left out of the loop because its pointer to block 16 is cleared.
             for (int n = 2; n <= 15; ++n)
                 EXPECT_EQ(after[n - 1], before[n - 1]) << "nothing moves: block " << n;
             EXPECT_EQ(pointer(after, 1, 1), 0) << "the pointer to the old block 16 is gone";
             EXPECT_EQ(after[15], CBlockRecord{});
         }},
        {"insert before block 3 with block 16 in use", fullProgram, blockedit::InsertBefore, 3,
         [](const CBlockTable&, const CBlockTable& after) {
             EXPECT_EQ(after[2], CBlockRecord{});
             EXPECT_EQ(after[15][CBlockShift::Type], 15) << "block 15 became block 16";
             EXPECT_EQ(pointer(after, 1, 1), 0) << "block 16's output is gone";
             EXPECT_EQ(pointer(after, 2, 1), outputRegister(1));
             EXPECT_EQ(pointer(after, 4, 1), outputRegister(2)) << "old block 3 to block 2";
             EXPECT_EQ(pointer(after, 5, 1), outputRegister(4)) << "old block 4 to block 3";
             EXPECT_EQ(pointer(after, 1, 2), -outputRegister(6)) << "block 5 moved to 6";
             EXPECT_EQ(after[15][CBlockShift::OutputSignal], 1915) << "86.n moves along";
         }},
        {"remove block 5", fullProgram, blockedit::Remove, 5,
         [](const CBlockTable& before, const CBlockTable& after) {
             // `before[n]` is block n + 1, because the index counts from 0, so this compares new
             // block n with the old block after it.
             for (int n = 5; n <= 15; ++n)
                 EXPECT_EQ(after[n - 1][CBlockShift::Type], before[n][CBlockShift::Type]) << n;
             EXPECT_EQ(after[15], CBlockRecord{}) << "block 16 is empty";
             for (int n = 1; n <= 15; ++n)
                 EXPECT_EQ(pointer(after, n, 2), 0) << "users of block 5's output: " << n;
             // Old block 6 (now 5) pointed to block 5: disconnected; later blocks follow.
             EXPECT_EQ(pointer(after, 5, 1), 0);
             // This is old block 7, which pointed to block 6. Both moved down by one.
             EXPECT_EQ(pointer(after, 6, 1), outputRegister(5));
             EXPECT_EQ(pointer(after, 1, 1), -outputRegister(15)) << "inverted follows";
             EXPECT_EQ(pointer(after, 4, 1), outputRegister(3)) << "earlier blocks stay";
         }},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CBlockTable before = c.program();
        QList<blockedit::Write> writes;
        CBlockTable after{};
        ASSERT_TRUE(blockedit::offlineShift(before, c.code, c.n, &writes, &after));
        c.check(before, after);
        constantsKept(after);
        // The words to store are exactly the differences, and storing them gives `after`.
        CBlockTable stored = before;
        // Replays the writes one after another, finding block and field by comparing register
        // numbers. A register that belongs to no block field leaves `found` false.
        for (const blockedit::Write& write : writes) {
            bool found = false;
            for (int n = 1; n <= 16 && !found; ++n)
                for (int field = 0; field < 7 && !found; ++field)
                    if (blockedit::fieldRegister(n, field) == write.registerNumber) {
                        // A write that repeats the word already stored fails here, so the list
                        // must hold real changes only. The final comparison catches the opposite
                        // case, a change that was left out.
                        EXPECT_NE(stored[n - 1][field], write.word) << write.registerNumber;
                        stored[n - 1][field] = write.word;
                        found = true;
                    }
            EXPECT_TRUE(found) << write.registerNumber;
        }
        EXPECT_EQ(stored, after);
    }
}

TEST(BlockEdit, PositionsAndRefusedShifts)
{
    // The result is the number the new empty block gets: n for before, n + 1 for after. 0 stands
    // for no valid position, as with a block after 16 or a code that does not insert.
    EXPECT_EQ(blockedit::insertPosition(blockedit::InsertBefore, 1), 1);
    EXPECT_EQ(blockedit::insertPosition(blockedit::InsertAfter, 15), 16);
    EXPECT_EQ(blockedit::insertPosition(blockedit::InsertAfter, 16), 0);
    EXPECT_EQ(blockedit::insertPosition(blockedit::Remove, 3), 0);
    EXPECT_EQ(blockedit::insertPosition(blockedit::InsertBefore, 17), 0);
    // The output signals have their own range, 8600 + n. The other fields lie in the block's group
    // of six, so block 2 starts at 8410 and its attribute, field 4, is 8414.
    EXPECT_EQ(blockedit::fieldRegister(16, CBlockShift::OutputSignal), 8616);
    EXPECT_EQ(blockedit::fieldRegister(2, CBlockShift::Attribute), 8414);
    EXPECT_EQ(blockedit::fieldRegister(0, CBlockShift::Type), 0);

    EXPECT_TRUE(blockedit::insertErasesBlock16(fullProgram()));
    EXPECT_FALSE(blockedit::insertErasesBlock16(programOf15()));

    // Starts with one entry so that the check for an empty list shows that a refused shift clears
    // what the caller passed in.
    QList<blockedit::Write> writes{{8404, 1}};
    const std::pair<int, int> refused[] = {
        {blockedit::InsertAfter, 16}, {blockedit::Remove, 0}, {14, 3}};
    for (const auto& [code, n] : refused) {
        EXPECT_FALSE(blockedit::offlineShift(fullProgram(), code, n, &writes)) << code << n;
        EXPECT_TRUE(writes.isEmpty());
    }
}
