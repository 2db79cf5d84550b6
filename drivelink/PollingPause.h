#pragma once

class CPolling;

// Keeps the polling from the bus while a job of the user-interface thread reads or binds: the
// worker is stopped (joined) for the object's life and started again afterwards, its intervals
// from then on, when it ran before. The polling outlives the pause.
class CPollingPause
{
public:
    explicit CPollingPause(CPolling& polling);
    ~CPollingPause();
    CPollingPause(const CPollingPause&) = delete;
    CPollingPause& operator=(const CPollingPause&) = delete;

private:
    CPolling& m_polling;
    bool m_wasRunning = false;
};
