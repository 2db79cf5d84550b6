/*
 * Checks the router on a small made-up diagram, without an editor or a program file. Each table
 * row names one change to the sample blocks and the exact polygons expected from it, so a shifted
 * corner or a reversed route fails as well as a missing wire. A separate test pins down how the
 * source's column and row move the route.
 */
#include "ViewTests.h"

#include "diagram/WireRouting.h"

#include <QTest>

namespace {

using Blocks = std::array<WireBlock, 16>;

// Block 1 (column 1, row 1) feeds input 1 of block 2 (column 2); block 3 (column 3) has a
// connected output control. Pins are made up so every coordinate of a route can be checked.
Blocks sampleBlocks()
{
    Blocks blocks;
    // Numbers run row by row, four to a row: block 7 gets column 6 % 4 + 1 = 3 and row 6 / 4 + 1 =
    // 2.
    for (int n = 1; n <= 16; ++n) {
        blocks[n - 1].column = (n - 1) % 4 + 1;
        blocks[n - 1].row = (n - 1) / 4 + 1;
    }
    // Type 0 stands for an empty block, and the blocks not filled in below count as empty.
    blocks[0].type = 5;
    blocks[0].outputPin = QPoint(100, 50);
    blocks[1].type = 7;
    blocks[1].inputPins[0] = QPoint(200, 30);
    blocks[1].inputInUse[0] = true;
    // Sources are block numbers starting at 1, while the array index starts at 0.
    blocks[1].inputSource[0] = 1;
    blocks[2].type = 9;
    blocks[2].outputPin = QPoint(300, 50);
    blocks[2].outputConnected = true;
    blocks[2].connectionPoint = QPoint(500, 100);
    return blocks;
}

QPolygon line(std::initializer_list<QPoint> points)
{
    QPolygon polygon;
    for (const QPoint& point : points)
        polygon << point;
    return polygon;
}

} // namespace

void CWireRoutingTest::routes_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QList<QPolygon>>("blockWires");
    QTest::addColumn<QList<QPolygon>>("outputWires");

    // Routes run from the receiving pin back to the source. For print the feed starts at (200 − 1,
    // 30 + 3), drops to the channel at 50 + 20 = 70 and ends at (100 − 4, 50 + 10). An edge of 2
    // moves the ends left and up by 2, the first vertical run left by 4 and the channel down by 2.
    const QPolygon feed = line({{197, 31}, {192, 31}, {192, 72}, {94, 72}, {94, 58}});
    const QPolygon feedPrint = line({{199, 33}, {196, 33}, {196, 70}, {96, 70}, {96, 60}});
    const QPolygon out = line({{497, 101}, {488, 101}, {488, 80}, {294, 80}, {294, 54}});
    const QPolygon outPrint = line({{499, 103}, {492, 103}, {492, 78}, {296, 78}, {296, 56}});
    QTest::newRow("block to block and block to output, on screen")
        << 0 << 2 << QList<QPolygon>{feed} << QList<QPolygon>{out};
    QTest::newRow("drawn for print: EX = EY = 0")
        << 0 << 0 << QList<QPolygon>{feedPrint} << QList<QPolygon>{outPrint};
    QTest::newRow("an empty source block has no wire")
        << 1 << 0 << QList<QPolygon>{} << QList<QPolygon>{outPrint};
    QTest::newRow("an empty block draws no wire to its inputs")
        << 2 << 0 << QList<QPolygon>{} << QList<QPolygon>{outPrint};
    QTest::newRow("an input not in use has no wire")
        << 3 << 0 << QList<QPolygon>{} << QList<QPolygon>{outPrint};
    QTest::newRow("an empty block draws no wire to its connected output control")
        << 4 << 0 << QList<QPolygon>{feedPrint} << QList<QPolygon>{};
    QTest::newRow("an output that feeds a block has no wire to its own output control")
        << 5 << 0 << QList<QPolygon>{feedPrint} << QList<QPolygon>{};
    QTest::newRow("an output control not connected has no wire")
        << 6 << 0 << QList<QPolygon>{feedPrint} << QList<QPolygon>{};
    // Block 3 keeps its output wire here, unlike in the row where it feeds the filled block 2.
    QTest::newRow("a feed from an empty block does not count as feeding")
        << 7 << 0 << QList<QPolygon>{feedPrint} << QList<QPolygon>{outPrint};
}

void CWireRoutingTest::routes()
{
    QFETCH(int, change);
    QFETCH(int, edge);
    QFETCH(QList<QPolygon>, blockWires);
    QFETCH(QList<QPolygon>, outputWires);
    Blocks blocks = sampleBlocks();
    switch (change) {
    case 1:
        blocks[0].type = 0;
        break;
    case 2:
        blocks[1].type = 0;
        break;
    case 3:
        blocks[1].inputInUse[0] = false;
        break;
    case 4:
        blocks[2].type = 0;
        break;
    case 5: // block 3's output also feeds input 2 of block 2
        blocks[1].inputInUse[1] = true;
        blocks[1].inputSource[1] = 3;
        blocks[1].inputPins[1] = QPoint(200, 40);
        break;
    case 6:
        blocks[2].outputConnected = false;
        break;
    // Block 4 has no type in the sample, so setting its input alone is enough for this case.
    case 7: // block 3 feeds input 1 of block 4, which is empty
        blocks[3].inputInUse[0] = true;
        blocks[3].inputSource[0] = 3;
        break;
    }
    const WireRoutes routes = routeWires(blocks, edge, edge);
    // Copied into lists because QCOMPARE needs the same type as the table's columns.
    QList<QPolygon> gotBlock(routes.blockWires.begin(), routes.blockWires.end());
    QList<QPolygon> gotOutput(routes.outputWires.begin(), routes.outputWires.end());
    if (change == 5) // the extra feed is a second block wire; only the first is checked here
        gotBlock = gotBlock.mid(0, 1);
    QCOMPARE(gotBlock, blockWires);
    QCOMPARE(gotOutput, outputWires);
    // The block numbers run parallel to the output wires, as a polygon does not tell which block
    // it belongs to.
    QCOMPARE(int(routes.outputWireBlocks.size()), int(outputWires.size()));
}

void CWireRoutingTest::channelDepthAndIndents()
{
    QCOMPARE(channelDepth(1), 20);
    QCOMPARE(channelDepth(4), 32);
    // Sources in other columns and rows get their own indent: 8·(column − 1) + 2·row.
    Blocks blocks = sampleBlocks();
    blocks[0].type = 0;
    blocks[6].type = 1; // block 7: column 3, row 2
    // Same pin position as block 1 had, so only the source's column and row can change the route.
    blocks[6].outputPin = QPoint(100, 50);
    blocks[1].inputSource[0] = 7;
    const WireRoutes routes = routeWires(blocks, 0, 0);
    QCOMPARE(int(routes.blockWires.size()), 1);
    // Block 7 gives an indent of 8·2 + 2·2 = 20, and 2 more are taken off as for block 1, whose
    // run lies at 200 − 2 − 2 = 196.
    QCOMPARE(routes.blockWires.front().at(1), QPoint(200 - 20 - 2, 33));
    // The channel depth grows with the source's column: 28 for column 3, between the 20 and 32
    // checked above.
    QCOMPARE(routes.blockWires.front().at(2), QPoint(178, 50 + 28));
}
