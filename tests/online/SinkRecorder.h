#pragma once

#include "zdrbo32/DriveMonitor.h"
#include "zdrbo32/Target.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// Collects the sinks' calls, which come on the library's thread.
struct CSinkRecorder
{
    std::mutex mutex;
    std::condition_variable changed;
    CDriveStatus last;
    int statusCalls = 0;
    int lostCalls = 0;
    std::chrono::steady_clock::time_point lostAt;

    template <class Predicate> bool waitFor(int ms, Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return predicate(); });
    }
    void install(CTarget* target)
    {
        target->SetStatusSink([this](const CDriveStatus& status) {
            std::lock_guard<std::mutex> lock(mutex);
            last = status;
            ++statusCalls;
            changed.notify_all();
        });
        target->SetConnectionLostSink([this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++lostCalls;
            lostAt = std::chrono::steady_clock::now();
            changed.notify_all();
        });
    }
};
