#pragma once

#include "BusFrame.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

// What a port tells its frame sink: each attempt of a transaction as a request row and, when
// bytes came back, an answer row; and each late answer it dropped. Without a sink it does
// nothing: active() is one atomic read, and the port builds no frame.
class CPortTracer
{
public:
    using Clock = std::chrono::steady_clock;

    // Any thread; null ends the tracing.
    void setSink(std::shared_ptr<CBusFrameSink> sink);
    bool active() const { return m_active.load(std::memory_order_relaxed); }

    // One attempt: the request's bytes as sent at sentAt (requestPdu tells its registers),
    // what became of it and the answer's bytes (empty when none came).
    void attempt(int node, const QByteArray& requestBytes, const QByteArray& requestPdu,
                 Clock::time_point sentAt, CBusFrame::Status status, int exceptionCode,
                 const QByteArray& answerBytes, const QByteArray& answerPdu);
    // An answer of an earlier request that came too late and was dropped.
    void lateAnswer(int node, const QByteArray& answerBytes, const QByteArray& answerPdu);

private:
    static qint64 wallMs(Clock::time_point at);
    void emitFrame(const CBusFrame& frame);

    std::atomic<bool> m_active{false};
    std::mutex m_mutex;
    std::shared_ptr<CBusFrameSink> m_sink;
};
