/*
 * Turns the block table into polylines in two passes. The first walks the inputs in use and leads
 * a wire from each valid one back to its source block's output pin; the second leads a wire to the
 * output control for connected blocks that feed no block. Both passes put the long horizontal run
 * at channelDepth below the output pin and clamp the column before deriving offsets from it.
 */
#include "WireRouting.h"

namespace {

constexpr int kNoBlock = 17;

int clampColumn(int column)
{
    return column < 1 ? 1 : (column > 4 ? 4 : column);
}

bool validSource(int block)
{
    return block >= 1 && block <= 16;
}

// Whether block j's output is the source of an input in use of any block in use.
bool feedsBlock(const std::array<WireBlock, 16>& blocks, int j)
{
    for (const WireBlock& block : blocks) {
        if (block.type == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            if (block.inputInUse[k] && block.inputSource[k] == j)
                return true;
    }
    return false;
}

} // namespace

int channelDepth(int column)
{
    return 16 + 4 * clampColumn(column);
}

WireRoutes routeWires(const std::array<WireBlock, 16>& blocks, int edgeX, int edgeY)
{
    WireRoutes routes;
    for (const WireBlock& block : blocks) {
        if (block.type == 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            const int j = block.inputSource[k];
            // A source outside 1 … 16 has to stop here, because blocks[j - 1] below is not
            // bounds-checked.
            if (!block.inputInUse[k] || j == kNoBlock || !validSource(j))
                continue;
            const WireBlock& source = blocks[j - 1];
            if (source.type == 0)
                continue;
            // Column 2, row 3 gives 8 + 6 = 14. For columns and rows 1 … 4 the sixteen results all
            // differ, so wires from different sources into pins at the same x get separate
            // vertical runs.
            const int indent = 8 * (clampColumn(source.column) - 1) + 2 * source.row;
            const QPoint p = block.inputPins[k];
            const QPoint q = source.outputPin;
            // With both edges 0, p at (200, 100), q at (90, 40) and an indent of 14, x1 is 184, y2
            // is 40 + 24 = 64 and x3 is 86.
            const int x1 = p.x() - 2 * edgeX - indent - 2;
            const int y2 = q.y() + channelDepth(source.column) + edgeY;
            const int x3 = q.x() - edgeX - 4;
            QPolygon line;
            line << QPoint(p.x() - edgeX - 1, p.y() - edgeY + 3) << QPoint(x1, p.y() - edgeY + 3)
                 << QPoint(x1, y2) << QPoint(x3, y2) << QPoint(x3, q.y() - edgeY + 10);
            routes.blockWires.push_back(line);
        }
    }
    for (int i = 1; i <= 16; ++i) {
        const WireBlock& block = blocks[i - 1];
        if (block.type == 0 || !block.outputConnected || feedsBlock(blocks, i))
            continue;
        // Runs opposite to the column: column 1 gives 14, column 4 gives 2.
        const int indent = 18 - 4 * clampColumn(block.column);
        const QPoint s = block.connectionPoint;
        const QPoint q = block.outputPin;
        const int x1 = s.x() - 2 * edgeX - indent - 2;
        const int y2 = q.y() + channelDepth(block.column) + edgeY;
        const int x3 = q.x() - edgeX - 4;
        QPolygon line;
        line << QPoint(s.x() - edgeX - 1, s.y() - edgeY + 3) << QPoint(x1, s.y() - edgeY + 3)
             << QPoint(x1, y2) << QPoint(x3, y2) << QPoint(x3, q.y() - edgeY + 6);
        // Both lists grow together, so an index into one fits the other.
        routes.outputWires.push_back(line);
        routes.outputWireBlocks.push_back(i);
    }
    return routes;
}
