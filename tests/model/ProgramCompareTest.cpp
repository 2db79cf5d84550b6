/*
 * Checks the comparison of two parameter sets, both the text of each difference and the place it
 * is filed under. differences() builds two equal sets, changes the second and compares them, so a
 * text reads from the first set's value to the second's. Measured values and block outputs are
 * compared only when all is set, and a few registers not even then. The last test builds its sets
 * by hand, because there only one of them has a header.
 */
#include "ProgramTree.h"

#include "model/ApModel.h"
#include "model/DescriptionFile.h"
#include "model/HeaderBlock.h"
#include "model/ProgramCompare.h"

#include <functional>

namespace {

// Loaded once and then shared. It is handed out as a pointer because compareParameterSets takes
// one and also works with nullptr.
const CDescriptionFile* description()
{
    static CDescriptionFile file;
    if (!file.IsLoaded()) {
        EXPECT_TRUE(file.Load(QStringLiteral(QUILLON_DATA_DIR "/TaldorQuillon.txt")));
    }
    return &file;
}

// Both sets hold block 1 as ADD of 12.01 and 12.03, and a header.
void baseProgram(CTarget* target)
{
    // Both sets need the header group, since a set without one is compared without its header and
    // a changed header field would not show.
    headerblock::ensureGroup(target->GetRootGroup());
    // Block 1's type, 1 for ADD, and its first two inputs. Its attribute in 8408 stays 0, so both
    // inputs are pointers.
    put(target, 8404, 1);
    put(target, 8405, 1201);
    put(target, 8406, 1203);
}

// Only the second set gets the change. The texts are returned for a plain comparison; pass list to
// look at section, block, aspect and index too.
QStringList differences(const std::function<void(CTarget*)>& change, bool all,
                        QList<CProgramDifference>* list = nullptr)
{
    std::unique_ptr<CTarget> first = makeTaldorTarget();
    std::unique_ptr<CTarget> second = makeTaldorTarget();
    baseProgram(first.get());
    baseProgram(second.get());
    change(second.get());
    const QList<CProgramDifference> found =
        compareParameterSets(first->GetRootGroup(), second->GetRootGroup(), description(), all);
    // Both sets are destroyed on return, so callers may use only what the differences themselves
    // hold.
    if (list)
        *list = found;
    QStringList texts;
    for (const CProgramDifference& d : found)
        texts << d.text();
    return texts;
}

} // namespace

TEST(ProgramCompare, EachKindOfDifferenceIsNamedOnce)
{
    using Section = CProgramDifference::Section;
    using Aspect = CProgramDifference::Aspect;
    // The last four fields describe the first difference; later ones are checked by their text
    // alone. The index is the number within the aspect, such as input 2, constant 3 or data
    // storage row 12, and 0 where there is nothing to number.
    struct Case
    {
        const char* what;
        std::function<void(CTarget*)> change;
        bool all;
        QStringList texts;
        Section section;
        int block;
        Aspect aspect; // of the first difference, with its index
        int index;
    };
    // Registers hold whole numbers and the texts show them converted: 125 in 12.03 reads 12.5 %,
    // and 2 in 83.04 reads 10 ms. One change can give two differences: pointing 12.02 at 84.09
    // adds a user to block 1's output and also changes 12.02 itself.
    const Case cases[] = {
        {"block type",
         [](CTarget* t) { put(t, 8410, 2); },
         false,
         {"Block 2 type: NOTUSED → SUB"},
         Section::Program,
         2,
         Aspect::BlockType,
         0},
        {"input pointer",
         [](CTarget* t) { put(t, 8405, 1205); },
         false,
         {"Block 1 input 1: 12.01 → 12.05"},
         Section::Program,
         1,
         Aspect::BlockInput,
         1},
        {"input constant",
         [](CTarget* t) {
             // The same value as in the base program, so the only change is the constant bit
             // below. It turns 12.01 into C1201 and is reported with the input, not as an
             // attribute difference.
             put(t, 8405, 1201);
             put(t, 8408, 0x1000);
         },
         false,
         {"Block 1 input 1: 12.01 → C1201"},
         Section::Program,
         1,
         Aspect::BlockInput,
         1},
        {"input inverted",
         [](CTarget* t) { put(t, 8406, -1203); },
         false,
         {"Block 1 input 2: 12.03 → -12.03"},
         Section::Program,
         1,
         Aspect::BlockInput,
         2},
        {"input bit of a bit block",
         [](CTarget* t) {
             put(t, 8410, 8); // block 2 AND 13.01.2 → 13.01.5
             put(t, 8411, 1301);
             // The 5 is the bit that input 1 reads, which makes 1301 into 13.01.5. It is part of
             // the input's text, so no attribute line is expected.
             put(t, 8414, 0x0005);
         },
         false,
         {"Block 2 type: NOTUSED → AND", "Block 2 input 1: none → 13.01.5"},
         Section::Program,
         2,
         Aspect::BlockType,
         0},
        {"attribute bit outside the inputs",
         [](CTarget* t) { put(t, 8408, 0x8000); },
         false,
         {"Block 1 attribute: 0x0000 → 0x8000"},
         Section::Program,
         1,
         Aspect::BlockAttribute,
         0},
        {"output destination",
         [](CTarget* t) { put(t, 8601, 1201); },
         false,
         {"Block 1 output destination: none → 12.01"},
         Section::Program,
         1,
         Aspect::BlockOutputDestination,
         0},
        {"output users",
         [](CTarget* t) { put(t, 1202, 8409); },
         false,
         {"Block 1 output users: 0 → 1", "12.02 Speed reference source: 1201 → 8409"},
         Section::Program,
         1,
         Aspect::BlockOutputUsers,
         0},
        {"time level",
         [](CTarget* t) { put(t, 8304, 2); },
         false,
         {"83.04 Time level: 2 ms → 10 ms"},
         Section::Program,
         0,
         Aspect::TimeLevel,
         0},
        {"constant",
         [](CTarget* t) { put(t, 8503, -20); },
         false,
         {"85.03 Constant 3: 0 → -20"},
         Section::Constants,
         0,
         Aspect::Constant,
         3},
        {"data storage pointer",
         [](CTarget* t) { put(t, 1912, 1201); },
         false,
         {"19.12 Data storage 12: 0 → 1201"},
         Section::DataStorage,
         0,
         Aspect::DataStorageRow,
         12},
        {"header field",
         [](CTarget* t) {
             // The text holds a backslash and an n as two characters, not a line break, and the
             // difference shows them as a slash. Field indexes start at 0, so 600.02 is field 1.
             headerblock::setText(parameterOf(t, 60002), QStringLiteral("Line 7\\nPress"));
         },
         false,
         {QStringLiteral("600.02 ") + apmodel::headerFieldName(1) + ": (empty) → Line 7 / Press"},
         Section::Header,
         0,
         Aspect::HeaderField,
         1},
        {"other parameter in its unit with its decimals",
         [](CTarget* t) { put(t, 1203, 125); },
         false,
         {"12.03 Torque reference: 0.0 % → 12.5 %"},
         Section::Other,
         0,
         Aspect::Parameter,
         0},
        {"measured value only with all",
         [](CTarget* t) { put(t, 1101, 1450); },
         true,
         {"11.01 Motor speed: 0 rpm → 1450 rpm"},
         Section::Other,
         0,
         Aspect::Parameter,
         0},
        {"block output only with all",
         [](CTarget* t) { put(t, 8409, 7); },
         true,
         {"Block 1 output: 0 → 7"},
         Section::Program,
         1,
         Aspect::BlockOutput,
         0},
    };
    for (const Case& c : cases) {
        QList<CProgramDifference> list;
        EXPECT_EQ(differences(c.change, c.all, &list), c.texts) << c.what;
        // Every case expects at least one text, so an empty list has already failed above; going
        // on would call first() on it.
        if (list.isEmpty())
            continue;
        EXPECT_EQ(list.first().section, c.section) << c.what;
        EXPECT_EQ(list.first().block, c.block) << c.what;
        EXPECT_EQ(list.first().aspect, c.aspect) << c.what;
        EXPECT_EQ(list.first().index, c.index) << c.what;
    }
}

TEST(ProgramCompare, EqualSetsAndNeverComparedValuesGiveNothing)
{
    // The pass code in 83.05 and the edit command in 83.02 stay out even with all set. The last
    // two cases make the same changes as in the test above, where all is true and each gives a
    // difference.
    struct
    {
        const char* what;
        std::function<void(CTarget*)> change;
        bool all;
    } const cases[] = {
        {"equal sets", [](CTarget*) {}, true},
        {"pass code", [](CTarget* t) { put(t, 8305, 4711); }, true},
        {"edit command", [](CTarget* t) { put(t, 8302, 1); }, true},
        {"measured value without all", [](CTarget* t) { put(t, 1101, 1450); }, false},
        {"block output without all", [](CTarget* t) { put(t, 8409, 7); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(differences(c.change, c.all), QStringList()) << c.what;

    QList<CProgramDifference> list;
    differences(
        [](CTarget* t) {
            put(t, 8305, 4711);
            // A real change beside the pass code, so that the list has an entry and the loop has
            // something to look through.
            put(t, 8503, 1);
        },
        true, &list);
    // Looks for the pass code both by value and by register, so it may not slip into the text of
    // another difference either.
    for (const CProgramDifference& d : list)
        EXPECT_FALSE(d.text().contains(QStringLiteral("4711")) || d.registerText == "83.05");
}

TEST(ProgramCompare, DirectionAndSetsWithoutAHeader)
{
    // The drive keeps no header: a set without one is compared without it, and a value the
    // second set lacks shows as "-".
    std::unique_ptr<CTarget> file = makeTaldorTarget();
    // This set gets no header group, while the other one has a header with text in it.
    std::unique_ptr<CTarget> drive = makeTaldorTarget();
    headerblock::ensureGroup(file->GetRootGroup());
    headerblock::setText(parameterOf(file.get(), 60001), QStringLiteral("Line 7"));
    put(drive.get(), 8503, 5);
    const QList<CProgramDifference> list =
        compareParameterSets(file->GetRootGroup(), drive->GetRootGroup(), nullptr);
    // A single entry shows that the header was left out. ASSERT is needed because first() on an
    // empty list is not allowed.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().text(), "85.03 Constant 3: 0 → 5");
    EXPECT_EQ(list.first().registerText, "85.03");
    // Swapping the sets turns the arrow round, 5 → 0, and the header stays out when it is the
    // second set that has one.
    const QList<CProgramDifference> back =
        compareParameterSets(drive->GetRootGroup(), file->GetRootGroup(), nullptr);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().text(), "85.03 Constant 3: 5 → 0");
}
