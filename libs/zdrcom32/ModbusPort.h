#pragma once

#include "AnswerLedger.h"
#include "BusError.h"
#include "PortParameters.h"
#include "PortTracer.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>

struct _modbus;

// One bus port and the libmodbus context it owns. Every transaction takes the port's one lock,
// so the monitoring thread, the polling thread and the user-interface thread can share it.
//
// A transaction is tried up to retries + 1 times while no valid answer comes; each attempt
// waits at most the time-out, and the whole transaction never blocks longer than
// time-out × (retries + 1). A Modbus exception is an answer, not retried.
//
// Over TCP libmodbus matches answers to requests by the transaction id; the port is flushed
// after connecting and after every error. An RTU answer carries no id, and a drive may answer
// later than any time-out: every request sent on a serial line stays in a ledger until its
// answer comes, and an answer is taken for a request only when it is the oldest owed answer it
// fits (CAnswerLedger). Answers of earlier requests are dropped, so a read returns the values
// of its own request or fails; when only earlier requests' answers came, the failure says that
// the drive answers too late. Closing a serial port first collects the answers still owed.
class CModbusPort
{
public:
    explicit CModbusPort(const CPortParameters& parameters);
    ~CModbusPort();
    CModbusPort(const CModbusPort&) = delete;
    CModbusPort& operator=(const CModbusPort&) = delete;

    // Connects (RTU: opens and sets up the serial line; TCP and Sim: connects to the host)
    // and flushes. False with a text when the device is missing, not permitted or refuses.
    bool open(QString* error);
    void close();
    bool isOpen() const;

    CPortParameters parameters() const;
    // Takes a new time-out and retry count for the next transactions; the link stays.
    void setTiming(int timeOutMs, int retries);

    // Function 3: count (1 … 125) holding registers from address into values.
    bool readRegisters(int node, int address, int count, quint16* values, CBusError* error);
    // How often a write may go out. A command that changes the drive each time it runs is sent
    // Once: after a failed or spoiled answer the caller reads the drive to learn whether it ran.
    enum class Sending
    {
        WithRetries,
        Once
    };
    // Function 16: count (1 … 123) registers from address.
    bool writeRegisters(int node, int address, int count, const quint16* values, CBusError* error,
                        Sending sending = Sending::WithRetries);
    // Function 6: one register.
    bool writeRegister(int node, int address, quint16 value, CBusError* error,
                       Sending sending = Sending::WithRetries);
    // Function 0x11: the data bytes after the byte count of the answer.
    bool reportServerId(int node, QByteArray* data, CBusError* error);

    // The number of transactions in a row that ended without an answer (any thread); an
    // answered transaction, exceptions included, sets it back to 0.
    int noAnswerRun() const;
    // Requests sent on the wire (retries included) since the port was made.
    quint64 requestCount() const;

    // Called, outside the port's lock and on the caller's thread, after every transaction that
    // ended without an answer. Returns a token for removeNoAnswerObserver.
    int addNoAnswerObserver(std::function<void()> observer);
    void removeNoAnswerObserver(int token);

    // The sink that is told every frame of the port (see CPortTracer); null: none, at no cost.
    void setFrameSink(std::shared_ptr<CBusFrameSink> sink) { m_tracer.setSink(std::move(sink)); }

private:
    using Clock = std::chrono::steady_clock;
    // One request: its PDU (function code and data), the libmodbus call that makes it over
    // TCP, and what keeps the answer PDU (function code and data) that a serial line brought.
    struct Request
    {
        QByteArray pdu;
        std::function<int(_modbus*)> call;
        std::function<void(const uint8_t* pdu, int length)> keep;
        int retries = -1; // -1: the port's
        // Over TCP, for the frame sink: the answer PDU of a call that succeeded.
        std::function<QByteArray()> answer;
    };

    bool transact(int node, const Request& request, CBusError* error);
    // The attempts of one transaction; true with the answer kept, else false with *error (an
    // exception answer among them).
    bool attemptStreamLocked(const Request& request, int node, int retries, CBusError* error);
    bool attemptSerialLocked(const Request& request, int node, int retries, CBusError* error);
    // Reconnects a broken link before an attempt; false with *error when that fails.
    bool relinkLocked(QString* error);
    bool connectLocked(QString* error);
    // Connects the context made by connectLocked, sets the line up and flushes.
    bool linkUpLocked(QString* error);
    void closeLocked();
    // Serial: waits for the answers still owed, until none is or the line is quiet for a
    // time-out; at most time-out × (retries + 1).
    void collectOwedLocked();
    void setResponseTimeoutLocked(std::chrono::milliseconds wait);
    void notifyNoAnswer();
    QString noAnswerText(int lastErrno, int node) const;
    void setExceptionError(int errorNumber, CBusError* error) const;
    // Tells the frame sink of a TCP attempt (the unit id before each PDU).
    void traceStream(int node, const Request& request, Clock::time_point sentAt,
                     CBusFrame::Status status, int exceptionCode);

    mutable std::mutex m_mutex;
    CPortParameters m_parameters;
    _modbus* m_context = nullptr;
    bool m_linkBroken = false; // TCP: reconnect before the next attempt
    bool m_unflushed = false;  // TCP: an error left bytes that the next request must not see
    CAnswerLedger m_ledger;    // serial: the answers still owed
    quint64 m_lastRequest = 0;
    int m_noAnswerRun = 0;
    quint64 m_requestCount = 0;

    CPortTracer m_tracer;

    std::mutex m_observerMutex;
    std::map<int, std::function<void()>> m_observers;
    int m_nextObserverToken = 1;
};
