/*
 * Runs one thread that polls a drive's status word and watches for a lost connection. start()
 * registers an observer on the port and launches run(), which sleeps until the next read is due or
 * the observer flags a failure. m_mutex guards the flags, the sinks and the thread handle; it is
 * released around the status read and the sink calls. stop() ends the thread and then removes the
 * observer.
 */
#include "DriveMonitor.h"

#include "zdrcom32/ModbusPort.h"

#include <chrono>

CDriveStatus CDriveStatus::fromWord(quint16 word)
{
    CDriveStatus status;
    status.word = word;
    // For example, 0x0006 has bits 1 and 2 set: running and forward, no warning, no fault.
    status.running = word & (1u << 1);
    status.forward = word & (1u << 2);
    status.warning = word & (1u << 3);
    status.fault = word & (1u << 4);
    return status;
}

CDriveMonitor::CDriveMonitor(std::shared_ptr<CModbusPort> port, int node, int statusRegister)
    : m_port(std::move(port)), m_node(node), m_statusRegister(statusRegister)
{}

CDriveMonitor::~CDriveMonitor()
{
    stop();
}

void CDriveMonitor::setInterval(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_intervalMs = ms >= 1 ? ms : 2000;
    m_wake.notify_all();
}

void CDriveMonitor::setStatusSink(StatusSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statusSink = std::move(sink);
}

void CDriveMonitor::setConnectionLostSink(ConnectionLostSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lostSink = std::move(sink);
}

bool CDriveMonitor::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable();
}

void CDriveMonitor::start()
{
    // Ends an earlier run first, which also removes its observer.
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
        m_lostReported = false;
        m_failureSeen = false;
    }
    // Failures of the other threads' transactions wake the thread so a loss is seen at once.
    m_observerToken = m_port->addNoAnswerObserver([this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failureSeen = true;
        m_wake.notify_all();
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thread = std::thread([this] { run(); });
}

void CDriveMonitor::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stopping = true;
        m_wake.notify_all();
        // Taking the handle out under the lock makes isRunning() false at once; the join then runs
        // without the mutex, which run() needs to see m_stopping.
        thread.swap(m_thread);
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        // A sink asked to stop from the monitoring thread itself: it ends on its own.
        thread.detach();
    } else {
        thread.join();
    }
    m_port->removeNoAnswerObserver(m_observerToken);
}

void CDriveMonitor::checkLossLocked(std::unique_lock<std::mutex>& lock)
{
    m_failureSeen = false;
    if (m_lostReported || m_port->noAnswerRun() < kLossRun)
        return;
    // Set before the lock is released, so the sink is called once per start().
    m_lostReported = true;
    ConnectionLostSink sink = m_lostSink;
    lock.unlock();
    if (sink)
        sink();
    lock.lock();
}

void CDriveMonitor::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto next = Clock::now();
    while (!m_stopping) {
        m_wake.wait_until(lock, next, [this] { return m_stopping || m_failureSeen; });
        if (m_stopping)
            break;
        checkLossLocked(lock);
        // A failure can wake the thread before the read is due; it then waits again for the same
        // deadline.
        if (m_stopping || Clock::now() < next)
            continue;
        next = Clock::now() + std::chrono::milliseconds(m_intervalMs);
        if (m_lostReported)
            continue;
        lock.unlock();
        quint16 word = 0;
        const bool read = m_port->readRegisters(m_node, m_statusRegister, 1, &word, nullptr);
        lock.lock();
        if (read && !m_stopping) {
            // Copied under the lock, so the sink can be replaced while the copy runs unlocked.
            StatusSink sink = m_statusSink;
            lock.unlock();
            if (sink)
                sink(CDriveStatus::fromWord(word));
            lock.lock();
        }
        // The read just made may be the one that completes the run of failures.
        checkLossLocked(lock);
    }
}
