/*
 * Typed text goes through checkValueText and comes back as a verdict, a number, a word to store
 * and, on refusal, a reason. A table of texts runs against parameters with a range, with a value
 * list and with nothing but a data type, which the fixture builds anew for each test. The second
 * half needs no fixture: it lets a parameter show a stored word as text, feeds that text back and
 * expects the same word. The drive tree is built from files in QUILLON_DATA_DIR, so the table
 * depends on the ranges and lists defined there.
 */
#include "drivelink/ValueCheck.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parameters of a real Taldor tree, plus a free group holding parameters without a range
// for each data type code.
class ValueCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The builder is local, so the finished tree has to be moved into m_target before SetUp
        // returns. If Construct fails, the assertion ends SetUp and the test body does not run, so
        // drive() never meets a null target.
        CDriveBuilder builder(2, 400, QUILLON_DATA_DIR, "DC400 Taldor TD400");
        CTargetDirector director(&builder);
        ASSERT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
        m_target = builder.GetTarget();
        m_free = std::make_unique<CParameterGroup>(nullptr, "Test", "77");
        // Types 1, 2, 4 and 8 are known to the check, 3 is there to be refused. The index equals
        // the type, so type 8 gets register 7708, which is how unranged() finds it.
        for (int type : {1, 2, 4, 8, 3}) {
            CParameterSpec spec;
            spec.group = 77;
            spec.index = type;
            spec.name = QString("Type %1").arg(type);
            spec.dataType = type;
            auto* p = new CParameter(m_free.get(), spec, false);
            m_free->AddChild(p);
        }
    }
    const CParameter* drive(int reg)
    {
        return CParameterGroup::FindChildByRegister(m_target->GetRootGroup(),
                                                    QString::number(reg));
    }
    const CParameter* unranged(int dataType)
    {
        return CParameterGroup::FindChildByRegister(m_free.get(),
                                                    QString::number(7700 + dataType));
    }
    std::unique_ptr<CTarget> m_target;
    std::unique_ptr<CParameterGroup> m_free;
};

} // namespace

TEST_F(ValueCheckTest, VerdictsOfTypedValues)
{
    using V = ValueVerdict;
    struct
    {
        const CParameter* parameter;
        const char* text;
        V verdict;
        // The raw value where the text scales to a whole one, so 12.5 with one decimal gives 125.
        // A refused value is scaled too: 300.1 gives 3001. Only when no whole raw value results
        // does the typed number stay, as with 12.55, and text that is no number gives 0.
        double value;
    } const cases[] = {
        // 85.01: S16 with the range -32768 … 32767 and no decimals: 1.5 is no value of it.
        {drive(8501), "1,5", V::OutOfRange, 1.5},
        {drive(8501), "2.0", V::Accepted, 2},
        {drive(8501), "-8409", V::Accepted, -8409},
        {drive(8501), " 12 ", V::Accepted, 12},
        {drive(8501), "32768", V::OutOfRange, 32768},
        {drive(8501), "abc", V::NotANumber, 0},
        {drive(8501), "12abc", V::NotANumber, 0},
        {drive(8501), "", V::NotANumber, 0},
        // 12.03: -3000 … 3000 raw, one decimal: typed in per cent.
        {drive(1203), "12.5", V::Accepted, 125},
        {drive(1203), "-300,0", V::Accepted, -3000},
        {drive(1203), "300.1", V::OutOfRange, 3001},
        {drive(1203), "12.55", V::OutOfRange, 12.55},
        {drive(1203), "400", V::OutOfRange, 4000},
        // 83.06: breakpoint 0 … 16.
        {drive(8306), "16", V::Accepted, 16},
        {drive(8306), "17", V::OutOfRange, 17},
        // 83.04: the time levels' value list, by name or by an entry's number.
        {drive(8304), "10 ms", V::Accepted, 2},
        {drive(8304), "250 MS", V::Accepted, 4},
        {drive(8304), "3", V::Accepted, 3},
        {drive(8304), "7", V::UnknownName, 7},
        {drive(8304), "fast", V::UnknownName, 0},
        // No range: the data type decides.
        {unranged(1), "255", V::Accepted, 255},
        {unranged(1), "256", V::InvalidU8, 256},
        {unranged(1), "-1", V::InvalidU8, -1},
        {unranged(2), "-32768", V::Accepted, -32768},
        {unranged(2), "32768", V::InvalidS16, 32768},
        {unranged(8), "65535", V::Accepted, 65535},
        {unranged(8), "65536", V::InvalidU16, 65536},
        {unranged(4), "-32768", V::Accepted, -32768},
        {unranged(4), "65535", V::Accepted, 65535},
        {unranged(4), "70000", V::NotAWord, 70000},
        {unranged(3), "1", V::UnknownDataType, 1},
        {nullptr, "1", V::NoParameter, 0},
    };
    for (const auto& c : cases) {
        const CValueCheck check = checkValueText(c.parameter, c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.value, c.value) << c.text;
        // Acceptance and an empty reason must go together, so a caller can rely on either. The
        // parameter's number is looked for in the reason only where there is a parameter to ask.
        EXPECT_EQ(check.accepted(), check.reason.isEmpty()) << c.text;
        if (c.parameter && !check.accepted()) {
            EXPECT_TRUE(check.reason.contains(c.parameter->GetNumberText()))
                << check.reason.toStdString();
        }
    }
    EXPECT_EQ(checkValueText(drive(8501), "1,5").normalizedText, "1.5");
    EXPECT_EQ(checkValueText(drive(1203), "12,5").word, 125);
    EXPECT_EQ(checkValueText(drive(8501), "-8409").word, -8409);
    EXPECT_EQ(checkValueText(drive(8304), "250 ms").word, 4);
    // The range in the parameter's unit, and why 12.55 is not in it.
    EXPECT_EQ(checkValueText(drive(1203), "12.55").reason,
              "12.55 is outside the range -300.0 … 300.0 of parameter 12.03, which takes 1 "
              "decimal");
    EXPECT_TRUE(checkValueText(drive(8304), "fast").reason.contains("10 ms"));
}

// What a parameter shows is what typing it back stores, for every data type and number of
// decimals; a parameter that takes values and names takes both.
TEST(ValueCheck, AShownValueTypesBackToItsWord)
{
    // The words sit where signs and decimals could get lost: 57127 has the same 16 bits as -8409
    // but is shown unsigned for type 8, and -5 with two decimals is -0.05, whose whole part is
    // zero.
    struct
    {
        int dataType;
        int decimals;
        int word;
    } const cases[] = {{2, 0, -8409}, {8, 0, 57127}, {2, 1, 1500},
                       {2, 2, -5},    {8, 2, 0},     {4, 0, 65535}};
    for (const auto& c : cases) {
        CParameterSpec spec;
        spec.group = 12;
        spec.index = 1;
        spec.dataType = c.dataType;
        spec.decimals = c.decimals;
        CParameter p(nullptr, spec, true);
        ASSERT_TRUE(p.SetValue(c.word, false));
        const CValueCheck check = checkValueText(&p, p.GetStringValue());
        ASSERT_TRUE(check.accepted()) << check.reason.toStdString();
        // Both sides are cut to 16 bits, because only the bit pattern counts: 65535 and -1 are the
        // same word.
        EXPECT_EQ(quint16(check.word), quint16(c.word)) << p.GetStringValue().toStdString();
    }

    CParameterSpec mixed;
    mixed.group = 12;
    mixed.index = 2;
    mixed.dataType = 2;
    mixed.minimum = -1;
    mixed.maximum = 100;
    mixed.valueList = {{-1, "Automatic"}};
    mixed.mixedList = true;
    const CParameter m(nullptr, mixed, true);
    // The text decides which way a mixed parameter is read: 101 is a number and fails on the
    // range, while Manual is looked up as a name and fails there. The name matches in any case and
    // yields its entry's number, -1.
    EXPECT_EQ(checkValueText(&m, "42").word, 42);
    EXPECT_EQ(checkValueText(&m, "automatic").word, -1);
    EXPECT_EQ(checkValueText(&m, "101").verdict, ValueVerdict::OutOfRange);
    EXPECT_EQ(checkValueText(&m, "Manual").verdict, ValueVerdict::UnknownName);
}
