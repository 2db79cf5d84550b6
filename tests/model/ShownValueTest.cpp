/*
 * Checks both directions between a raw integer and its decimal text, each from its own table. The
 * number of decimals places the point: raw 125 with one decimal reads 12.5.
 */
#include "model/ShownValue.h"

#include <gtest/gtest.h>

TEST(ShownValue, TextsAndTypedValuesInTheParametersUnit)
{
    struct
    {
        int raw;
        int decimals;
        const char* text;
    } const shown[] = {{125, 1, "12.5"}, {-5, 1, "-0.5"}, {0, 1, "0.0"},   {-3000, 1, "-300.0"},
                       {7, 2, "0.07"},   {8409, 0, "8409"}, {-8409, 0, "-8409"}};
    for (const auto& c : shown)
        EXPECT_EQ(shownvalue::text(c.raw, c.decimals), QString::fromLatin1(c.text)) << c.text;

    // Comma and point are taken alike and blanks at the ends are ignored. 12.50 passes at one
    // decimal because the surplus digit is zero, while 12.55 would lose a digit.
    struct
    {
        const char* text;
        int decimals;
        bool taken;
        qint64 raw;
    } const typed[] = {
        {"12.5", 1, true, 125},   {"12,5", 1, true, 125},    {" -0.5 ", 1, true, -5},
        {"12", 1, true, 120},     {"12.50", 1, true, 125},   {".5", 1, true, 5},
        {"12.", 0, true, 12},     {"12.55", 1, false, 0},    {"1.5", 0, false, 0},
        {"1,5", 0, false, 0},     {"abc", 1, false, 0},      {"", 0, false, 0},
        {"-", 0, false, 0},       {"1e3", 0, false, 0},      {"99999999999999", 0, false, 0},
        {"+8409", 0, true, 8409},
    };
    for (const auto& c : typed) {
        // The -1 is a marker: a refused text must leave the output as it was.
        qint64 raw = -1;
        EXPECT_EQ(shownvalue::raw(QString::fromLatin1(c.text), c.decimals, &raw), c.taken)
            << c.text;
        EXPECT_EQ(raw, c.taken ? c.raw : -1) << c.text;
    }
}
