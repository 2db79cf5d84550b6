#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// A small Modbus device of a test's own, as devices and gateways nobody on this project wrote
// behave: over TCP on 127.0.0.1 at a port the system picks (MBAP frames, the answer carries the
// request's transaction and unit ids) or as RTU on a serial device (frames with CRC). A handler
// decides every answer: its PDU, how late it goes out, or none at all. Over RTU the responder
// also measures the silence the master kept before each request after the last answer.
class CTestModbusDevice
{
public:
    struct Answer
    {
        QByteArray pdu; // empty: no answer
        std::chrono::milliseconds delay{0};
    };
    // unit (RTU: the address) and the request PDU; runs on the device's thread.
    using Handler = std::function<Answer(int unit, const QByteArray& pdu)>;

    explicit CTestModbusDevice(Handler handler) : m_handler(std::move(handler)) {}
    ~CTestModbusDevice() { stop(); }
    CTestModbusDevice(const CTestModbusDevice&) = delete;
    CTestModbusDevice& operator=(const CTestModbusDevice&) = delete;

    // Listens on loopback TCP; false when it cannot.
    bool startTcp();
    // Serves RTU on a serial device (a pseudo-terminal end).
    bool startRtu(const QString& device);
    void stop();
    // TCP: closes every connection, as servers do with idle ones; returns once they are closed.
    void closeConnections();
    int port() const { return m_port; }
    QString tcpDevice() const;

    int requests() const { return m_requests.load(); }
    // RTU: the shortest silence between an answer's last byte written and the next request's
    // first byte, in microseconds; -1 while no request followed an answer.
    qint64 shortestSilenceUs() const { return m_shortestSilenceUs.load(); }
    int silencesMeasured() const { return m_silences.load(); }

    // Answers: to a read request, the registers' values as `value` gives them; an exception.
    static QByteArray readAnswer(const QByteArray& request, const std::function<int(int)>& value);
    static QByteArray exception(const QByteArray& request, int code);
    // The register address and count of a read request PDU.
    static int address(const QByteArray& pdu);
    static int count(const QByteArray& pdu);

private:
    void wake();
    void serveTcp();
    void serveRtu();

    Handler m_handler;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_closeAll{false};
    int m_listener = -1;
    int m_serial = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_requests{0};
    std::atomic<qint64> m_shortestSilenceUs{-1};
    std::atomic<int> m_silences{0};
};
