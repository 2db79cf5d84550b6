#include "resources/DialogUnits.h"

#include <gtest/gtest.h>

TEST(DialogUnits, MapsLengthsWithHalvesRoundedAwayFromZero)
{
    const struct
    {
        int dlu;
        int x;
        int y;
    } cases[] = {
        {0, 0, 0},       {1, 2, 2},         {2, 3, 3},    {3, 5, 5},    {4, 6, 7},
        {5, 8, 8},       {8, 12, 13},       {10, 15, 16}, {54, 81, 88}, {99, 149, 161},
        {421, 632, 684}, {682, 1023, 1108}, {-1, -2, -2}, {-3, -5, -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogUnits::toPixelsX(c.dlu), c.x) << c.dlu;
        EXPECT_EQ(DialogUnits::toPixelsY(c.dlu), c.y) << c.dlu;
    }
}

TEST(DialogUnits, MapsSizesAndRectangles)
{
    EXPECT_EQ(DialogUnits::toPixels(QSize(682, 421)), QSize(1023, 684));
    EXPECT_EQ(DialogUnits::toPixels(QSize(99, 10)), QSize(149, 16));
    EXPECT_EQ(DialogUnits::toPixels(QSize(523, 51)), QSize(785, 83));

    // Edges are mapped one by one: the header panel at 152, 363 keeps its 785 x 83 pixels,
    // and two rows that overlap by one unit overlap by the mapped unit.
    EXPECT_EQ(DialogUnits::toPixels(QRect(152, 363, 523, 51)), QRect(228, 590, 785, 83));
    const QRect row1 = DialogUnits::toPixels(QRect(0, 0, 99, 10));
    const QRect row2 = DialogUnits::toPixels(QRect(0, 9, 99, 10));
    EXPECT_EQ(row1.bottom() + 1, 16);
    EXPECT_EQ(row2.top(), 15);
    // A one-unit line at an odd position may come out one pixel thin; it never vanishes.
    EXPECT_EQ(DialogUnits::toPixels(QRect(4, 49, 21, 1)), QRect(6, 80, 32, 1));
    EXPECT_EQ(DialogUnits::toPixels(QRect(4, 26, 21, 1)), QRect(6, 42, 32, 2));
}
