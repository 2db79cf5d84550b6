#pragma once

#include <chrono>

// The interval timer of one refresh category: the time of its last read. A check answers
// whether the interval has passed since then and, when it has, starts the next interval at
// that moment, so a category is read at most once per interval, measured from its last read.
// Used by one thread at a time.
class CTimer
{
public:
    using Clock = std::chrono::steady_clock;

    CTimer() : m_start(Clock::now()) {}

    void restart(Clock::time_point now = Clock::now()) { m_start = now; }
    // Whole milliseconds since the start (truncated).
    int elapsedMs(Clock::time_point now = Clock::now()) const;
    // False for an interval of 0 or less, or while fewer than intervalMs have passed; true
    // otherwise, and the start becomes now.
    bool check(int intervalMs, Clock::time_point now = Clock::now());

private:
    Clock::time_point m_start;
};
