#pragma once

#include <cstddef>
#include <vector>

// The samples of one trace, oldest first, in a ring of fixed capacity: when it is full each new
// sample replaces the oldest, so the memory a trace takes never grows. A sample is a time in
// seconds and a value; a value that could not be read is a gap (NaN), never the last value again.
class CTrendBuffer
{
public:
    struct Sample
    {
        double time = 0;
        double value = 0;
        bool isGap() const { return value != value; }
    };

    // The capacity is at least 1.
    explicit CTrendBuffer(std::size_t capacity);

    void append(double time, double value);
    void appendGap(double time);
    void clear();

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_samples.size(); }
    bool isEmpty() const { return m_size == 0; }
    // The i-th sample held, 0 the oldest; i below size().
    const Sample& at(std::size_t i) const;
    const Sample& last() const { return at(m_size - 1); }

    // The index of the last sample at or before the time; false when every sample is later or
    // the buffer is empty. Samples are appended in time order, so this is a binary search.
    bool indexAt(double time, std::size_t* index) const;

private:
    std::vector<Sample> m_samples;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};
