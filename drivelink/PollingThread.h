#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The worker of the polling: calls its work function once per period on a thread of its own
// until the work answers false or the thread is stopped; with a wait function, the wait before
// each call is what it answers (never less than the period), so that an idle worker sleeps. The
// wait between calls sleeps on a condition variable that a stop wakes at once. Start and stop
// belong to one thread (the user-interface thread); the work runs on the worker only.
class CPollingThread
{
public:
    using Work = std::function<bool()>;
    // Milliseconds until the work has something to do.
    using Wait = std::function<int()>;
    // A stop that waits longer than this for the work to end is logged.
    static constexpr int JoinWarningMs = 6000;

    CPollingThread() = default;
    ~CPollingThread();
    CPollingThread(const CPollingThread&) = delete;
    CPollingThread& operator=(const CPollingThread&) = delete;

    // Starts the worker (a worker that still runs is stopped first). The first call of work
    // follows one period after the start.
    void start(int periodMs, Work work, Wait wait = nullptr);
    // Clears the running flag, wakes the wait and joins the worker; the work in progress (a bus
    // transaction, bounded by its time-out and retries) ends first. Nothing when not started.
    void stop();
    // True from start until the worker has left its loop (stopped or the work answered false).
    bool isRunning() const;

private:
    void run();

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_running = false; // guarded by m_mutex: the worker is asked to go on
    bool m_finished = true; // guarded by m_mutex: the worker has left its loop
    int m_periodMs = 20;
    Work m_work;
    Wait m_wait;
};
