#pragma once

#include "BlockShift.h"

#include <QList>

// The structural edits of the program (insert, remove) as the parameter words they change, so
// that the editor, quillon-cli and the simulated drive move blocks the one way CBlockShift
// does. Blocks are 1 … 16.
namespace blockedit {

enum Code
{
    InsertAfter = 15,
    InsertBefore = 16,
    Remove = 17
};

// One parameter word to store: the register and the 16-bit word.
struct Write
{
    int registerNumber = 0;
    quint16 word = 0;

    bool operator==(const Write& other) const
    {
        return registerNumber == other.registerNumber && word == other.word;
    }
};

// The register of block n's field (CBlockShift::Field order: type, inputs, attribute, output,
// output signal 86.n); 0 outside 1 … 16.
int fieldRegister(int n, int field);

// The position the new block takes: n + 1 after block n, n before it; 0 when there is none
// (after block 16, or n outside 1 … 16).
int insertPosition(int code, int n);

// Inserting moves block 16 off the table: its content is lost.
bool insertErasesBlock16(const CBlockTable& table);

// The words an offline insert (InsertAfter / InsertBefore block n) or remove (Remove block n)
// changes, in block order; *after gets the table as it is afterwards. False, with nothing to
// write, for a code or block out of range (insert after block 16 among them).
bool offlineShift(const CBlockTable& before, int code, int n, QList<Write>* writes,
                  CBlockTable* after = nullptr);

// The words that differ between two tables, block by block in field order.
QList<Write> changes(const CBlockTable& before, const CBlockTable& after);

} // namespace blockedit
