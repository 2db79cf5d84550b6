#pragma once

#include <QtGlobal>

#include <array>

// The seven register values of one block slot, in the order type, input 1, input 2, input 3,
// attribute, output, output signal (86.n). Values are raw 16-bit words; input words and the
// output signal are read as signed when they are pointers.
using CBlockRecord = std::array<quint16, 7>;
// The 16 block slots, block n at index n - 1.
using CBlockTable = std::array<CBlockRecord, 16>;

// Moves blocks for an insert or a delete and corrects the pointers of every block's inputs into
// the moved range, the same way for the editor's offline parameter set and for the drive.
class CBlockShift
{
public:
    enum Field
    {
        Type,
        Input1,
        Input2,
        Input3,
        Attribute,
        Output,
        OutputSignal
    };

    // Inserts an empty block at position `block` (1 … 16): blocks block … 15 move one place up,
    // block 16's content is lost and pointers to its output become 0; pointers to the moved
    // outputs follow their blocks, keeping their sign. Returns false (and changes nothing) when
    // `block` is out of range.
    static bool insertBlock(CBlockTable& table, int block);

    // Removes block `block` (1 … 16): pointers to its output become 0, blocks after it move one
    // place down, block 16 becomes empty and pointers to the moved outputs follow their blocks.
    // Returns false (and changes nothing) when `block` is out of range.
    static bool removeBlock(CBlockTable& table, int block);

private:
    // Moves every non-constant input pointer to the output of a block in first … last by
    // `delta` blocks, keeping its sign; each input is adjusted at most once. A pointer whose
    // block would leave the table is set to 0.
    static void shiftPointers(CBlockTable& table, int first, int last, int delta);
};
