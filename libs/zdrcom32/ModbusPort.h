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
#include <vector>

struct _modbus;

// One bus port and the libmodbus context it owns. Every transaction takes the port's one lock,
// so the monitoring thread, the polling thread and the user-interface thread can share it.
//
// A transaction is tried up to retries + 1 times while no valid answer comes; each attempt
// waits at most the time-out, and the whole transaction never blocks longer than
// time-out × (retries + 1). A Modbus exception is an answer and is not asked again, except
// "server busy" (6), which is asked again after a pause. A node that has never answered on the
// port and sends not a single byte within the time-out is asked once: retries are for answers
// that came garbled or late, or for a node known to be there.
//
// libmodbus connects and sets the line up; the frames are the port's own, on both links, so
// that every answer is matched to its request: over TCP by the transaction id and over a serial
// line, whose answers carry no id, by CAnswerLedger (an answer belongs to the oldest owed
// request of its node that it fits). A drive may answer later than any time-out: every request
// stays owed until its answer comes, and answers of earlier requests are dropped, so a read
// returns the values of its own request or fails, and the failure names the node whose answer
// came late. Closing a serial port first collects the answers still owed.
//
// A serial master keeps 3.5 character times of silence (1.75 ms above 19200 baud) after the
// last byte on the line, sent or received, before every request.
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

    // Waits up to one time-out for an answer still owed to an earlier request that went
    // unanswered. The node whose answer came, or -1 when none is owed or none came.
    int awaitLateAnswer();

    // The nodes a transaction may address: 1 … 247 on a serial line, unit ids 0 … 255 over TCP.
    static int lowestNode(CPortParameters::Transport transport);
    static int highestNode(CPortParameters::Transport transport);
    // The silence kept before a request on a serial line of these parameters.
    static std::chrono::microseconds frameGap(const CPortParameters& parameters);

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
    // One request: its PDU (function code and data), and what keeps the answer PDU (function
    // code and data).
    struct Request
    {
        QByteArray pdu;
        std::function<void(const uint8_t* pdu, int length)> keep;
        int retries = -1; // -1: the port's
    };
    // An answer frame as it came: the node (unit id) that sent it and its PDU; over TCP also the
    // transaction id.
    struct Frame
    {
        int node = 0;
        const uint8_t* pdu = nullptr;
        int pduLength = 0;
        int transaction = -1;
        // For the frame sink: RTU the whole frame (address, PDU, CRC), TCP unit id and PDU.
        const uint8_t* bytes = nullptr;
        int byteLength = 0;
    };
    enum class Received
    {
        Frame,    // a whole frame whose checks passed
        Spoiled,  // bytes came that make no frame (CRC, length, a broken stream)
        TimedOut, // nothing (more) came before the deadline
        LinkLost
    };
    // What the attempts of one transaction saw, for the error text.
    struct Attempts;

    bool transact(int node, const Request& request, CBusError* error);
    bool attemptsLocked(const Request& request, int node, int retries, CBusError* error);
    // The answer frames until the request's own, up to attemptEnd. True with the answer kept;
    // false when none came (*seen says what did) or it was an exception (*error, *seen->done).
    bool awaitAnswerLocked(const Request& request, quint64 id, int node, Clock::time_point end,
                           Attempts* seen, CBusError* error, CBusFrame::Status* status,
                           Frame* answer);
    // *sentBytes: the frame as the frame sink shows it (only while one is set).
    bool sendLocked(quint64 id, int node, const QByteArray& pdu, int* errorNumber,
                    QByteArray* sentBytes);
    // Tells the frame sink of an attempt's end; the answer frame when one came.
    void traceAttemptLocked(int node, const QByteArray& sentBytes, const QByteArray& pdu,
                            Clock::time_point sentAt, CBusFrame::Status status, int code,
                            const Frame* answer);
    // The owed request a frame answers, no longer owed; 0 when it answers none. Over TCP the
    // frame's node becomes the one the request went to.
    quint64 takeOwnerLocked(Frame* frame);
    // The next frame before the deadline; *someByte when any byte came.
    Received receiveLocked(Clock::time_point deadline, Frame* frame, int* errorNumber,
                           bool* someByte);
    Received receiveSerialLocked(Clock::time_point deadline, Frame* frame, int* errorNumber,
                                 bool* someByte);
    Received receiveStreamLocked(Clock::time_point deadline, Frame* frame, int* errorNumber,
                                 bool* someByte);
    // Waits until the descriptor is readable or the deadline; false at the deadline.
    bool waitReadableLocked(Clock::time_point deadline);
    // Serial: waits out the silence owed to the line before a frame goes out.
    void keepSilenceLocked();
    // TCP: whether the server has closed the connection (as servers do with idle ones).
    bool peerClosedLocked();
    void flushLocked();
    // Reconnects a broken link before an attempt; false with *error when that fails.
    bool relinkLocked(QString* error);
    bool connectLocked(QString* error);
    // Connects the context made by connectLocked, sets the line up and flushes.
    bool linkUpLocked(QString* error);
    void closeLocked();
    // Serial: waits for the answers still owed by nodes heard on the line, until none is or
    // the line is quiet for a time-out; at most time-out × (retries + 1).
    void collectOwedLocked();
    void setResponseTimeoutLocked(std::chrono::milliseconds wait);
    void notifyNoAnswer();
    QString noAnswerText(int lastErrno, int node) const;
    static void setExceptionError(int code, CBusError* error);

    mutable std::mutex m_mutex;
    CPortParameters m_parameters;
    _modbus* m_context = nullptr;
    bool m_linkBroken = false; // reconnect before the next attempt
    CAnswerLedger m_ledger;    // the answers still owed
    std::vector<int> m_answered; // nodes that have sent a frame since the link was made
    QByteArray m_stream;         // TCP: bytes received that make no whole frame yet
    uint8_t m_frame[300] = {};   // the last frame received
    Clock::time_point m_lineQuietSince; // serial: when the last byte on the line went
    quint64 m_lastRequest = 0;
    int m_noAnswerRun = 0;
    quint64 m_requestCount = 0;

    CPortTracer m_tracer;

    std::mutex m_observerMutex;
    std::map<int, std::function<void()>> m_observers;
    int m_nextObserverToken = 1;
};
