#pragma once

#include <QPoint>
#include <QPolygon>

#include <array>
#include <vector>

// What the wire routing needs to know of one block of the diagram: its type, grid column,
// pins (in form coordinates), which inputs are in use and fed by which block, and whether its
// output control is connected. Filled by the view from the block and output controls.
struct WireBlock
{
    int type = 0;   ///< 0: an empty block, which has no wires
    int column = 1; ///< 1 … 4
    int row = 1;    ///< 1 … 4
    QPoint outputPin;
    std::array<QPoint, 3> inputPins{};
    std::array<bool, 3> inputInUse{};
    std::array<int, 3> inputSource{17, 17, 17}; ///< source block 1 … 16, else 17
    bool outputConnected = false;
    QPoint connectionPoint; ///< where a wire to the block's output control ends
};

// The polylines the diagram draws: block-to-block wires first (block i's inputs 1 … 3 in block
// order), then block-to-output wires, with the blocks that got an output wire (their output
// pin images are re-evaluated after drawing).
struct WireRoutes
{
    std::vector<QPolygon> blockWires;
    std::vector<QPolygon> outputWires;
    std::vector<int> outputWireBlocks;
};

// Routes the wires of the 16 blocks (index n − 1 for block n). edgeX and edgeY are the client
// edge thickness of the platform, both 0 while the diagram is drawn for print. A pure function:
// the same blocks always give the same lines.
WireRoutes routeWires(const std::array<WireBlock, 16>& blocks, int edgeX, int edgeY);

// Channel depth below a block's output pin for its grid column 1 … 4 (20, 24, 28, 32).
int channelDepth(int column);
