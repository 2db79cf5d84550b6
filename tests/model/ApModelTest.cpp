/*
 * Checks the functions of apmodel against fixed expected values: the numbering of blocks and
 * registers, the packing of three inputs into one 16-bit attribute, the register texts and the
 * splitting of header texts into lines. The tests share no state and run in any order. Most are
 * tables of literal results, so a change to the numbering or the bit layout shows up here as a
 * failed comparison.
 */
#include "model/ApModel.h"

#include <gtest/gtest.h>

using namespace apmodel;

TEST(ApModel, BlockParameterNumbersFollowTheLayout)
{
    // Block n has six consecutive numbers from 8404 + 6 * (n - 1), then 8600 + n. For block 16
    // that is 8404 + 90 = 8494 up to 8499, and 8616. Numbers outside 1 to 16 give an empty list.
    EXPECT_EQ(blockParameterNumbers(1),
              QStringList({"8404", "8405", "8406", "8407", "8408", "8409", "8601"}));
    EXPECT_EQ(blockParameterNumbers(2),
              QStringList({"8410", "8411", "8412", "8413", "8414", "8415", "8602"}));
    EXPECT_EQ(blockParameterNumbers(16),
              QStringList({"8494", "8495", "8496", "8497", "8498", "8499", "8616"}));
    EXPECT_TRUE(blockParameterNumbers(0).isEmpty());
    EXPECT_TRUE(blockParameterNumbers(17).isEmpty());
}

TEST(ApModel, OutputRegistersAndSourceBlocks)
{
    // The last of each block's six numbers, hence steps of 6. sourceBlock must lead back to the
    // block from either sign.
    const int outputs[] = {8409, 8415, 8421, 8427, 8433, 8439, 8445, 8451,
                           8457, 8463, 8469, 8475, 8481, 8487, 8493, 8499};
    for (int n = 1; n <= kBlockCount; ++n) {
        EXPECT_EQ(outputRegister(n), outputs[n - 1]);
        EXPECT_EQ(sourceBlock(outputs[n - 1]), n);
        EXPECT_EQ(sourceBlock(-outputs[n - 1]), n);
    }
    // A number inside a block's range isn't enough: 8410 belongs to block 2 but is not its output.
    // -32768 is the edge case, as its positive counterpart doesn't fit into 16 bits.
    struct
    {
        int value;
        int block;
    } const cases[] = {{-8415, 2},
                       {8410, kNoSourceBlock},
                       {0, kNoSourceBlock},
                       {8501, kNoSourceBlock},
                       {8505, kNoSourceBlock},
                       {-32768, kNoSourceBlock}};
    for (const auto& c : cases)
        EXPECT_EQ(sourceBlock(c.value), c.block) << c.value;
    EXPECT_EQ(outputRegister(0), 0);
}

TEST(ApModel, AttributeDecoding)
{
    // 0x1005: input 1 a constant with bit 5; inputs 2 and 3 not constants, bit 0.
    EXPECT_TRUE(constantFlag(0x1005, 1));
    // Bits 12, 13 and 14 are the constant flags of inputs 1, 2 and 3. The three lowest hex digits
    // are their bit numbers, input 1 rightmost, so 0x0321 reads 1, 2, 3.
    EXPECT_FALSE(constantFlag(0x1005, 2));
    EXPECT_FALSE(constantFlag(0x1005, 3));
    EXPECT_EQ(bitNumber(0x1005, 1), 5);
    EXPECT_EQ(bitNumber(0x1005, 2), 0);
    EXPECT_EQ(bitNumber(0x1005, 3), 0);
    EXPECT_EQ(bitNumber(0x0321, 1), 1);
    EXPECT_EQ(bitNumber(0x0321, 2), 2);
    EXPECT_EQ(bitNumber(0x0321, 3), 3);
    EXPECT_TRUE(constantFlag(0x4000, 3));
    EXPECT_FALSE(constantFlag(0x8000, 3)); // bit 15 is nobody's flag
    EXPECT_FALSE(constantFlag(0xFFFF, 0));
    EXPECT_FALSE(constantFlag(0xFFFF, 4));

    // An input is in use if its value isn't zero or its constant flag is set, so a constant 0
    // counts. In the last case the flag belongs to input 1 and doesn't help input 2.
    EXPECT_FALSE(inputInUse(0, 0x0000, 1));
    EXPECT_TRUE(inputInUse(0, 0x1000, 1));
    EXPECT_TRUE(inputInUse(-8409, 0x0000, 2));
    EXPECT_FALSE(inputInUse(0, 0x1000, 2));
}

TEST(ApModel, AttributeChangesKeepTheOtherInputs)
{
    // A pointer clears the input's flag and replaces its digit: for input 2, 0x3FFF loses bit 13
    // to become 0x1FFF, and digit 7 makes it 0x1F7F. Constant and disconnect change the flag
    // alone, and an input outside 1 to 3 changes nothing.
    struct
    {
        const char* what;
        quint16 result;
        quint16 expected;
    } const cases[] = {
        // Input 2 as a pointer with bit 7 on an attribute with its low 14 bits all set.
        {"pointer 2", attributeAfterPointer(0x3FFF, 2, 7), 0x1F7F},
        {"pointer 1", attributeAfterPointer(0xFFFF, 1, 2), 0xEFF2},
        {"pointer 3", attributeAfterPointer(0xFFFF, 3, 0), 0xB0FF},
        {"pointer keeps bit 15", attributeAfterPointer(0x8000, 1, 15), 0x800F},
        {"bit number is one nibble", attributeAfterPointer(0x0000, 1, 0x13), 0x0003},
        {"constant 1", attributeAfterConstant(0x0321, 1), 0x1321},
        {"constant 3", attributeAfterConstant(0x0000, 3), 0x4000},
        // Disconnecting input 3 with its constant flag and bit numbers 3, 2, 1 clears bit 14 only.
        {"disconnect 3", attributeAfterDisconnect(0x4123, 3), 0x0123},
        {"disconnect 2", attributeAfterDisconnect(0xFFFF, 2), 0xDFFF},
        {"bad input", attributeAfterConstant(0x0123, 4), 0x0123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(ApModel, RegisterTextsAndFixedRoles)
{
    EXPECT_EQ(registerText("84", "09"), "8409");
    EXPECT_EQ(displayText("600", "11"), "600.11");
    // The last two digits always follow the dot, whatever the group's length, and a sign stays in
    // front.
    EXPECT_EQ(displayTextOfRegister(8409), "84.09");
    EXPECT_EQ(displayTextOfRegister(-8409), "-84.09");
    EXPECT_EQ(displayTextOfRegister(60011), "600.11");
    EXPECT_EQ(controlRegisters(), QStringList({"8301", "8302", "8303", "8304", "8305", "8306"}));
    EXPECT_EQ(statusRegisters(), QStringList({"8401", "8402", "8403"}));
    EXPECT_EQ(constantRegisters().first(), "8501");
    EXPECT_EQ(constantRegisters().last(), "8510");
    EXPECT_EQ(dataStorageRegisters().size(), 12);
    EXPECT_EQ(dataStorageRegisters().last(), "1912");
    const QStringList header = headerRegisters();
    ASSERT_EQ(header.size(), 11);
    EXPECT_EQ(header.last(), "60011"); // five digits for group 600
    EXPECT_EQ(headerFieldName(10), "Doc. No");
    EXPECT_EQ(headerFieldLines(7), 4);
}

TEST(ApModel, HeaderLines)
{
    // The line mark is a backslash followed by the letter n, two characters. Lines count from 1,
    // and one past the end is empty. Tabs and semicolons are dropped, and a single space stands
    // for an empty text.
    struct
    {
        QString text;
        int line;
        QString expected;
    } const cases[] = {
        {" ", 1, ""},
        {"Motor 3 brake", 1, "Motor 3 brake"},
        {"Motor 3 brake", 2, ""},
        {"first\\nsecond\\nthird", 2, "second"},
        {"first\\nsecond\\nthird", 3, "third"},
        {"first\\nsecond", 3, ""},
        {"a\tb;c\\nd", 1, "abc"},
        {"\\n\\n", 2, ""},
        {"line with \n inside", 1, "line with \n inside"}, // a line feed is not the line mark
    };
    for (const auto& c : cases)
        EXPECT_EQ(headerLine(c.text, c.line), c.expected) << c.text.toStdString() << c.line;
    // The second argument is a minimum: short texts are filled up with empty lines, longer ones
    // are not cut.
    EXPECT_EQ(headerLines(" ", 2), QStringList({"", ""}));
    EXPECT_EQ(headerLines(" "), QStringList());
    EXPECT_EQ(headerLines("a\\nb\\nc", 2), QStringList({"a", "b", "c"}));
}
