#pragma once

#include "PollingRegistry.h"
#include "PollingThread.h"
#include "Timer.h"

#include <QEvent>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CParameter;
class CParameterGroup;
class CTarget;
class CValueDisplayMap;

// The polling of shown values for the current target: its private root group, the registry of
// what is read (PollingRegistry), the refresh intervals per category (0 status, 1 block
// values, 2 user constants, 3 data storage, 4 the view's list and 84.03, 5 time level, 6 the
// trend's signals) and the worker that reads them when they are due (checked at least 20 ms
// apart). The categories whose intervals have passed make one round (CPollingRound): every
// register due is read once, group by group in the fewest range requests (the blocks only while
// their values are shown; a register the target's own monitoring keeps current, the status
// word, is taken from it), and RefreshEvent is posted to each receiver whose registers were all
// read. A failed read posts nothing and is tried again after the next interval. The calls
// below are the user-interface thread's; the worker only reads and posts.
class CPolling
{
public:
    // QEvent::User + 9: the values a receiver shows were read (posted to that receiver).
    static constexpr QEvent::Type RefreshEvent = QEvent::Type(QEvent::User + 9);
    static constexpr int CategoryCount = 7;
    static constexpr int TrendCategory = 6;
    // Told after each read of the trend category, on the worker: when the answer came and
    // whether the values were read.
    using TrendSampler = std::function<void(CTimer::Clock::time_point, bool read)>;
    static constexpr int PeriodMs = 20;
    // The worker sleeps until the next category is due, at most this long (so that a changed
    // interval is taken up soon).
    static constexpr int LongestWaitMs = 250;

    CPolling();
    ~CPolling();
    CPolling(const CPolling&) = delete;
    CPolling& operator=(const CPolling&) = delete;

    // Forgets the groups of the previous target and makes the polling root on this target
    // (not part of the target's tree). A null target leaves no root.
    void createPollingRoot(CTarget* target);
    // Stops the worker, forgets every category registration and deletes the root; parameters
    // are never deleted.
    void removePollingGroups();
    // Restarts the category timers and starts the worker (a running worker is stopped first).
    // Without a root it does not run.
    void startPolling();
    // Stops the worker and joins it; nothing when it does not run. Registrations stay.
    void stopPolling();

    bool isRunning() const { return m_thread.isRunning(); }
    bool hasPollingRoot() const { return m_root != nullptr; }
    CParameterGroup* pollingRoot() const { return m_root.get(); }

    // Registers parameters of category 0, 2, 3, 4, 5 or 6 (CPollingRegistry::registerCategory);
    // false without a polling root and for category 1.
    bool registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                          int category);
    // The trend category's parameters become these (an empty list: no trend), its receiver the
    // one given, and sampler is told after each of its reads (null: nobody). Call it while the
    // worker does not run; false without a polling root.
    bool setTrend(QObject* receiver, const std::vector<CParameter*>& parameters,
                  TrendSampler sampler);
    // The blocks' value display map, read for category 1 (null: none). The map must outlive
    // its use: clear it (or stop the polling) before the map goes.
    void setValueDisplayMap(CValueDisplayMap* map);
    const CPollingRegistry& registry() const { return m_registry; }

    // The interval of a refresh category in ms; 0 means not polled. Other categories are
    // ignored.
    void setInterval(int category, int ms);
    int interval(int category) const;

    // One cycle of the worker at time now: the categories whose intervals have passed are read
    // as one round and their receivers told; the trend's sampler right after the trend's
    // groups. Runs on the worker; a test may drive it without the worker. Answers true (the
    // worker goes on).
    bool pollCycle(CTimer::Clock::time_point now = CTimer::Clock::now());
    // Milliseconds until the next category is due (LongestWaitMs when none is polled).
    int msUntilDue(CTimer::Clock::time_point now = CTimer::Clock::now()) const;
    // Starts every category's interval at now (startPolling does it).
    void restartTimers(CTimer::Clock::time_point now = CTimer::Clock::now());

private:
    CTarget* m_target = nullptr;
    std::unique_ptr<CParameterGroup> m_root;
    CPollingRegistry m_registry;
    std::array<std::atomic<int>, CategoryCount> m_intervals{};
    std::array<CTimer, CategoryCount> m_timers; // the worker's (restarted before it runs)
    TrendSampler m_trendSampler;                // set while the worker does not run
    CPollingThread m_thread;
};
