#include "zdrbo32/DataType.h"

#include <gtest/gtest.h>

// One table decides what every data type holds, for the parameter tree, the value check, the
// drive database and the simulated drive alike.
TEST(DataType, RangeAndSignOfEveryCode)
{
    struct
    {
        int code;
        int low;
        int high;
        bool known;
        bool isSigned;
    } const cases[] = {{DataTypeU8, 0, 255, true, false},
                       {DataTypeS16, -32768, 32767, true, true},
                       {DataTypeUnchecked, -32768, 65535, true, false},
                       {DataTypeU16, 0, 65535, true, false},
                       {0, 0, 65535, false, false},
                       {3, 0, 65535, false, false},
                       {16, 0, 65535, false, false}};
    for (const auto& c : cases) {
        const DataTypeRange range = dataTypeRange(c.code);
        EXPECT_EQ(range.low, c.low) << c.code;
        EXPECT_EQ(range.high, c.high) << c.code;
        EXPECT_EQ(range.known, c.known) << c.code;
        EXPECT_EQ(isSignedDataType(c.code), c.isSigned) << c.code;
        EXPECT_TRUE(range.contains(c.low) && range.contains(c.high)) << c.code;
        EXPECT_FALSE(range.contains(c.low - 0.5) || range.contains(c.high + 0.5)) << c.code;
    }
}
