/*
 * Moves block records inside a table held in memory and then rewires the inputs that pointed at
 * the moved outputs. Both edits shift whole records, so a block's type, attribute and output
 * signal travel with it unchanged; only input words are corrected afterwards. That correction
 * reads an input's constant flag from the attribute word of its own record, so a constant that
 * happens to equal an output register keeps its value.
 */
#include "BlockShift.h"

#include "ApModel.h"

void CBlockShift::shiftPointers(CBlockTable& table, int first, int last, int delta)
{
    for (CBlockRecord& record : table) {
        for (int input = 1; input <= apmodel::kInputCount; ++input) {
            if (apmodel::constantFlag(record[Attribute], input))
                continue;
            quint16& value = record[Input1 + input - 1];
            const int pointer = static_cast<qint16>(value);
            const int source = apmodel::sourceBlock(pointer);
            if (source < first || source > last)
                continue;
            // The new pointer is worked out from the old one in a single step: with delta 1, a
            // pointer to block 7 becomes one to block 8, while block 16 gives 17, fails the range
            // test and leaves 0.
            const int moved = source + delta;
            int result = 0; // the source's output left the table
            if (moved >= 1 && moved <= apmodel::kBlockCount)
                result = (pointer < 0 ? -1 : 1) * apmodel::outputRegister(moved);
            value = static_cast<quint16>(static_cast<qint16>(result));
        }
    }
}

bool CBlockShift::insertBlock(CBlockTable& table, int block)
{
    if (block < 1 || block > apmodel::kBlockCount)
        return false;
    // Copying starts at the top so that a record is read before its slot is overwritten.
    for (int n = apmodel::kBlockCount; n > block; --n)
        table[n - 1] = table[n - 2];
    table[block - 1] = CBlockRecord{};
    // Outputs block … 16 moved up by one block; block 16's output went out of the table.
    shiftPointers(table, block, apmodel::kBlockCount, 1);
    return true;
}

bool CBlockShift::removeBlock(CBlockTable& table, int block)
{
    if (block < 1 || block > apmodel::kBlockCount)
        return false;
    table[block - 1] = CBlockRecord{};
    // Pointers to the removed output are disconnected before the later outputs move onto it.
    for (CBlockRecord& record : table) {
        for (int input = 1; input <= apmodel::kInputCount; ++input) {
            quint16& value = record[Input1 + input - 1];
            if (!apmodel::constantFlag(record[Attribute], input) &&
                apmodel::sourceBlock(static_cast<qint16>(value)) == block)
                value = 0;
        }
    }
    for (int n = block; n < apmodel::kBlockCount; ++n)
        table[n - 1] = table[n];
    table[apmodel::kBlockCount - 1] = CBlockRecord{};
    // Removing block 16 moves no other output, so there is nothing to follow.
    if (block < apmodel::kBlockCount)
        shiftPointers(table, block + 1, apmodel::kBlockCount, -1);
    return true;
}
