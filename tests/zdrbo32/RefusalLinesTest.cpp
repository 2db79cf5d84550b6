#include "zdrbo32/RefusalLines.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct FoldCase
{
    const char* name;
    QStringList lines;
    std::set<int> through; // registers between them that were written or read
    QStringList folded;
};

// Runs of one reason fold; a register that went through, another reason, a line of no single
// register or a register out of order ends a run.
TEST(RefusalLines, RunsFoldButNeverOverARegisterThatWentThrough)
{
    const QString lost = QStringLiteral("the connection was lost");
    const FoldCase cases[] = {
        {"one run",
         {"84.04: " + lost, "84.05: " + lost, "84.06: " + lost},
         {},
         {"84.04 … 84.06: " + lost}},
        {"a written register between",
         {"83.04: refused", "86.16: refused"},
         {8501, 8505},
         {"83.04: refused", "86.16: refused"}},
        {"registers the transfer did not send between",
         {"12.01: " + lost, "99.08: " + lost},
         {},
         {"12.01 … 99.08: " + lost}},
        {"another reason",
         {"84.04: refused", "84.05: " + lost},
         {},
         {"84.04: refused", "84.05: " + lost}},
        {"a summary line",
         {"84.04: x", "84.04 … 84.10: x", "84.11: x"},
         {},
         {"84.04: x", "84.04 … 84.10: x", "84.11: x"}},
        {"out of order", {"85.02: x", "85.01: x"}, {}, {"85.02: x", "85.01: x"}},
        {"a plain sentence",
         {"Not connected: nothing was written to a drive."},
         {},
         {"Not connected: nothing was written to a drive."}},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gap = [&c](int first, int last) {
            for (const int r : c.through)
                if (r > first && r < last)
                    return true;
            return false;
        };
        EXPECT_EQ(refusallines::fold(c.lines, gap), c.folded);
    }
    EXPECT_EQ(refusallines::registerOf("600.01: x"), 60001);
    EXPECT_EQ(refusallines::registerOf("84.05 refused"), 0);
}

} // namespace
