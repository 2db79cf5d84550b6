#pragma once

#include "zdrbo32/DriveMonitor.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/ModbusPort.h"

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
    // The port's run of unanswered transactions when the loss was reported (install with the
    // port): the rule reports at kLossRun, not later and not sooner.
    int runAtLoss = -1;

    template <class Predicate> bool waitFor(int ms, Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return predicate(); });
    }
    void install(CTarget* target, const CModbusPort* port = nullptr)
    {
        target->SetStatusSink([this](const CDriveStatus& status) {
            std::lock_guard<std::mutex> lock(mutex);
            last = status;
            ++statusCalls;
            changed.notify_all();
        });
        target->SetConnectionLostSink([this, port] {
            std::lock_guard<std::mutex> lock(mutex);
            ++lostCalls;
            if (port)
                runAtLoss = port->noAnswerRun();
            changed.notify_all();
        });
    }
};
