/*
 * Turns a block insertion or removal on an in-memory table into the list of register writes that
 * carries it out.
 */
#include "BlockEdit.h"

#include "ApModel.h"

namespace blockedit {

// Needs the CBlockShift field order to match the order of apmodel::blockRegisters; block 2, field
// 6 gives 8602.
int fieldRegister(int n, int field)
{
    const QList<int> registers = apmodel::blockRegisters(n);
    return field >= 0 && field < registers.size() ? registers.at(field) : 0;
}

// Returns 0 when there is no place, as for inserting after block 16; offlineShift relies on that 0
// to skip the insertion.
int insertPosition(int code, int n)
{
    if (n < 1 || n > apmodel::kBlockCount)
        return 0;
    if (code == InsertBefore)
        return n;
    if (code == InsertAfter && n < apmodel::kBlockCount)
        return n + 1;
    return 0;
}

bool insertErasesBlock16(const CBlockTable& table)
{
    return table[apmodel::kBlockCount - 1][CBlockShift::Type] != 0;
}

// Writes come out by block, then by field, and equal tables give an empty list.
QList<Write> changes(const CBlockTable& before, const CBlockTable& after)
{
    QList<Write> writes;
    for (int n = 1; n <= apmodel::kBlockCount; ++n) {
        for (int field = CBlockShift::Type; field <= CBlockShift::OutputSignal; ++field) {
            const quint16 word = after[n - 1][field];
            if (word != before[n - 1][field])
                writes.append({fieldRegister(n, field), word});
        }
    }
    return writes;
}

bool offlineShift(const CBlockTable& before, int code, int n, QList<Write>* writes,
                  CBlockTable* after)
{
    CBlockTable table = before;
    bool shifted = false;
    if (code == Remove)
        shifted = CBlockShift::removeBlock(table, n);
    else if (const int position = insertPosition(code, n))
        shifted = CBlockShift::insertBlock(table, position);
    // On failure the write list is emptied, but *after keeps its old content.
    if (!shifted) {
        writes->clear();
        return false;
    }
    *writes = changes(before, table);
    if (after)
        *after = table;
    return true;
}

} // namespace blockedit
