/*
 * Tests a trend from its storage to its export: the ring buffer that holds time and value pairs,
 * the signal that turns a raw register word into a value, and the CSV lines built from a list of
 * signals. The three parts are tested apart and share no state. A gap in the record is followed
 * through the buffer and the CSV row, where it must stay distinct from a real value.
 */
#include "model/TrendBuffer.h"
#include "model/TrendCsv.h"
#include "model/TrendSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN stands for a gap, since no measured value can be confused with it. It compares unequal even
// to itself, so tests must not look for it with ==.
const double kGap = std::numeric_limits<double>::quiet_NaN();

// Copies the times from oldest to newest; index 0 is the oldest sample, wherever it lies in the
// ring.
std::vector<double> times(const CTrendBuffer& buffer)
{
    std::vector<double> list;
    for (std::size_t i = 0; i < buffer.size(); ++i)
        list.push_back(buffer.at(i).time);
    return list;
}

TEST(TrendBufferTest, KeepsTheNewestSamplesInItsCapacityAndFindsTheSampleAtATime)
{
    CTrendBuffer buffer(4);
    EXPECT_TRUE(buffer.isEmpty());
    std::size_t index = 99;
    EXPECT_FALSE(buffer.indexAt(1.0, &index));
    for (int i = 0; i < 3; ++i)
        buffer.append(i, i * 10);
    EXPECT_EQ(times(buffer), (std::vector<double>{0, 1, 2}));
    // Full: each new sample replaces the oldest, the capacity never grows.
    for (int i = 3; i < 11; ++i)
        buffer.append(i, i * 10);
    // Samples 0 to 10 went through four places, so times 7 to 10 are left and the last value is 10
    // * 10.
    EXPECT_EQ(buffer.size(), 4u);
    EXPECT_EQ(buffer.capacity(), 4u);
    EXPECT_EQ(times(buffer), (std::vector<double>{7, 8, 9, 10}));
    EXPECT_EQ(buffer.last().value, 100);

    // A gap takes a place like a sample: it pushes out time 7 and leaves 8 to 11. That is why 7.5
    // finds nothing below.
    buffer.appendGap(11);
    EXPECT_TRUE(buffer.last().isGap());
    EXPECT_FALSE(buffer.at(0).isGap());

    // The last sample at or before the time, across the ring's wrap.
    const struct
    {
        double time;
        bool found;
        double sampleTime;
    } cases[] = {{7.5, false, 0}, {8, true, 8}, {9.99, true, 9}, {11, true, 11}, {500, true, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(buffer.indexAt(c.time, &index), c.found) << c.time;
        if (c.found) {
            EXPECT_EQ(buffer.at(index).time, c.sampleTime) << c.time;
        }
    }
    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.capacity(), 4u);
}

TEST(TrendSignalTest, ParsesRegistersAndBits)
{
    // A register is group * 100 + number, so 84.09 and 8409 are the same and 2.1 gives 201. Number
    // 0 is refused, bits run from 0 to 15, and bit -1 means the whole word.
    const struct
    {
        const char* text;
        bool ok;
        int reg;
        int bit;
    } cases[] = {
        {"84.09", true, 8409, -1}, {"8409", true, 8409, -1}, {"11.01", true, 1101, -1},
        {"13.01.2", true, 1301, 2}, {"13.01.15", true, 1301, 15}, {" 2.1 ", true, 201, -1},
        {"13.01.16", false, 0, 0},  {"84.00", false, 0, 0},     {"8400", false, 0, 0},
        {"84", false, 0, 0},        {"abc", false, 0, 0},       {"", false, 0, 0},
        {"84.09.", false, 0, 0},    {"-84.09", false, 0, 0},
    };
    for (const auto& c : cases) {
        int reg = 0;
        int bit = 0;
        EXPECT_EQ(CTrendSignal::parse(QString::fromUtf8(c.text), &reg, &bit), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(reg, c.reg) << c.text;
            EXPECT_EQ(bit, c.bit) << c.text;
        }
    }
}

TEST(TrendSignalTest, ValuesAreScaledSignedOrOneBit)
{
    // The third field makes the word signed: 0xFFFF is -1 here, but 65535 in the unsigned signal
    // below, shown as 6553.5 with its one decimal.
    CTrendSignal speed{1101, -1, true, "Motor speed", "rpm", 0};
    EXPECT_EQ(speed.valueOf(0xFFFF), -1);
    EXPECT_EQ(speed.valueOf(1500), 1500);
    CTrendSignal current{1103, -1, false, "Armature current", "%", 1};
    EXPECT_DOUBLE_EQ(current.valueOf(1234), 123.4);
    EXPECT_DOUBLE_EQ(current.valueOf(0xFFFF), 6553.5); // unsigned
    // With a bit given, the value is that bit alone: 0b1011 has bits 0, 1 and 3 set but not bit 2,
    // so it yields 0.
    CTrendSignal input{1301, 2, false, "Digital inputs", "", 0};
    EXPECT_EQ(input.valueOf(0b0100), 1);
    EXPECT_EQ(input.valueOf(0b1011), 0);
    EXPECT_EQ(input.registerText(), "13.01.2");
    EXPECT_EQ(current.registerText(), "11.03");
}

TEST(TrendCsvTest, HeadsColumnsWithRegisterNameAndUnitAndWritesValuesWithTheirDecimals)
{
    const std::vector<CTrendSignal> list = {
        {1101, -1, true, "Motor speed", "rpm", 0},
        {1103, -1, false, "Armature current", "%", 1},
        {1301, 2, false, "Digital inputs", "", 0},
        {8409, -1, false, "Block 1, \"output\"", "", 2},
    };
    // The last name holds a comma and quotes, so its field is quoted and each inner quote doubled;
    // otherwise the comma would start a new column.
    EXPECT_EQ(trendcsv::headerLine(list).toStdString(),
              "time (s),11.01 Motor speed (rpm),11.03 Armature current (%),13.01.2 Digital "
              "inputs,\"84.09 Block 1, \"\"output\"\"\"");
    EXPECT_EQ(trendcsv::rowLine(list, 0.02, {-1500, 12.34, 1, 3}).toStdString(),
              "0.020,-1500,12.3,1,3.00");
    // A gap is an empty field, never the value before it; a missing value too.
    EXPECT_EQ(trendcsv::rowLine(list, 61.5, {kGap, 0.05, kGap}).toStdString(),
              "61.500,,0.1,,");
}

} // namespace
