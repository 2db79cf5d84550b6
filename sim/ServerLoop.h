#pragma once

#include "Link.h"

#include <atomic>
#include <functional>
#include <map>

// The one thread of the simulated drives of a link: waits with poll() on the link's descriptors and
// any watched ones (standard input, the signal pipe) until the next deadline of the link or the
// drive, then services them. Nothing else touches the drive while the loop runs.
class CServerLoop
{
public:
    // Drives and link must outlive the loop.
    CServerLoop(const CDriveSet& drives, CLink* link);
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
    CDriveSet m_drives;
    CLink* m_link;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::map<int, std::function<void()>> m_watched;
};
