/*
 * Holds a link's answers between their planning and their sending. The answer template in the
 * header appends them to m_outgoing, and takeDue hands them on from the front once their time has
 * come. m_waiting counts the same answers by channel and has to change together with the queue,
 * since the limit on waiting answers is checked against it alone.
 */
#include "Link.h"

#include "SimOptions.h"

#include <QDateTime>

#include <algorithm>

CLink::CLink(const CDriveSet& drives, const CSimOptions& options)
    : m_scheduler(options), m_serial(!options.device.isEmpty())
{
    for (const auto& [node, drive] : drives)
        m_responders.emplace(node, CModbusResponder(drive));
}

CLink::Clock::time_point CLink::nextDeadline() const
{
    // The front has the earliest time because the scheduler plans no answer before the previous
    // one; an empty queue sets no deadline.
    return m_outgoing.empty() ? Clock::time_point::max() : m_outgoing.front().sendAt;
}

std::vector<CLink::Outgoing> CLink::takeDue(Clock::time_point now)
{
    std::vector<Outgoing> due;
    while (!m_outgoing.empty() && m_outgoing.front().sendAt <= now) {
        // The entry is erased at zero, not left with a zero count, because waitsForAnswers tests
        // only for its presence.
        const auto waiting = m_waiting.find(m_outgoing.front().channel);
        if (waiting != m_waiting.end() && --waiting->second <= 0)
            m_waiting.erase(waiting);
        // Has to come before the move below, which takes the bytes out of the entry.
        if (m_trace)
            traceAnswer(m_outgoing.front(), now);
        due.push_back(std::move(m_outgoing.front()));
        m_outgoing.pop_front();
    }
    return due;
}

bool CLink::hasRoom(int channel) const
{
    const auto waiting = m_waiting.find(channel);
    return waiting == m_waiting.end() || waiting->second < kMostWaitingAnswers;
}

void CLink::dropAnswers(int channel)
{
    // Without an entry nothing is queued for the channel, so the queue need not be searched.
    if (m_waiting.erase(channel) == 0)
        return;
    m_outgoing.erase(std::remove_if(m_outgoing.begin(), m_outgoing.end(),
                                    [channel](const Outgoing& o) { return o.channel == channel; }),
                     m_outgoing.end());
}

int CLink::findReady(const std::vector<pollfd>& ready, int fd)
{
    for (const pollfd& entry : ready) {
        if (entry.fd == fd)
            return entry.revents;
    }
    return 0;
}

void CLink::traceRequest(int node, const QByteArray& bytes, const QByteArray& pdu,
                         CBusFrame::Status status, int exceptionCode) const
{
    CBusFrame request = CBusFrame::of(CBusFrame::Request, node, bytes, pdu, status,
                                      QDateTime::currentMSecsSinceEpoch());
    request.exceptionCode = exceptionCode;
    m_trace->frame(request);
}

void CLink::traceAnswer(const Outgoing& outgoing, Clock::time_point now) const
{
    // The PDU follows the unit id of the TCP header (7 bytes) or the RTU address (1 byte).
    CBusFrame answer = CBusFrame::of(CBusFrame::Answer, outgoing.node, outgoing.bytes,
                                     outgoing.bytes.mid(m_serial ? 1 : 7), outgoing.status,
                                     QDateTime::currentMSecsSinceEpoch());
    // Measured from the request's arrival, so the wait for pacing and delay is included.
    answer.responseMs = std::chrono::duration<double, std::milli>(now - outgoing.received).count();
    m_trace->frame(answer);
}
