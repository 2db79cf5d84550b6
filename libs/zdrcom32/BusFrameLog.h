#pragma once

#include "BusFrame.h"
#include "BusStatistics.h"

#include <deque>
#include <mutex>
#include <vector>

// The frames a port reports, kept for a reader on another thread: the latest `capacity`
// frames (the oldest dropped) and the statistics of all of them since the log began or was
// cleared. frame() is called on the bus threads; the rest on the reader's.
class CBusFrameLog : public CBusFrameSink
{
public:
    static constexpr int kDefaultCapacity = 10000;

    explicit CBusFrameLog(int capacity = kDefaultCapacity);

    void frame(const CBusFrame& frame) override;

    // The frames that came since the last call (at most the capacity, oldest first).
    std::vector<CBusFrame> takeNew();
    // Every frame kept, oldest first.
    std::vector<CBusFrame> kept() const;
    CBusStatistics statistics() const;
    // When the log began or was last cleared (ms since the epoch).
    qint64 sinceMs() const;
    void clear();

private:
    const int m_capacity;
    mutable std::mutex m_mutex;
    std::deque<CBusFrame> m_kept;
    std::deque<CBusFrame> m_new;
    CBusStatistics m_statistics;
    qint64 m_sinceMs = 0;
};
