/*
 * Serves Modbus TCP requests from a register map that a test fills, with faults the test can plant
 * per register. A background thread in run() takes one request at a time, passes its PDU to
 * answer() and sends back the result; an empty result means silence. The test's thread changes and
 * reads the same maps, so both sides take m_mutex, and a change applies from the next request
 * answered.
 */
#include "FakeDrive.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A TCP read may return fewer bytes than asked, so this loops; a closed connection or an error
// gives false.
bool readAll(int fd, char* buffer, int size)
{
    int done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size_t(size - done));
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

// High byte first, so 20 D1 gives 8401; the quint8 casts keep a byte above 7F from being
// sign-extended.
int word(const QByteArray& data, int at)
{
    return (quint8(data[at]) << 8) | quint8(data[at + 1]);
}

void appendWord(QByteArray* data, int value)
{
    data->append(char((value >> 8) & 0xFF));
    data->append(char(value & 0xFF));
}

} // namespace

CFakeDrive::CFakeDrive(int node, const QByteArray& identification)
    : m_node(node), m_identification(identification)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero so that bind picks a free one, which getsockname then reports;
    // m_port stays 0 if a step fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 4) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

CFakeDrive::~CFakeDrive()
{
    // The thread uses the listener until it ends, so it is joined before the socket is closed.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void CFakeDrive::setRegister(int r, quint16 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registers[r] = value;
}

quint16 CFakeDrive::value(int r) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looks up without inserting, because answer() takes any key in the map as an existing
    // register.
    const auto it = m_registers.find(r);
    return it == m_registers.end() ? 0 : it->second;
}

void CFakeDrive::ignoreWrites(int r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ignored.insert(r);
}

void CFakeDrive::refuse(int r, int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused[r] = code;
}

void CFakeDrive::loseAnswers(int r, int times, Effect effect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lost[r] = Lost{times, std::move(effect)};
}

int CFakeDrive::requests(int function) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_requests.find(function);
    return it == m_requests.end() ? 0 : it->second;
}

void CFakeDrive::run()
{
    // One client at a time, polled so that the destructor's stop is seen within 20 ms.
    int client = -1;
    while (!m_stop) {
        pollfd pfd{client >= 0 ? client : m_listener, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0)
            continue;
        if (client < 0) {
            client = ::accept(m_listener, nullptr, nullptr);
            continue;
        }
        char header[7];
        if (!readAll(client, header, 7)) {
            ::close(client);
            client = -1;
            continue;
        }
        // The length field counts the unit id already read in header[6], so a three-register read
        // with length 6 leaves a 5-byte body.
        const int length = (quint8(header[4]) << 8) | quint8(header[5]);
        std::vector<char> body(size_t(std::max(0, length - 1)));
        if (length < 2 || !readAll(client, body.data(), int(body.size()))) {
            ::close(client);
            client = -1;
            continue;
        }
        if (quint8(header[6]) != m_node)
            continue;
        const QByteArray pdu = answer(QByteArray(body.data(), int(body.size())));
        if (pdu.isEmpty())
            continue;
        QByteArray frame(header, 4);
        appendWord(&frame, pdu.size() + 1);
        frame.append(header[6]);
        frame.append(pdu);
        if (::write(client, frame.constData(), size_t(frame.size())) != frame.size()) {
            ::close(client);
            client = -1;
        }
    }
    if (client >= 0)
        ::close(client);
}

QByteArray CFakeDrive::answer(const QByteArray& pdu)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int function = quint8(pdu[0]);
    ++m_requests[function];
    QByteArray out(1, char(function));
    const auto exception = [&](int code) {
        QByteArray e(1, char(function | 0x80));
        e.append(char(code));
        return e;
    };
    if (function == 0x11) {
        out.append(char(m_identification.size()));
        out.append(m_identification);
        return out;
    }
    const int first = word(pdu, 1);
    const int count = function == 6 ? 1 : word(pdu, 3);
    // Checks the whole range before any store, so one refused or absent register leaves a block
    // write without effect.
    for (int r = first; r < first + count; ++r) {
        if (m_refused.count(r))
            return exception(m_refused[r]);
        if (!m_registers.count(r))
            return exception(2);
    }
    if (function == 3) {
        out.append(char(2 * count));
        for (int r = first; r < first + count; ++r)
            appendWord(&out, m_registers[r]);
        return out;
    }
    if (function == 6 || function == 16) {
        for (int r = first; r < first + count; ++r) {
            const auto lost = m_lost.find(r);
            // The first register with losses left uses up one, runs its effect in place of the
            // store and ends the request unanswered.
            if (lost != m_lost.end() && lost->second.times > 0) {
                --lost->second.times;
                lost->second.effect(m_registers);
                return QByteArray();
            }
        }
        // Function 16 has a count and a byte count before its values, so they start at 6 rather
        // than 3.
        const int at = function == 6 ? 3 : 6;
        for (int i = 0; i < count; ++i)
            if (!m_ignored.count(first + i))
                m_registers[first + i] = quint16(word(pdu, at + 2 * i));
        return function == 6 ? pdu : pdu.left(5);
    }
    return exception(1);
}
