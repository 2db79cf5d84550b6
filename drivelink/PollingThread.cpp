/*
 * Runs a loop on its own thread that waits, then works, until it is stopped or the work answers
 * false. The mutex guards the two flags and is released during the work, so a caller can query or
 * stop the worker while a long call is under way.
 */
#include "PollingThread.h"

#include <QtGlobal>

#include <algorithm>

CPollingThread::~CPollingThread()
{
    stop();
}

void CPollingThread::start(int periodMs, Work work, Wait wait)
{
    stop();
    m_periodMs = periodMs > 0 ? periodMs : 1;
    m_work = std::move(work);
    m_wait = std::move(wait);
    {
        // Set before the thread exists, so isRunning answers true as soon as start returns.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
        m_finished = false;
    }
    m_thread = std::thread(&CPollingThread::run, this);
}

void CPollingThread::stop()
{
    // A worker that ended by itself is still joinable and is joined here.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_wake.notify_all();
    const auto begin = std::chrono::steady_clock::now();
    m_thread.join();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - begin)
                            .count();
    if (waited > JoinWarningMs)
        qWarning("polling thread took %lld ms to stop", static_cast<long long>(waited));
    // Cleared after the join, since the worker calls both until then.
    m_work = nullptr;
    m_wait = nullptr;
}

bool CPollingThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_finished;
}

void CPollingThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running) {
        // With a period of 20, an answer of 0 waits 20 ms and one of 180 waits 180 ms.
        const int waitMs = m_wait ? std::max(m_periodMs, m_wait()) : m_periodMs;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        if (m_wake.wait_until(lock, until, [this] { return !m_running; }))
            break;
        lock.unlock();
        const bool goOn = m_work();
        lock.lock();
        if (!goOn)
            break;
    }
    m_finished = true;
}
