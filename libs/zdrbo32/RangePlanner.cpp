/*
 * Sorts the wanted registers, drops duplicates and grows one open range at a time from left to
 * right; a register that cannot join starts the next range. Reads and writes share this pass and
 * differ only in the limits they hand to it.
 */
#include "RangePlanner.h"

#include <algorithm>

std::vector<CRegisterRange> CRangePlanner::planReads(std::vector<int> registers,
                                                     const std::function<bool(int)>& exists)
{
    return plan(std::move(registers), kMaxRead, kMaxCoveredGap, exists);
}

std::vector<CRegisterRange> CRangePlanner::planWrites(std::vector<int> registers)
{
    return plan(std::move(registers), kMaxWrite, 0, nullptr);
}

std::vector<CRegisterRange> CRangePlanner::plan(std::vector<int> registers, int maxCount,
                                                int maxGap, const std::function<bool(int)>& exists)
{
    std::sort(registers.begin(), registers.end());
    registers.erase(std::unique(registers.begin(), registers.end()), registers.end());
    std::vector<CRegisterRange> ranges;
    for (const int r : registers) {
        if (!ranges.empty()) {
            CRegisterRange& open = ranges.back();
            const int gap = r - open.last() - 1;
            bool join = gap == 0;
            if (!join && gap <= maxGap && exists) {
                join = true;
                for (int g = open.last() + 1; g < r && join; ++g)
                    join = exists(g);
            }
            // Covered gap registers count towards the limit too: with 125, a range open from 1
            // still takes 125 (125 - 1 + 1), while 126 starts a new one.
            if (join && r - open.first + 1 <= maxCount) {
                open.count = r - open.first + 1;
                continue;
            }
        }
        ranges.push_back({r, 1});
    }
    return ranges;
}
