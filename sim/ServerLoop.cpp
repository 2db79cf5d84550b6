#include "ServerLoop.h"

#include "Link.h"
#include "SimulatedDrive.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <vector>

CServerLoop::CServerLoop(const CDriveSet& drives, CLink* link) : m_drives(drives), m_link(link)
{
    if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
}

CServerLoop::~CServerLoop()
{
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CServerLoop::watch(int fd, std::function<void()> onReadable)
{
    m_watched[fd] = std::move(onReadable);
}

void CServerLoop::unwatch(int fd)
{
    m_watched.erase(fd);
}

void CServerLoop::stop()
{
    m_stopping = true;
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake[1], &byte, 1);
    }
}

int CServerLoop::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<pollfd> descriptors;
    // The kernel may let a timed wait run up to its slack (50 µs by default) past the deadline
    // to group wake-ups; a paced answer would go out that much late on every exchange.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const Clock::time_point start = Clock::now(); // the drives' clocks start with the loop
    for (const auto& entry : m_drives)
        entry.second->advanceTo(start);
    while (!m_stopping) {
        // Only the link has deadlines (answers held back, silences): the drive catches up
        // on its cycles when a request or a panel command comes, so an idle drive sleeps.
        const Clock::time_point now = Clock::now();
        const Clock::time_point deadline = m_link->nextDeadline();
        descriptors.clear();
        if (m_wake[0] >= 0)
            descriptors.push_back({m_wake[0], POLLIN, 0});
        for (const auto& watched : m_watched)
            descriptors.push_back({watched.first, POLLIN, 0});
        m_link->addPollDescriptors(&descriptors);

        // To the deadline's nanosecond: a paced answer goes out on time, not up to 1 ms late.
        // At least once a second the drive catches up, so that no catch-up grows long.
        const auto longest = std::chrono::nanoseconds(std::chrono::seconds(1));
        auto wait = longest;
        if (deadline != Clock::time_point::max())
            wait = std::clamp<std::chrono::nanoseconds>(deadline - now, {}, longest);
        const timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
        const int ready = ::ppoll(descriptors.data(), descriptors.size(), &timeout, nullptr);
        if (ready < 0)
            descriptors.clear(); // a signal; go round again
        const Clock::time_point after = Clock::now();
        for (const auto& entry : m_drives)
            entry.second->advanceTo(after);
        for (const pollfd& entry : descriptors) {
            if (!entry.revents)
                continue;
            if (entry.fd == m_wake[0]) {
                char bytes[16];
                while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
                }
            } else if (m_watched.count(entry.fd)) {
                const auto handler = m_watched[entry.fd]; // it may unwatch itself
                handler();
            }
        }
        m_link->service(descriptors, after);
    }
    return 0;
}
