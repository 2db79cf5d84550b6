#include "Timer.h"

int CTimer::elapsedMs(Clock::time_point now) const
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count());
}

bool CTimer::check(int intervalMs, Clock::time_point now, Phase phase)
{
    const int elapsed = elapsedMs(now);
    if (intervalMs <= 0 || elapsed < intervalMs)
        return false;
    // Kept, a read a little late keeps the category's phase, so categories whose intervals are
    // multiples of each other stay due in the same rounds; one a whole interval late starts
    // afresh rather than catching up.
    if (phase == Phase::Keep && elapsed < 2 * intervalMs)
        m_start += std::chrono::milliseconds(intervalMs);
    else
        m_start = now;
    return true;
}
