/*
 * Checks how a CParameter takes a number, keeps it as a 16-bit word and turns it back into text.
 * Most parameters are built from a CParameterSpec with no parent group, so SetValue, called with
 * false as its second argument, works on the local value alone. Two tests add a group to check
 * register numbers, lists and the header field.
 */
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"

#include <gtest/gtest.h>

namespace {

// The group is fixed at 12; a test that needs another one, or a value list, changes the returned
// spec before it builds the parameter.
CParameterSpec spec(int index, int dataType, double min, double max, int decimals = 0)
{
    CParameterSpec s;
    s.group = 12;
    s.index = index;
    s.name = "P";
    s.dataType = dataType;
    s.minimum = min;
    s.maximum = max;
    s.decimals = decimals;
    return s;
}

QVector<CValueListEntry> timeLevels()
{
    return {{0, "Off"}, {1, "2 ms"}, {2, "10 ms"}, {3, "50 ms"}, {4, "250 ms"}};
}

} // namespace

TEST(Parameter, SetValueChecksTheRangeAndKeepsTheOldValue)
{
    struct Case
    {
        int dataType;
        double min;
        double max;
        int value;
        bool ok;
        quint16 word;
    };
    // Negative values wrap into the word: 65536 - 8409 = 57127. With 0 for both limits the data
    // type alone decides: type 1 takes 255 but not 256, type 8 takes 65535 but neither 65536 nor
    // -32769.
    const Case cases[] = {
        {2, -32768, 32767, -8409, true, 57127}, // a negative pointer is the two's complement
        {2, -32768, 32767, 32767, true, 32767},
        {2, -32768, 32767, 32768, true, 32768}, // the word of -32768
        {2, 0, 0, -1, true, 65535},             // no range: the S16 word
        {8, 0, 0, 65535, true, 65535},
        {8, 0, 0, 65536, false, 0},
        {8, 0, 0, -32769, false, 0},
        {1, 0, 0, 255, true, 255},
        {1, 0, 0, 256, false, 0},
        {4, 0, 0, 65535, true, 65535}, // unchecked, but still a 16-bit word
        {4, 0, 0, 70000, false, 0},
        {8, 1, 17, 17, true, 17},
        {8, 1, 17, 0, false, 0},
        {8, 1, 17, 18, false, 0},
    };
    for (const Case& c : cases) {
        CParameter p(nullptr, spec(1, c.dataType, c.min, c.max), true);
        // A known start value of 0 makes the refused rows meaningful: their expected word 0 is the
        // old value, still in place.
        p.setDriveValue(0);
        EXPECT_EQ(p.SetValue(c.value, false), c.ok) << c.value << " type " << c.dataType;
        EXPECT_EQ(p.GetValue(), c.word) << c.value;
        EXPECT_EQ(p.GetLastError(0).isEmpty(), c.ok) << p.GetLastError(0).toStdString();
    }
}

TEST(Parameter, StringValues)
{
    struct Case
    {
        int dataType;
        int decimals;
        int value;
        const char* text;
    };
    // Decimals only place the point: 1500 with one decimal reads 150.0, and -5 with two keeps its
    // sign in front of a zero whole part. The data type decides the sign, so the word 57127 reads
    // as -8409 under type 2 and as 57127 under type 8.
    const Case cases[] = {
        {2, 0, -8409, "-8409"}, {8, 0, 57127, "57127"}, {2, 1, 1500, "150.0"},
        {2, 2, -5, "-0.05"},    {8, 2, 0, "0.00"},      {4, 0, 65535, "65535"},
    };
    for (const Case& c : cases) {
        CParameter p(nullptr, spec(1, c.dataType, 0, 0, c.decimals), true);
        ASSERT_TRUE(p.SetValue(c.value, false));
        EXPECT_EQ(p.GetStringValue(), QString::fromUtf8(c.text));
    }
}

TEST(Parameter, ValueLists)
{
    CParameterSpec s = spec(4, 8, 0, 4);
    s.group = 83;
    s.valueList = timeLevels();
    CParameterGroup group(nullptr, "AP control", "83");
    auto* p = new CParameter(&group, s, true);
    group.AddChild(p);
    // Group and index form the register: 83 * 100 + 4 = 8304.
    EXPECT_EQ(p->GetRegister(), 8304);
    EXPECT_EQ(p->GetNumberText(), "83.04");
    EXPECT_TRUE(p->IsValueList());
    EXPECT_FALSE(p->IsValueListAndValueParameter());

    EXPECT_TRUE(p->SetValue(3, false));
    EXPECT_EQ(p->GetStringValue(), "50 ms");
    EXPECT_TRUE(p->SetValue(1, false));
    EXPECT_EQ(p->GetStringValue(), "2 ms");

    // The list handed out is the caller's: changing it changes nothing until SetValueList.
    QVector<CValueListEntry> list = p->GetValueList();
    list.clear();
    EXPECT_EQ(p->GetValueList().size(), 5);
    // The value is still 1 from the last SetValue, so the new label shows at once, without setting
    // the value again.
    p->SetValueList({{1, "Two"}});
    EXPECT_EQ(p->GetStringValue(), "Two");
    EXPECT_TRUE(p->SetValue(0, false));
    EXPECT_EQ(p->GetStringValue(), "0"); // no entry: the number
    p->SetValueList({});
    EXPECT_FALSE(p->IsValueList());

    // -1 is both the lower limit and the key of the only entry. It is stored as 65535, and that
    // word must still find the entry keyed -1, while 42 has no entry and shows as a number.
    CParameterSpec mixed = spec(1, 2, -1, 100);
    mixed.valueList = {{-1, "Automatic"}};
    mixed.mixedList = true;
    CParameter m(nullptr, mixed, true);
    EXPECT_TRUE(m.IsValueListAndValueParameter());
    EXPECT_TRUE(m.SetValue(42, false));
    EXPECT_EQ(m.GetStringValue(), "42");
    EXPECT_TRUE(m.SetValue(-1, false));
    EXPECT_EQ(m.GetValue(), 65535);
    EXPECT_EQ(m.GetStringValue(), "Automatic");
}

TEST(Parameter, HeaderField)
{
    CParameterGroup group(nullptr, "Header block", "600");
    // This constructor takes the full register, 60011, which splits into 600 and 11 for the number
    // text.
    auto* p = new CParameter(&group, "11", "Doc. No", 60011, 3, 1.0, 1.0, 1, "", 8, {{1, " "}},
                             CParameter::ValueListOnly);
    group.AddChild(p);
    ASSERT_TRUE(p->SetValue(1, false));
    EXPECT_EQ(p->GetRegister(), 60011);
    EXPECT_EQ(p->GetNumberText(), "600.11");
    EXPECT_EQ(p->GetType(), 3);
    EXPECT_EQ(p->GetDataType(), 8);
    EXPECT_EQ(p->GetScaling(), 1);
    EXPECT_FALSE(p->IsDriveParameter());
    EXPECT_FALSE(p->IsReadOnly());
    EXPECT_EQ(p->GetStringValue(), " ");
    // The doubled backslash puts a backslash and the letter n into the label, not a line break,
    // and the text must come back with both characters.
    p->SetValueList({{1, "line 1\\nline 2"}});
    EXPECT_EQ(p->GetStringValue(), "line 1\\nline 2");
    EXPECT_EQ(CParameterGroup::FindChildByRegister(&group, "60011"), p);
}

TEST(Parameter, SecretNeverShown)
{
    CParameterSpec s = spec(5, 8, 0, 65535);
    s.secret = true;
    CParameter p(nullptr, s, true);
    ASSERT_TRUE(p.SetValue(4711, false));
    EXPECT_EQ(p.GetValue(), 4711);
    EXPECT_EQ(p.GetStringValue(), "****");
    // 123456 lies above the limit of 65535. The error for it must not repeat the number, or the
    // refusal would reveal what was typed.
    EXPECT_FALSE(p.SetValue(123456, false));
    EXPECT_FALSE(p.GetLastError().contains("123456"));
}
