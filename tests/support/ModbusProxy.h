#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A logging Modbus TCP proxy for tests and benchmarks: it listens on 127.0.0.1 at a port the
// system chooses, passes every connection on to a server on 127.0.0.1 and logs each request
// that goes through (unit id, function, first register and count of reads and writes) with the
// time it left and the time its answer came back. One thread of its own forwards both ways; it
// stops with the object.
class CModbusProxy
{
public:
    using Clock = std::chrono::steady_clock;

    struct Request
    {
        int unit = 0;
        int function = 0;
        int first = 0; // functions 3, 6 and 16; else 0
        int count = 0; // registers read or written (6: 1); else 0
        // The frames' lengths as RTU frames (address, function and data, CRC); 0: no answer.
        int requestBytes = 0;
        int answerBytes = 0;
        Clock::time_point sent;
        Clock::time_point answered; // sent when no answer came (yet)
    };

    CModbusProxy() = default;
    ~CModbusProxy() { stop(); }
    CModbusProxy(const CModbusProxy&) = delete;
    CModbusProxy& operator=(const CModbusProxy&) = delete;

    // Listens and forwards to serverPort; false when no socket could be had.
    bool start(int serverPort);
    void stop();

    int port() const { return m_port; }
    // "tcp:127.0.0.1:PORT", the bus device that reaches the server through the proxy.
    const char* device() const { return m_device; }

    // The requests logged since the start or the last clear, in the order they left.
    std::vector<Request> requests() const;
    void clear();

private:
    struct Link;
    void run();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_serverPort = 0;
    int m_port = 0;
    char m_device[32] = {};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    size_t m_cleared = 0; // requests logged before the last clear
};
