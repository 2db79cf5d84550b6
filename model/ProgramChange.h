#pragma once

#include <bitset>

// What an edit of the program touched, as the one notification every edit (and later every
// undo and redo) ends in. The view maps it onto its controls in one refresh; a part that is not
// named keeps what it shows. Blocks are numbered 1 … 16.
struct CProgramChange
{
    enum Part : unsigned
    {
        Blocks = 1u << 0,            ///< the blocks named in `blocks` (all 16 when none is named)
        Outputs = 1u << 1,           ///< output controls: destinations and user counts
        Constants = 1u << 2,         ///< the user constants panel (85.01 … 85.10)
        DataStorage = 1u << 3,       ///< the data storage panel (19.01 … 19.12)
        Header = 1u << 4,            ///< the documentation header (group 600)
        TimeLevel = 1u << 5,         ///< 83.04 and its caption
        ParameterList = 1u << 6,     ///< the description file's displayed parameters
        Everything = (1u << 7) - 1u  ///< a new program: a binding, an upload, a file opened
    };

    unsigned parts = 0;
    std::bitset<16> blocks; ///< bit n − 1 for block n; empty with Blocks set means all blocks

    static CProgramChange everything() { return {Everything, {}}; }
    static CProgramChange of(unsigned parts) { return {parts, {}}; }
    static CProgramChange block(int n, unsigned moreParts = 0)
    {
        CProgramChange change{Blocks | moreParts, {}};
        if (n >= 1 && n <= 16)
            change.blocks.set(static_cast<std::size_t>(n - 1));
        return change;
    }

    bool touches(Part part) const { return (parts & part) != 0; }
    // Whether block n is to be refreshed.
    bool touchesBlock(int n) const
    {
        return touches(Blocks) && (blocks.none() || (n >= 1 && n <= 16 && blocks.test(n - 1)));
    }
    // Both changes together, as one notification for a batch of edits.
    CProgramChange& operator|=(const CProgramChange& other)
    {
        const bool allBlocks = (touches(Blocks) && blocks.none())
                               || (other.touches(Blocks) && other.blocks.none());
        parts |= other.parts;
        blocks = allBlocks ? std::bitset<16>{} : (blocks | other.blocks);
        return *this;
    }
};
