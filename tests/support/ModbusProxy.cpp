/*
 * Relays Modbus TCP traffic between clients and one local server and logs the requests with the
 * times of their answers. start() opens the listening socket and a wake pipe, then starts a thread
 * in run(), which polls the sockets, passes the bytes on unchanged and afterwards cuts a copy of
 * them into frames for the log. Transaction ids pair an answer with its request. The log is shared
 * with the callers of requests() and clear() under m_mutex; the links belong to the thread, and
 * stop() joins it before closing the other descriptors.
 */
#include "support/ModbusProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr size_t kHeader = 7; // MBAP: transaction, protocol, length, unit

// The index has to leave room for two bytes. The casts keep bytes from 0x80 up from turning
// negative: 0x01 0x90 gives 400.
int word(const std::string& bytes, size_t at)
{
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// Cuts the complete MBAP frames off the front of the buffer.
template <typename Take> void takeFrames(std::string* buffer, Take take)
{
    while (buffer->size() >= kHeader) {
        // The length field counts what follows it, unit id included, so a frame has 6 + length
        // bytes: length 6 makes 12. An incomplete frame stays in the buffer until more bytes are
        // appended.
        const size_t length = size_t(word(*buffer, 4));
        if (buffer->size() < 6 + length)
            return;
        take(buffer->substr(0, 6 + length));
        buffer->erase(0, 6 + length);
    }
}

bool sendAll(int fd, const char* data, size_t size)
{
    // send() may accept part of the data, so the rest goes out in further rounds. MSG_NOSIGNAL
    // turns a closed peer into an error return instead of a SIGPIPE.
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// Without this, small frames can be held back until earlier ones are acknowledged, which would
// distort the logged times.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

// A client connection and its own connection to the server. It owns both sockets, so erasing a
// Link ends both sides.
struct CModbusProxy::Link
{
    int client = -1;
    int server = -1;
    std::string fromClient;
    std::string fromServer;
    std::map<int, size_t> open; // transaction id → number of its request since the start

    ~Link()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

bool CModbusProxy::start(int serverPort)
{
    // Ends an earlier run first: assigning to a std::thread that is still joinable would terminate
    // the process.
    stop();
    m_serverPort = serverPort;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the system choose, and getsockname() then gives the number. On failure the
    // descriptors stay in the members until stop() closes them.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    std::snprintf(m_device, sizeof m_device, "tcp:127.0.0.1:%d", m_port);
    m_thread = std::thread(&CModbusProxy::run, this);
    return true;
}

void CModbusProxy::stop()
{
    // run() polls without a timeout, so the byte in the pipe is what ends it. The descriptors are
    // closed after the join, when the thread no longer polls them.
    if (m_thread.joinable()) {
        const char stop = 1;
        (void)!::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::vector<CModbusProxy::Request> CModbusProxy::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void CModbusProxy::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Request numbers go on counting across a clear, so a late answer is not credited to a newer
    // entry: after 10 cleared requests, number 12 is at index 2.
    m_cleared += m_requests.size();
    m_requests.clear();
}

void CModbusProxy::run()
{
    std::vector<std::unique_ptr<Link>> links;
    for (;;) {
        // Rebuilt in each round: pipe, listener, then two entries per link, so link 1 has its
        // client at 4 and its server at 5.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const auto& link : links) {
            fds.push_back({link->client, POLLIN, 0});
            fds.push_back({link->server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            continue;
        // Leaving destroys the links and thereby closes their sockets.
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            auto link = std::make_unique<Link>();
            link->client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            link->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in server{};
            server.sin_family = AF_INET;
            server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            server.sin_port = htons(uint16_t(m_serverPort));
            if (link->client >= 0 && link->server >= 0 &&
                ::connect(link->server, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
                noDelay(link->client);
                noDelay(link->server);
                links.push_back(std::move(link));
            }
            // The new link has no entries in fds, so the index below would run past the end. Data
            // that was ready is reported again by the next poll().
            continue; // the poll list changed
        }
        // Links are removed after the loop, since erasing one inside it would shift the others
        // against their entries in fds.
        std::vector<Link*> closed;
        for (size_t i = 0; i < links.size(); ++i) {
            Link& link = *links[i];
            for (const bool fromClient : {true, false}) {
                const pollfd& fd = fds[2 + 2 * i + (fromClient ? 0 : 1)];
                if (!fd.revents)
                    continue;
                char data[4096];
                const ssize_t got = ::recv(fd.fd, data, sizeof data, 0);
                // 0 is an orderly close, a negative value an error; either one, or a failed send,
                // ends the link in both directions.
                if (got <= 0 ||
                    !sendAll(fromClient ? link.server : link.client, data, size_t(got))) {
                    closed.push_back(&link);
                    break;
                }
                const auto now = Clock::now();
                std::lock_guard<std::mutex> lock(m_mutex);
                if (fromClient) {
                    link.fromClient.append(data, size_t(got));
                    takeFrames(&link.fromClient, [&](const std::string& frame) {
                        Request request;
                        request.unit = static_cast<unsigned char>(frame[6]);
                        request.function =
                            frame.size() > kHeader ? static_cast<unsigned char>(frame[7]) : 0;
                        // Needs 12 bytes: header, function and two words. In function 6 the second
                        // word is the value written, hence the count of 1.
                        if (frame.size() >= kHeader + 5 &&
                            (request.function == 3 || request.function == 6 ||
                             request.function == 16)) {
                            request.first = word(frame, 8);
                            request.count = request.function == 6 ? 1 : word(frame, 10);
                        }
                        // The length covers unit and PDU, and an RTU frame adds two CRC bytes:
                        // length 6 gives 8.
                        request.requestBytes = word(frame, 4) + 2;
                        request.sent = request.answered = now;
                        link.open[word(frame, 0)] = m_cleared + m_requests.size();
                        m_requests.push_back(request);
                    });
                } else {
                    link.fromServer.append(data, size_t(got));
                    takeFrames(&link.fromServer, [&](const std::string& frame) {
                        const auto at = link.open.find(word(frame, 0));
                        if (at == link.open.end())
                            return;
                        // A request logged before the last clear has a number below m_cleared and
                        // no entry any more.
                        if (at->second >= m_cleared && at->second - m_cleared < m_requests.size()) {
                            Request& answered = m_requests[at->second - m_cleared];
                            answered.answered = now;
                            answered.answerBytes = word(frame, 4) + 2;
                        }
                        link.open.erase(at);
                    });
                }
            }
        }
        for (Link* gone : closed)
            for (auto it = links.begin(); it != links.end(); ++it)
                if (it->get() == gone) {
                    links.erase(it);
                    break;
                }
    }
}
