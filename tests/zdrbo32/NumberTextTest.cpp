/*
 * Checks which texts count as decimal numbers and how a value is turned into text with a fixed
 * number of decimals.
 */
#include "zdrbo32/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, IsNumber)
{
    struct Case
    {
        const char* text;
        bool number;
    };
    // Point and comma both separate decimals, and digits on one side are enough.
    const Case cases[] = {
        {"0", true},    {"-8409", true}, {"+12", true},  {" 42 ", true},
        {"1.5", true},  {"1,5", true},   {".5", true},   {"5.", true},
        {"", false},    {"-", false},    {".", false},   {"1.2.3", false},
        {"12a", false}, {"0x10", false}, {"1e3", false}, {"1 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(NumberText, Dtoa)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // Halves round away from zero, and -0.001 loses its sign once it rounds to zero. Decimals are
    // limited to 0 to 9: -1 acts as 0, 12 as 9.
    const Case cases[] = {
        {0, 2, "0.00"},        {1.005, 0, "1"},       {2.5, 0, "3"},       {-2.5, 0, "-3"},
        {150.04, 1, "150.0"},  {150.06, 1, "150.1"},  {-0.001, 2, "0.00"}, {32767, 2, "32767.00"},
        {-32768, 0, "-32768"}, {1.23456, 3, "1.235"}, {7, -1, "7"},        {1, 12, "1.000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtoa(c.value, c.decimals), QString::fromUtf8(c.text))
            << c.value << " " << c.decimals;
}
