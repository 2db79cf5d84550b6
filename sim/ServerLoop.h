#pragma once

#include <atomic>
#include <functional>
#include <map>

class CLink;
class CSimulatedDrive;

// The one thread of a simulated drive: waits with poll() on the link's descriptors and any
// watched ones (standard input, the signal pipe) until the next deadline of the link or the
// drive, then services them. Nothing else touches the drive while the loop runs.
class CServerLoop
{
public:
    // Drive and link must outlive the loop.
    CServerLoop(CSimulatedDrive* drive, CLink* link);
    ~CServerLoop();
    CServerLoop(const CServerLoop&) = delete;
    CServerLoop& operator=(const CServerLoop&) = delete;

    // `onReadable` runs on the loop's thread when fd is readable or hung up.
    void watch(int fd, std::function<void()> onReadable);
    void unwatch(int fd);

    // Runs until stop(); returns 0.
    int run();
    // Safe from any thread and from a signal handler.
    void stop();

private:
    CSimulatedDrive* m_drive;
    CLink* m_link;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::map<int, std::function<void()>> m_watched;
};
