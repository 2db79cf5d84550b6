/*
 * Holds the shared part of a link: one responder per node, and a queue of planned answers whose
 * front decides both the next deadline and what may be sent.
 */
#include "Link.h"

#include "SimOptions.h"

CLink::CLink(const CDriveSet& drives, const CSimOptions& options) : m_scheduler(options)
{
    for (const auto& [node, drive] : drives)
        m_responders.emplace(node, CModbusResponder(drive));
}

CLink::Clock::time_point CLink::nextDeadline() const
{
    return m_outgoing.empty() ? Clock::time_point::max() : m_outgoing.front().sendAt;
}

std::vector<CLink::Outgoing> CLink::takeDue(Clock::time_point now)
{
    std::vector<Outgoing> due;
    // An answer that is already due still waits behind a front that is not, which keeps the
    // answers in order.
    while (!m_outgoing.empty() && m_outgoing.front().sendAt <= now) {
        due.push_back(std::move(m_outgoing.front()));
        m_outgoing.pop_front();
    }
    return due;
}

int CLink::findReady(const std::vector<pollfd>& ready, int fd)
{
    for (const pollfd& entry : ready) {
        if (entry.fd == fd)
            return entry.revents;
    }
    return 0;
}
