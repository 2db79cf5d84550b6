/*
 * Checks how a user's connection request becomes the text and attribute word to store for a block
 * input, or the text alone for an output. Table-driven cases give the request, the current
 * attribute and the input number, and expect either the new values or a refusal reason. The two
 * candidate lists at the top decide which registers a parameter request may name; an advanced
 * request is not held to them.
 */
#include "model/ConnectionEdit.h"

#include <gtest/gtest.h>

using namespace connectionedit;

namespace {
// 8409 and 8415 are the outputs of blocks 1 and 2. The type register 8410 lies between them and is
// absent, which the refusal case relies on.
const QList<quint16> kInputSignals{1101, 1102, 8409, 8415};
const QList<quint16> kDestinations{2101, 2301};
} // namespace

TEST(ConnectionEdit, InputWritesAndRefusals)
{
    struct
    {
        const char* name;
        // The bit text is judged by kind: a parameter request refuses "1.5" and "x", while an
        // advanced one takes 7 from "7x" and 0 from an empty text. Both refuse 16, since bits run
        // from 0 to 15.
        Request request;
        quint16 attribute;
        int k;
        Refusal refusal;
        const char* inputText;
        // The attribute keeps what belongs to other inputs. For input 2 and bit 3, 0x3FFF loses
        // the constant flag 0x2000 and gets 3 in its second-lowest hex digit, giving 0x1F3F. A
        // constant on input 3 adds 0x4000, so 0x0321 becomes 0x4321.
        quint16 written;
    } const cases[] = {
        {"pointer, bit 3 on input 2", {Kind::Parameter, 8409, {}, "3", false}, 0x3FFF, 2,
         Refusal::None, "8409", 0x1F3F},
        {"inverted pointer keeps bit 15", {Kind::Parameter, 8415, {}, "0", true}, 0x9000, 1,
         Refusal::None, "-8415", 0x8000},
        {"bit 16 refused", {Kind::Parameter, 8409, {}, "16", false}, 0, 1, Refusal::InvalidBit, "", 0},
        {"bit text not a number", {Kind::Parameter, 8409, {}, "x", false}, 0, 1,
         Refusal::InvalidBit, "", 0},
        {"bit 1.5 refused", {Kind::Parameter, 8409, {}, "1.5", false}, 0, 1,
         Refusal::InvalidBit, "", 0},
        {"register not an input signal", {Kind::Parameter, 8410, {}, "0", false}, 0, 1,
         Refusal::NotACandidate, "", 0},
        {"constant on input 3", {Kind::Constant, 0, " -25 ", {}, false}, 0x0321, 3,
         Refusal::None, "-25", 0x4321},
        {"constant not a number", {Kind::Constant, 0, "12a", {}, false}, 0, 1,
         Refusal::InvalidValue, "", 0},
        {"advanced inverted, bit from the leading number", {Kind::Advanced, 0, "1234", "7x", true},
         0x1000, 1, Refusal::None, "-1234", 0x0007},
        {"advanced already negative and inverted", {Kind::Advanced, 0, "-1234", "", true}, 0, 2,
         Refusal::None, "1234", 0},
        {"advanced bit 16", {Kind::Advanced, 0, "1234", "16", false}, 0, 1,
         Refusal::InvalidBit, "", 0},
        {"advanced not a number", {Kind::Advanced, 0, "84.09", "", false}, 0, 1,
         Refusal::InvalidValue, "", 0},
        {"undefined clears only the constant flag", {Kind::Undefined, 0, {}, {}, false}, 0x4321, 3, Refusal::None,
         "0", 0x0321},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker values make it visible when a refused request writes to the result anyway.
        InputWrite write{QStringLiteral("untouched"), 0xABCD};
        EXPECT_EQ(inputWrite(c.request, c.attribute, c.k, kInputSignals, &write), c.refusal);
        if (c.refusal == Refusal::None) {
            EXPECT_EQ(write.inputText, QString::fromLatin1(c.inputText));
            EXPECT_EQ(write.attribute, c.written);
        } else {
            EXPECT_EQ(write.inputText, QStringLiteral("untouched")) << "nothing to write";
        }
    }
}

TEST(ConnectionEdit, OutputWritesAndRefusals)
{
    struct
    {
        Request request;
        Refusal refusal;
        const char* text;
    } const cases[] = {
        {{Kind::Parameter, 2101, {}, {}, false}, Refusal::None, "2101"},
        {{Kind::Parameter, 2301, {}, {}, true}, Refusal::None, "-2301"},
        {{Kind::Parameter, 8409, {}, {}, false}, Refusal::NotACandidate, ""},
        {{Kind::Advanced, 0, "1234", {}, true}, Refusal::None, "-1234"},
        {{Kind::Advanced, 0, "abc", {}, false}, Refusal::InvalidValue, ""},
        {{Kind::Undefined, 0, {}, {}, false}, Refusal::None, "0"},
        {{Kind::Constant, 0, "5", {}, false}, Refusal::NoConstantOutput, ""},
    };
    for (const auto& c : cases) {
        // Inversion negates the number, so 2301 becomes "-2301". Refused requests expect an empty
        // string, which means `text` is still as it was created here.
        QString text;
        EXPECT_EQ(outputWrite(c.request, kDestinations, &text), c.refusal) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}
