/*
 * Plays a Modbus server over TCP or a serial line whose answers come from a handler. startTcp() or
 * startRtu() opens the device and a wake pipe and starts one thread, which collects bytes, cuts
 * them into requests and calls m_handler with the unit and the PDU. The answer it returns is
 * framed and sent after its delay; an empty PDU means silence. The handler therefore runs on the
 * serving thread, not the test's. stop() sets a flag, wakes the thread and joins it before the
 * descriptors are closed.
 */
#include "support/TestModbusDevice.h"

#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// High byte first; the caller makes sure that i + 1 is inside. quint8 keeps bytes from 0x80 up
// from turning negative.
int wordAt(const QByteArray& bytes, int i)
{
    return (quint8(bytes[i]) << 8) | quint8(bytes[i + 1]);
}

void appendWord(QByteArray* bytes, int word)
{
    bytes->append(char((word >> 8) & 0xFF));
    bytes->append(char(word & 0xFF));
}

// The Modbus RTU checksum over the first length bytes, so a caller can leave out the two CRC bytes
// at a frame's end.
quint16 crc16(const QByteArray& bytes, int length)
{
    quint16 crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// The length of the RTU request frame the buffer starts with, CRC included; 0 while unknown.
int rtuRequestLength(const QByteArray& buffer)
{
    if (buffer.size() < 2)
        return 0;
    switch (quint8(buffer[1])) {
    case 0x03:
    case 0x06:
        // Address, function, two words and the CRC: 1 + 1 + 4 + 2.
        return 8;
    case 0x10:
        // Byte 6 holds the number of data bytes, so the length is unknown before 7 bytes are
        // there. The other fields take 9: writing two registers gives 9 + 4 = 13.
        return buffer.size() < 7 ? 0 : 9 + quint8(buffer[6]);
    case 0x11:
        return 4;
    default:
        // An unknown function has no known length; serveRtu() takes the negative value as a reason
        // to drop the buffer.
        return -1;
    }
}

// A TCP answer waiting for its time. The socket is not owned here; it belongs to the connection
// map in serveTcp().
struct Outgoing
{
    Clock::time_point due;
    int fd;
    QByteArray bytes;
};
} // namespace

int CTestModbusDevice::address(const QByteArray& pdu)
{
    // Byte 0 of a PDU is the function code, so the address starts at byte 1. A request too short
    // to hold one gives -1.
    return pdu.size() >= 3 ? wordAt(pdu, 1) : -1;
}

int CTestModbusDevice::count(const QByteArray& pdu)
{
    return pdu.size() >= 5 ? wordAt(pdu, 3) : 0;
}

QByteArray CTestModbusDevice::readAnswer(const QByteArray& request,
                                         const std::function<int(int)>& value)
{
    QByteArray answer(1, char(0x03));
    // The byte count is a single byte, which is enough for 127 registers. Reading 10 registers
    // from address 100 gives a count of 20 and calls value with 100 to 109.
    answer.append(char(2 * count(request)));
    for (int i = 0; i < count(request); ++i)
        appendWord(&answer, value(address(request) + i));
    return answer;
}

QByteArray CTestModbusDevice::exception(const QByteArray& request, int code)
{
    // The top bit of the function code marks an exception: 0x03 becomes 0x83. The request must not
    // be empty.
    QByteArray answer(1, char(quint8(request[0]) | 0x80));
    answer.append(char(code));
    return answer;
}

QString CTestModbusDevice::tcpDevice() const
{
    return QStringLiteral("tcp:127.0.0.1:%1").arg(m_port);
}

bool CTestModbusDevice::startTcp()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address holds port 0, so the system chooses a free one and getsockname() reads it back.
    // What was opened before a failure is left for stop() to close.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serveTcp(); });
    return true;
}

bool CTestModbusDevice::startRtu(const QString& device)
{
    m_serial = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The current settings are the base for raw mode, in which the terminal passes bytes on
    // without echo, line buffering or translation, as binary frames need. The flush then drops
    // bytes from before the start.
    termios settings{};
    if (m_serial < 0 || ::tcgetattr(m_serial, &settings) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    ::cfmakeraw(&settings);
    ::tcsetattr(m_serial, TCSANOW, &settings);
    ::tcflush(m_serial, TCIOFLUSH);
    m_thread = std::thread([this] { serveRtu(); });
    return true;
}

void CTestModbusDevice::wake()
{
    // Ends a poll() at once that could otherwise sleep for up to a second.
    if (m_wake[1] >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(m_wake[1], "x", 1);
    }
}

void CTestModbusDevice::closeConnections()
{
    // The flag is set before the wake so that the thread finds it. serveTcp() resets it once the
    // sockets are closed, which ends the wait; this call is therefore for the TCP mode, and from
    // inside the handler it would wait for its own thread.
    m_closeAll = true;
    wake();
    while (m_closeAll && m_thread.joinable())
        std::this_thread::yield();
}

void CTestModbusDevice::stop()
{
    m_stopping = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    // Closed after the join, so the thread cannot poll a descriptor number that has been given to
    // something else.
    for (int* fd : {&m_listener, &m_serial, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CTestModbusDevice::serveTcp()
{
    std::map<int, QByteArray> connections; // by socket: bytes not yet a whole frame
    std::vector<Outgoing> outgoing;        // by due time
    while (!m_stopping) {
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto& connection : connections)
            fds.push_back({connection.first, POLLIN, 0});
        // Sleeps until the earliest answer is due. The cast cuts off fractions: 2.7 ms waits 2 ms,
        // then polls with 0 until the time has come.
        int wait = 1000;
        if (!outgoing.empty())
            wait = int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                               outgoing.front().due - Clock::now())
                                               .count()));
        ::poll(fds.data(), fds.size(), wait);
        // Without emptying the pipe, poll() would return at once in the following rounds.
        if (fds[0].revents & POLLIN) {
            char bytes[16];
            [[maybe_unused]] const ssize_t ignored = ::read(m_wake[0], bytes, sizeof bytes);
        }
        if (m_closeAll) {
            for (const auto& connection : connections)
                ::close(connection.first);
            connections.clear();
            // Planned answers go too, since a new connection may get the same descriptor number.
            // The flag is reset last because closeConnections() returns on it.
            outgoing.clear();
            m_closeAll = false;
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int on = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The lookup creates an empty buffer. The socket is not yet in fds and is first read
            // in the next round.
            if (socket >= 0)
                connections[socket];
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            char bytes[1024];
            const ssize_t got = ::recv(fds[i].fd, bytes, sizeof bytes, 0);
            if (got <= 0) {
                ::close(fds[i].fd);
                connections.erase(fds[i].fd);
                continue;
            }
            QByteArray& buffer = connections[fds[i].fd];
            buffer.append(bytes, int(got));
            // The length field counts the unit and the PDU, so length 6 needs 12 bytes and leaves
            // a PDU of 5. Several requests may arrive in one read, and a partial one stays in the
            // buffer.
            while (buffer.size() >= 7 && buffer.size() >= 6 + wordAt(buffer, 4)) {
                const int length = wordAt(buffer, 4);
                const int unit = quint8(buffer[6]);
                // Transaction and protocol id go back unchanged, so the client can match the
                // answer.
                const QByteArray header = buffer.left(4);
                const QByteArray pdu = buffer.mid(7, length - 1);
                buffer.remove(0, 6 + length);
                ++m_requests;
                const Answer answer = m_handler(unit, pdu);
                if (answer.pdu.isEmpty())
                    continue;
                QByteArray frame = header;
                appendWord(&frame, int(answer.pdu.size()) + 1);
                frame.append(char(unit));
                frame.append(answer.pdu);
                const Outgoing planned{Clock::now() + answer.delay, fds[i].fd, frame};
                // Keeps the list sorted by due time; upper_bound puts equal times in order of
                // arrival. An answer with a short delay can overtake an earlier one with a long
                // delay.
                outgoing.insert(std::upper_bound(outgoing.begin(), outgoing.end(), planned,
                                                 [](const Outgoing& a, const Outgoing& b) {
                                                     return a.due < b.due;
                                                 }),
                                planned);
            }
        }
        while (!outgoing.empty() && outgoing.front().due <= Clock::now()) {
            const Outgoing& next = outgoing.front();
            // Skips an answer whose socket is no longer in the map.
            if (connections.count(next.fd))
                ::send(next.fd, next.bytes.constData(), size_t(next.bytes.size()), MSG_NOSIGNAL);
            outgoing.erase(outgoing.begin());
        }
    }
    for (const auto& connection : connections)
        ::close(connection.first);
}

void CTestModbusDevice::serveRtu()
{
    QByteArray buffer;
    Clock::time_point firstByte;
    Clock::time_point lastAnswer;
    bool answered = false;
    while (!m_stopping) {
        pollfd fds[] = {{m_wake[0], POLLIN, 0}, {m_serial, POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0 || !(fds[1].revents & POLLIN))
            continue; // woken to stop, or nothing yet
        char bytes[512];
        const ssize_t got = ::read(m_serial, bytes, sizeof bytes);
        if (got <= 0)
            continue;
        // The start of a request is the time its first bytes were read, however many reads the
        // rest takes.
        if (buffer.isEmpty())
            firstByte = Clock::now();
        buffer.append(bytes, int(got));
        for (int length = rtuRequestLength(buffer); length != 0 && buffer.size() >= length;
             length = rtuRequestLength(buffer)) {
            // The negative length is tested first, as it must not reach the checksum or the
            // indexes. The CRC arrives low byte first.
            if (length < 0 || crc16(buffer, length - 2) != (quint8(buffer[length - 2]) |
                                                            (quint8(buffer[length - 1]) << 8))) {
                buffer.clear(); // out of step: wait for the next frame
                break;
            }
            // Measures from the end of an answer to the next request, once per answer; requests
            // after an unanswered one add nothing. A negative minimum means none was measured yet:
            // 4000 and then 3600 leave 3600.
            if (answered) {
                const qint64 silence =
                    std::chrono::duration_cast<std::chrono::microseconds>(firstByte - lastAnswer)
                        .count();
                const qint64 shortest = m_shortestSilenceUs.load();
                if (shortest < 0 || silence < shortest)
                    m_shortestSilenceUs = silence;
                ++m_silences;
                answered = false;
            }
            const int unit = quint8(buffer[0]);
            // Without the address and the two CRC bytes, an 8-byte frame leaves a PDU of 5.
            const QByteArray pdu = buffer.mid(1, length - 3);
            buffer.remove(0, length);
            ++m_requests;
            const Answer answer = m_handler(unit, pdu);
            if (answer.pdu.isEmpty())
                continue;
            // Unlike in serveTcp(), the delay blocks the thread, so answers keep the order of
            // their requests and stop() waits for it to pass.
            std::this_thread::sleep_for(answer.delay);
            QByteArray frame(1, char(unit));
            frame.append(answer.pdu);
            const quint16 crc = crc16(frame, int(frame.size()));
            frame.append(char(crc & 0xFF));
            frame.append(char(crc >> 8));
            // A partial or failed write does not count as an answer, so no silence is measured
            // from it.
            if (::write(m_serial, frame.constData(), size_t(frame.size())) == frame.size()) {
                lastAnswer = Clock::now();
                answered = true;
            }
        }
    }
}
