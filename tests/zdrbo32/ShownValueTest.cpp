/*
 * Checks both directions between a raw integer and its decimal text, where the number of decimals
 * sets the scale. Tables drive the two functions, and reading also has to tell text that is no
 * number from a number that does not fit.
 */
#include "zdrbo32/ShownValue.h"

#include <gtest/gtest.h>

TEST(ShownValue, TextsAndTypedValuesInTheParametersUnit)
{
    struct
    {
        int raw;
        int decimals;
        const char* text;
    } const shown[] = {{125, 1, "12.5"},     {-5, 1, "-0.5"}, {0, 1, "0.0"},
                       {-3000, 1, "-300.0"}, {7, 2, "0.07"},  {8409, 0, "8409"},
                       {-8409, 0, "-8409"}};
    for (const auto& c : shown)
        EXPECT_EQ(shownvalue::text(c.raw, c.decimals), QString::fromLatin1(c.text)) << c.text;

    // A number, no number, or a number the parameter cannot take as it is.
    using R = shownvalue::Reading;
    // 12.55 with one decimal would need the raw value 125.5 and is not taken, while 12.50 loses
    // only a zero and gives 125.
    struct
    {
        const char* text;
        int decimals;
        R reading;
        qint64 raw;
    } const typed[] = {
        {"12.5", 1, R::Number, 125},   {"12,5", 1, R::Number, 125},
        {" -0.5 ", 1, R::Number, -5},  {"12", 1, R::Number, 120},
        {"12.50", 1, R::Number, 125},  {".5", 1, R::Number, 5},
        {"12.", 0, R::Number, 12},     {"12.55", 1, R::NotTaken, 0},
        {"1.5", 0, R::NotTaken, 0},    {"1,5", 0, R::NotTaken, 0},
        {"abc", 1, R::NotANumber, 0},  {"", 0, R::NotANumber, 0},
        {"-", 0, R::NotANumber, 0},    {"1e3", 0, R::NotANumber, 0},
        {".", 0, R::NotANumber, 0},    {"99999999999999", 0, R::NotTaken, 0},
        {"+8409", 0, R::Number, 8409},
    };
    for (const auto& c : typed) {
        // The preset -1 must survive unless the reading is a Number, so a caller's value is not
        // overwritten by failed input.
        qint64 raw = -1;
        EXPECT_EQ(shownvalue::read(QString::fromLatin1(c.text), c.decimals, &raw), c.reading)
            << c.text;
        EXPECT_EQ(raw, c.reading == R::Number ? c.raw : -1) << c.text;
    }
}
