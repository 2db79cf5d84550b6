/*
 * Measures a repeating interval against a stored start time that moves only when the interval has
 * passed.
 */
#include "Timer.h"

int CTimer::elapsedMs(Clock::time_point now) const
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count());
}

bool CTimer::check(int intervalMs, Clock::time_point now)
{
    if (intervalMs <= 0 || elapsedMs(now) < intervalMs)
        return false;
    // Lateness is not made up: a 100 ms interval first checked at 250 ms is next due at 350 ms.
    m_start = now;
    return true;
}
