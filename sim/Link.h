#pragma once

#include "AnswerScheduler.h"
#include "LinkStatistics.h"
#include "ModbusResponder.h"

#include "zdrcom32/BusFrame.h"

#include <QByteArray>

#include <chrono>
#include <deque>
#include <map>
#include <vector>

#include <poll.h>

class CSimulatedDrive;
struct CSimOptions;

// The drives one link serves, by node (the RTU address, the TCP unit identifier): one line
// with several drives on it, or one TCP port in front of them.
using CDriveSet = std::map<int, CSimulatedDrive*>;

// A Modbus server link of the simulated drive (TCP or RTU), driven by CServerLoop: it adds the
// descriptors it waits on, is serviced when they are ready or its deadline has come, and keeps
// the answers that wait for their time in order.
class CLink
{
public:
    using Clock = std::chrono::steady_clock;

    // The drives must outlive the link.
    CLink(const CDriveSet& drives, const CSimOptions& options);
    virtual ~CLink() = default;
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    virtual void addPollDescriptors(std::vector<pollfd>* descriptors) = 0;
    // Reads what is ready and sends what is due.
    virtual void service(const std::vector<pollfd>& ready, Clock::time_point now) = 0;
    // When service wants to be called without any descriptor being ready.
    virtual Clock::time_point nextDeadline() const;

    const CLinkStatistics& statistics() const { return m_statistics; }
    // Tells the sink every request as it is taken and every answer as it goes out
    // (quillon-sim --trace); null: none. The sink must outlive the link.
    void setFrameSink(CBusFrameSink* sink) { m_trace = sink; }

    // The answers one channel may have waiting: a client that sends faster than it is answered
    // (pipelining, or a delay) is read no further until some have gone out, so that what is
    // queued, and the work of one round of the loop, stay bounded.
    static constexpr int kMostWaitingAnswers = 32;

protected:
    // An answer waiting for its time; `channel` is the link's own (a connection, or 0).
    struct Outgoing
    {
        Clock::time_point sendAt;
        int channel = 0;
        QByteArray bytes;
        bool dropAfter = false;
        // For the trace: the node, when the request came and what the answer is.
        int node = 0;
        Clock::time_point received;
        CBusFrame::Status status = CBusFrame::Answered;
    };

    // Whether a drive of the link has this node.
    bool servesNode(int node) const { return m_responders.count(node) > 0; }

    // Counts the request, answers it through the node's drive and plans the answer; `frame` turns
    // an answer PDU into the link's bytes, `spoil` garbles them. Pacing counts the characters an
    // RTU line would carry (address, PDU, CRC) on either link.
    template <typename Frame, typename Spoil>
    void answer(int node, const QByteArray& pdu, int channel, Clock::time_point now, Frame frame,
                Spoil spoil);
    // Answers that are due, in order; the caller sends them.
    std::vector<Outgoing> takeDue(Clock::time_point now);
    // Whether another answer of the channel may be queued.
    bool hasRoom(int channel) const;
    bool waitsForAnswers(int channel) const { return m_waiting.count(channel) > 0; }
    // Drops the answers still waiting for a channel that has gone.
    void dropAnswers(int channel);
    static int findReady(const std::vector<pollfd>& ready, int fd);
    // The trace's request row (status: what the link does with it).
    void traceRequest(int node, const QByteArray& bytes, const QByteArray& pdu,
                      CBusFrame::Status status, int exceptionCode) const;
    void traceAnswer(const Outgoing& outgoing, Clock::time_point now) const;

    std::map<int, CModbusResponder> m_responders;
    CAnswerScheduler m_scheduler;
    CLinkStatistics m_statistics;
    std::deque<Outgoing> m_outgoing;
    std::map<int, int> m_waiting; // answers in m_outgoing by channel
    CBusFrameSink* m_trace = nullptr;
    bool m_serial = false; // RTU: a spoiled answer is a CRC error
};

template <typename Frame, typename Spoil>
void CLink::answer(int node, const QByteArray& pdu, int channel, Clock::time_point now, Frame frame,
                   Spoil spoil)
{
    if (!pdu.isEmpty())
        ++m_statistics.requestsByFunction[static_cast<quint8>(pdu[0])];
    // A line's drive misses what comes while it is still busy with what it has not answered.
    if (m_scheduler.linkDropped() || !hasRoom(channel)) {
        ++m_statistics.requestsUnanswered;
        if (m_trace)
            traceRequest(node, frame(pdu), pdu, CBusFrame::TimeOut, 0);
        return;
    }
    const QByteArray answerPdu = m_responders.at(node).respond(pdu);
    QByteArray bytes = frame(answerPdu);
    const CAnswerScheduler::Plan plan =
        m_scheduler.plan(now, int(pdu.size()) + 3, int(answerPdu.size()) + 3);
    if (plan.corrupt)
        spoil(&bytes);
    const bool exception = !answerPdu.isEmpty() && (quint8(answerPdu[0]) & 0x80);
    const CBusFrame::Status status =
        plan.corrupt ? (m_serial ? CBusFrame::CrcError : CBusFrame::BadAnswer)
                     : (exception ? CBusFrame::Exception : CBusFrame::Answered);
    if (m_trace)
        traceRequest(node, frame(pdu), pdu, status,
                     exception && answerPdu.size() > 1 ? quint8(answerPdu[1]) : 0);
    m_outgoing.push_back({plan.sendAt, channel, bytes, plan.dropAfter, node, now, status});
    ++m_waiting[channel];
}
