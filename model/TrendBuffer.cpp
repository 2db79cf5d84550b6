/*
 * Holds samples in a vector of fixed size used as a ring: m_first is the slot of the oldest,
 * m_size the number held, and at() turns a position into a slot.
 */
#include "TrendBuffer.h"

#include <algorithm>
#include <limits>

// A capacity of 0 would make the slot calculations divide by zero.
CTrendBuffer::CTrendBuffer(std::size_t capacity) : m_samples(std::max<std::size_t>(capacity, 1))
{
}

void CTrendBuffer::append(double time, double value)
{
    // With capacity 3, m_first 1 and m_size 3, the slot is 4 % 3 = 1: the oldest sample is
    // overwritten and m_first moves to 2.
    const std::size_t slot = (m_first + m_size) % m_samples.size();
    m_samples[slot] = {time, value};
    if (m_size < m_samples.size())
        ++m_size;
    else
        m_first = (m_first + 1) % m_samples.size();
}

void CTrendBuffer::appendGap(double time)
{
    append(time, std::numeric_limits<double>::quiet_NaN());
}

void CTrendBuffer::clear()
{
    m_first = 0;
    m_size = 0;
}

const CTrendBuffer::Sample& CTrendBuffer::at(std::size_t i) const
{
    return m_samples[(m_first + i) % m_samples.size()];
}

bool CTrendBuffer::indexAt(double time, std::size_t* index) const
{
    if (m_size == 0 || at(0).time > time)
        return false;
    std::size_t low = 0; // at(low).time <= time
    // high is the size or a sample later than the time, so of several samples with equal times the
    // last is found.
    std::size_t high = m_size;
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (at(middle).time <= time)
            low = middle;
        else
            high = middle;
    }
    *index = low;
    return true;
}
