/*
 * Each frame enters the statistics and two bounded lists under one mutex: one list keeps the
 * history, the other is emptied by takeNew. Readers get copies, so they hold no lock while they
 * work on them.
 */
#include "BusFrameLog.h"

#include <QDateTime>

// A capacity below 1 becomes 1, so the latest frame is always kept.
CBusFrameLog::CBusFrameLog(int capacity)
    : m_capacity(capacity > 0 ? capacity : 1), m_sinceMs(QDateTime::currentMSecsSinceEpoch())
{}

void CBusFrameLog::frame(const CBusFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statistics.add(frame);
    // A reader slower than the bus loses the oldest new frames, yet the statistics still count
    // them.
    for (std::deque<CBusFrame>* list : {&m_kept, &m_new}) {
        list->push_back(frame);
        if (int(list->size()) > m_capacity)
            list->pop_front();
    }
}

std::vector<CBusFrame> CBusFrameLog::takeNew()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CBusFrame> frames(m_new.begin(), m_new.end());
    m_new.clear();
    return frames;
}

std::vector<CBusFrame> CBusFrameLog::kept() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<CBusFrame>(m_kept.begin(), m_kept.end());
}

CBusStatistics CBusFrameLog::statistics() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statistics;
}

qint64 CBusFrameLog::sinceMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sinceMs;
}

void CBusFrameLog::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kept.clear();
    m_new.clear();
    m_statistics.clear();
    m_sinceMs = QDateTime::currentMSecsSinceEpoch();
}
