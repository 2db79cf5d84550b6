/*
 * Builds frames from transaction attempts and late answers and passes them to the sink set at that
 * moment. The sink pointer is guarded by a mutex, while an atomic flag mirrors whether one is set,
 * so that active() answers without locking.
 */
#include "PortTracer.h"

#include <QDateTime>

void CPortTracer::setSink(std::shared_ptr<CBusFrameSink> sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
    m_active.store(m_sink != nullptr, std::memory_order_relaxed);
}

// A steady-clock point has no calendar time, so its age is taken off the present wall time: a
// point 40 ms old gives now − 40.
qint64 CPortTracer::wallMs(Clock::time_point at)
{
    const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - at);
    return QDateTime::currentMSecsSinceEpoch() - ago.count();
}

void CPortTracer::emitFrame(const CBusFrame& frame)
{
    // The copy keeps the sink alive while frame() runs outside the lock. A sink just replaced may
    // therefore still get this frame, and a sink may call setSink without deadlock.
    std::shared_ptr<CBusFrameSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sink = m_sink;
    }
    if (sink)
        sink->frame(frame);
}

void CPortTracer::attempt(int node, const QByteArray& requestBytes, const QByteArray& requestPdu,
                          Clock::time_point sentAt, CBusFrame::Status status, int exceptionCode,
                          const QByteArray& answerBytes, const QByteArray& answerPdu)
{
    // Taken before the request is emitted, so that the sink's own work does not count into
    // responseMs.
    const auto now = Clock::now();
    CBusFrame request =
        CBusFrame::of(CBusFrame::Request, node, requestBytes, requestPdu, status, wallMs(sentAt));
    request.exceptionCode = exceptionCode;
    emitFrame(request);
    if (answerBytes.isEmpty())
        return;
    CBusFrame answer =
        CBusFrame::of(CBusFrame::Answer, node, answerBytes, answerPdu, status, wallMs(now));
    if (answer.function == 0)
        answer.function = request.function; // a damaged answer's PDU tells nothing
    answer.exceptionCode = exceptionCode;
    answer.responseMs = std::chrono::duration<double, std::milli>(now - sentAt).count();
    emitFrame(answer);
}

void CPortTracer::lateAnswer(int node, const QByteArray& answerBytes, const QByteArray& answerPdu)
{
    emitFrame(CBusFrame::of(CBusFrame::Answer, node, answerBytes, answerPdu, CBusFrame::LateDropped,
                            QDateTime::currentMSecsSinceEpoch()));
}
