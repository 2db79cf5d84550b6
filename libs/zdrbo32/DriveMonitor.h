#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CModbusPort;

// The drive state a status notification carries, taken from the drive's status word
// (bits 1 running, 2 forward, 3 warning, 4 fault).
struct CDriveStatus
{
    bool running = false;
    bool forward = false;
    bool warning = false;
    bool fault = false;
    quint16 word = 0;

    static CDriveStatus fromWord(quint16 word);
};

using StatusSink = std::function<void(const CDriveStatus& status)>;
using ConnectionLostSink = std::function<void()>;

// The monitoring thread of an online target: it reads the status word at the status interval
// and hands the flags to the status sink; when kLossRun transactions in a row of any thread
// on the port ended without an answer (each after its retries), it calls the connection-lost
// sink once and stops reading. Sinks are called on the monitoring thread and must only store
// values and post messages. stop() returns when the thread has ended; it waits at most for the
// one transaction under way, which the port bounds.
class CDriveMonitor
{
public:
    static constexpr int kLossRun = 3;

    CDriveMonitor(std::shared_ptr<CModbusPort> port, int node, int statusRegister);
    ~CDriveMonitor();
    CDriveMonitor(const CDriveMonitor&) = delete;
    CDriveMonitor& operator=(const CDriveMonitor&) = delete;

    // Milliseconds between two reads of the status word; below 1 means 2000.
    void setInterval(int ms);
    void setStatusSink(StatusSink sink);
    void setConnectionLostSink(ConnectionLostSink sink);

    // Starts the thread (again after a stop; a lost connection is then reported afresh).
    void start();
    void stop();
    bool isRunning() const;

private:
    void run();
    void checkLossLocked(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<CModbusPort> m_port;
    int m_node = 1;
    int m_statusRegister = 0;
    int m_observerToken = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_intervalMs = 2000;
    StatusSink m_statusSink;
    ConnectionLostSink m_lostSink;
    bool m_stopping = false;
    bool m_lostReported = false;
    bool m_failureSeen = false;
    std::thread m_thread;
};
