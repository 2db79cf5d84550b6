#pragma once

#include <functional>
#include <vector>

// One range request: count registers from the first.
struct CRegisterRange
{
    int first = 0;
    int count = 0;

    int last() const { return first + count - 1; }
    bool operator==(const CRegisterRange& other) const
    {
        return first == other.first && count == other.count;
    }
};

// Turns a set of registers into the fewest range requests the drive allows.
//
// Reads: at most 125 registers a request. A gap between two wanted registers is read along
// only when the drive has every register of it (it refuses a range that holds a register it
// does not have) and when reading it costs less than a request of its own: a register costs
// two characters of the answer, a request about twenty (eight of the request, five of the
// answer's frame and two 3.5-character gaps), so gaps of up to kMaxCoveredGap registers are
// covered. Writes: at most 123 registers a request, never across a gap (a write would change
// registers nobody asked to write).
class CRangePlanner
{
public:
    static constexpr int kMaxRead = 125;
    static constexpr int kMaxWrite = 123;
    static constexpr int kMaxCoveredGap = 9;

    // registers may be unsorted and hold duplicates; exists tells whether the drive has a
    // register (used for gaps only).
    static std::vector<CRegisterRange> planReads(std::vector<int> registers,
                                                 const std::function<bool(int)>& exists);
    static std::vector<CRegisterRange> planWrites(std::vector<int> registers);

private:
    static std::vector<CRegisterRange> plan(std::vector<int> registers, int maxCount, int maxGap,
                                            const std::function<bool(int)>& exists);
};
