#pragma once

#include <chrono>

// The interval timer of one refresh category: the start of its current interval. A check
// answers whether the interval has passed and, when it has, starts the next interval: at the
// check itself (the next read a whole interval after this one), or, keeping the phase, where
// this interval ended, so the category keeps its period however late the check came (from the
// check itself when it came a whole interval late or more: no burst of reads to catch up). Used
// by one thread at a time.
class CTimer
{
public:
    using Clock = std::chrono::steady_clock;

    CTimer() : m_start(Clock::now()) {}

    void restart(Clock::time_point now = Clock::now()) { m_start = now; }
    // Whole milliseconds since the start (truncated).
    int elapsedMs(Clock::time_point now = Clock::now()) const;
    enum class Phase
    {
        FromCheck,
        Keep
    };
    // False for an interval of 0 or less, or while fewer than intervalMs have passed; true
    // otherwise, and the next interval starts now, or with Keep intervalMs after this one's
    // start (now when at least 2 × intervalMs have passed).
    bool check(int intervalMs, Clock::time_point now = Clock::now(),
               Phase phase = Phase::FromCheck);

private:
    Clock::time_point m_start;
};
