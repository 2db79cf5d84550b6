#pragma once

#include "model/ConnectionPick.h"

#include <array>

class CDecodedProgram;
struct CDecodedBlock;

// A block's output control is connected: its output signal points somewhere (a negative,
// inverted pointer does not count) or some parameter points to the block's output.
bool outputConnected(const CDecodedBlock& block);

// The picture a pin shows: a red cross (not connected), the magenta disc (connected or
// picked), or the disc with a stem below (an output whose signal is used).
enum class CPinImage
{
    Open,
    Connected,
    Used
};

// The pins of one block: inputs 1 … 3 at index 0 … 2, and the output.
struct CBlockPins
{
    std::array<CPinImage, 3> inputs{CPinImage::Open, CPinImage::Open, CPinImage::Open};
    CPinImage output = CPinImage::Open;

    bool operator==(const CBlockPins& other) const
    {
        return inputs == other.inputs && output == other.output;
    }
};

// Block n's pins at index n − 1.
using CPinStates = std::array<CBlockPins, 16>;

// The pin images of all 16 blocks, from the program and the connection pick:
//  - an input pin is connected when the input is in use or is the pick's target;
//  - an output pin is used when a block in use has an input in use that points to it, and
//    connected when only empty blocks point to it or it is the pick's source block; an output
//    whose output control is connected (its signal points somewhere, or a parameter points to
//    the output) is used whatever else holds.
CPinStates pinStates(const CDecodedProgram& program, const ConnectionPick& pick);

// How a block's body marks it: online, the block of the breakpoint 83.06 is red and the block
// the drive stopped at in a stepping mode (84.03) is inverted.
enum class CBlockMark
{
    None,
    Breakpoint,
    Stepping
};

// Block n's mark. stepBlock is 84.03 as just read while a step is requested, 0 otherwise.
CBlockMark blockMark(const CDecodedProgram& program, int n, bool online, int stepBlock);
