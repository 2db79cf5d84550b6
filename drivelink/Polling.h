#pragma once

#include <QHash>

#include <memory>

class CParameterGroup;
class CTarget;

// The polling of shown values for the current target: its private root group, the refresh
// intervals per category (0 status, 1 block values, 2 user constants, 3 data storage, 4 the
// view's list and 84.03, 5 time level) and the worker that reads them. The calls are those the
// connection and the document make; the worker that reads the categories on its own thread
// comes with the polling of the status panel, without changing these calls.
// User-interface thread only.
class CPolling
{
public:
    CPolling();
    ~CPolling();
    CPolling(const CPolling&) = delete;
    CPolling& operator=(const CPolling&) = delete;

    // Forgets the groups of the previous target and makes the polling root on this target
    // (not part of the target's tree). A null target leaves no root.
    void createPollingRoot(CTarget* target);
    // Empties and deletes every polling group and the root; parameters are never deleted.
    void removePollingGroups();
    // Starts the worker (a running worker is stopped first). Without a root it does not run.
    void startPolling();
    // Stops the worker; nothing when it does not run.
    void stopPolling();

    bool isRunning() const { return m_running; }
    bool hasPollingRoot() const { return m_root != nullptr; }
    CParameterGroup* pollingRoot() const { return m_root.get(); }

    // The interval of a refresh category in ms; 0 means not polled.
    void setInterval(int category, int ms);
    int interval(int category) const { return m_intervals.value(category, 0); }

private:
    std::unique_ptr<CParameterGroup> m_root;
    QHash<int, int> m_intervals;
    bool m_running = false;
};
