/*
 * Checks the write rules through tables of registers and values, without a parameter tree or a
 * drive. The first test covers the order of a download and its read-back. The second hands the
 * rules a reading function of its own, which supplies the status word and counts what was asked
 * for.
 */
#include "drivelink/ProgramWriteRules.h"

#include "zdrbo32/LibraryMessages.h"

#include <gtest/gtest.h>

#include <map>

// The program's rules for writing its parameters, which the parameter library asks: what a
// download sends when, what it compares on read-back, and why a refused value was refused.
TEST(ProgramWriteRules, DownloadPassesAndReadBack)
{
    using Pass = CWriteRules::Pass;
    // The pass can depend on the value as well as the register: 8301 goes first with 2 but last
    // with 0, 1, 3 or 4.
    struct
    {
        int reg;
        quint16 value;
        Pass pass;
        bool readsBack;
    } const cases[] = {{8301, 2, Pass::First, true},   {8301, 0, Pass::Last, true},
                       {8301, 1, Pass::Last, true},    {8301, 3, Pass::Last, false},
                       {8301, 4, Pass::Last, false},   {8302, 2, Pass::Skip, true},
                       {8305, 4711, Pass::Skip, true}, {8303, 3, Pass::Normal, true},
                       {8405, 3, Pass::Normal, true},  {1901, 3, Pass::Normal, true}};
    const CProgramWriteRules rules;
    for (const auto& c : cases) {
        EXPECT_EQ(rules.downloadPass(c.reg, c.value), c.pass) << c.reg << " " << c.value;
        EXPECT_EQ(rules.readsBackAsWritten(c.reg, c.value), c.readsBack) << c.reg << " " << c.value;
    }
}

TEST(ProgramWriteRules, StateRefusalReadsTheApStatus)
{
    // The reasons are compared as English text, so the language is fixed first.
    CLibraryMessages::setGerman(false);
    struct
    {
        int reg;
        int status; // -1: 84.01 cannot be read
        const char* reason;
    } const cases[] = {{8405, 0x10, "program protected"}, {8501, 0x12, "program protected"},
                       {8405, 0x01, "program not in edit"}, {8601, 0x00, "program not in edit"},
                       {8304, 0x00, "program not in edit"}, {8405, 0x02, ""},
                       {8501, 0x01, ""},                     {8617, 0x00, ""},
                       {8405, -1, ""}};
    const CProgramWriteRules rules;
    for (const auto& c : cases) {
        std::map<int, int> asked;
        // Answers every register with the row's status and fails for -1, as an unreadable drive
        // would.
        const auto read = [&](int reg, quint16* value) {
            ++asked[reg];
            *value = quint16(c.status);
            return c.status >= 0;
        };
        EXPECT_EQ(rules.stateRefusal(c.reg, read), QString::fromUtf8(c.reason)) << c.reg;
        // Exactly one read, of 8401, is expected in each row, even where nothing is refused or the
        // read fails.
        EXPECT_EQ(asked, (std::map<int, int>{{8401, 1}})) << c.reg;
    }
}
