#pragma once

#include "BusError.h"
#include "PortParameters.h"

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
// time-out × (retries + 1). The port is flushed after connecting and after every error. After a
// time-out on a serial line an answer may still be on its way: the next transaction first lets
// the line settle (at most three time-outs more, see settleLocked), so an answer up to a
// time-out late is never taken for another request's; a retry of the same request may take
// its earlier attempt's answer, which answers the same question. Over TCP libmodbus matches
// answers to requests by the transaction id. A Modbus exception is an answer, not retried.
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
    // Function 16: count (1 … 123) registers from address.
    bool writeRegisters(int node, int address, int count, const quint16* values, CBusError* error);
    // Function 6: one register.
    bool writeRegister(int node, int address, quint16 value, CBusError* error);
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

private:
    using Clock = std::chrono::steady_clock;
    using Request = std::function<int(_modbus*)>;

    bool transact(int node, const Request& request, CBusError* error);
    bool connectLocked(QString* error);
    // Connects the context made by connectLocked, sets the line up and flushes.
    bool linkUpLocked(QString* error);
    void closeLocked();
    void settleLocked();
    void setResponseTimeoutLocked(std::chrono::milliseconds wait);
    void notifyNoAnswer();
    QString noAnswerText(int lastErrno, int node) const;

    mutable std::mutex m_mutex;
    CPortParameters m_parameters;
    _modbus* m_context = nullptr;
    bool m_linkBroken = false; // TCP: reconnect before the next attempt
    bool m_unsettled = false;  // an answer to an earlier request may still arrive
    std::chrono::steady_clock::time_point m_lastSend;
    int m_noAnswerRun = 0;
    quint64 m_requestCount = 0;

    std::mutex m_observerMutex;
    std::map<int, std::function<void()>> m_observers;
    int m_nextObserverToken = 1;
};
