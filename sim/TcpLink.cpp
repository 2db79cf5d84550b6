/*
 * Serves Modbus requests over non-blocking sockets from a single poll loop. After listen has
 * succeeded, each round collects the descriptors and passes the poll results to service, which
 * accepts clients, reads requests and then sends the answers that are due. Each connection has its
 * own framer, and the socket number also serves as the channel that leads an answer back to its
 * client. Closing a connection therefore has to remove both its framer and its waiting answers.
 */
#include "TcpLink.h"

#include "SimOptions.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

CTcpLink::CTcpLink(const CDriveSet& drives, const CSimOptions& options)
    : CLink(drives, options), m_host(options.host), m_requestedPort(options.port)
{}

CTcpLink::~CTcpLink()
{
    // close erases the map entry, so begin() is taken anew each time instead of iterating over a
    // map that shrinks.
    while (!m_connections.empty())
        close(m_connections.begin()->first);
    if (m_listener >= 0)
        ::close(m_listener);
}

bool CTcpLink::listen(QString* error)
{
    addrinfo hints{};
    // Asking for IPv4 alone guarantees that the address found is a sockaddr_in, which the copy
    // below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = m_host.toUtf8();
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found) {
        *error = QStringLiteral("cannot resolve the host \"%1\"").arg(m_host);
        return false;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(quint16(m_requestedPort));

    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Lets a restarted simulator bind its port again while old connections are still in TIME_WAIT.
    const int on = 1;
    if (m_listener >= 0)
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        // errno is saved first, because building the message may overwrite it.
        const int code = errno;
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(m_host)
                     .arg(m_requestedPort)
                     .arg(QString::fromLocal8Bit(std::strerror(code)));
        if (code == EACCES && m_requestedPort < 1024)
            *error += QStringLiteral(" (ports below 1024 need privileges; name another port "
                                     "with --tcp HOST:PORT, or port 0 for a free one)");
        if (m_listener >= 0)
            ::close(m_listener);
        // With -1 the destructor does not close the descriptor a second time, and polling leaves
        // it out.
        m_listener = -1;
        return false;
    }
    // With port 0 the system has chosen the port, so the real one is read back. The host becomes
    // the numeric form of the bound address.
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    m_host = QString::fromLatin1(text);
    return true;
}

void CTcpLink::addPollDescriptors(std::vector<pollfd>* descriptors)
{
    if (m_listener >= 0)
        descriptors->push_back({m_listener, POLLIN, 0});
    for (const auto& connection : m_connections)
        descriptors->push_back({connection.first, POLLIN, 0});
}

void CTcpLink::service(const std::vector<pollfd>& ready, Clock::time_point now)
{
    if (m_listener >= 0 && (findReady(ready, m_listener) & POLLIN))
        accept();
    // The sockets are collected first because receive may close one, which would invalidate the
    // iterator of a loop over the map. Hang-ups and errors count as readable, so that recv reports
    // them and the connection is closed.
    std::vector<int> readable;
    for (const auto& connection : m_connections) {
        if (findReady(ready, connection.first) & (POLLIN | POLLHUP | POLLERR))
            readable.push_back(connection.first);
    }
    for (int socket : readable)
        receive(socket, now);
    for (const Outgoing& outgoing : takeDue(now))
        send(outgoing);
}

void CTcpLink::accept()
{
    // One poll event can stand for several waiting clients. The non-blocking listener ends the
    // loop by failing when none is left.
    for (;;) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0)
            return;
        if (m_scheduler.linkDropped()) {
            ::close(socket);
            continue;
        }
        // Small answers go out at once instead of waiting to be merged with later data.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The system reuses socket numbers, so a new client must start with an empty framer.
        m_connections[socket] = CTcpFramer();
    }
}

void CTcpLink::receive(int socket, Clock::time_point now)
{
    char buffer[4096];
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    // Nothing to read yet, or an interrupted call, is no reason to close. A result of 0 means the
    // client has ended the connection.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        close(socket);
        return;
    }
    m_statistics.bytesReceived += got;
    CTcpFramer& framer = m_connections[socket];
    framer.append(QByteArray(buffer, int(got)));
    CMbapRequest request;
    // One read may bring several requests or part of one. An incomplete rest stays in the framer
    // for the next read.
    for (;;) {
        const CTcpFramer::Result result = framer.next(&request);
        if (result == CTcpFramer::NeedMore)
            return;
        if (result == CTcpFramer::Broken) {
            m_statistics.bytesDropped += got;
            // This destroys the framer that the reference above names, so the loop must be left at
            // once.
            close(socket);
            return;
        }
        ++m_statistics.framesReceived;
        if (!servesNode(request.unit)) {
            ++m_statistics.framesForOtherNodes;
            continue;
        }
        // The first function wraps the answer in the request's header. The second damages a frame:
        // byte 7 is the function code right after the header, and 0x03 becomes 0x43. The header
        // stays intact, so the client can still find the end of the frame.
        answer(
            request.unit, request.pdu, socket, now,
            [&request](const QByteArray& pdu) { return CTcpFramer::frame(request, pdu); },
            [](QByteArray* bytes) { (*bytes)[7] = char((*bytes)[7] ^ 0x40); });
    }
}

void CTcpLink::close(int socket)
{
    ::close(socket);
    m_connections.erase(socket);
    // Answers still waiting for this connection have nowhere to go.
    for (auto it = m_outgoing.begin(); it != m_outgoing.end();) {
        it = it->channel == socket ? m_outgoing.erase(it) : it + 1;
    }
}

void CTcpLink::send(const Outgoing& outgoing)
{
    // The connection may have been closed since this answer was queued, for example by an earlier
    // failed send.
    if (m_connections.count(outgoing.channel)) {
        const ssize_t sent = ::send(outgoing.channel, outgoing.bytes.constData(),
                                    size_t(outgoing.bytes.size()), MSG_NOSIGNAL);
        // A partly sent frame would leave the client out of step with the stream, so a short send
        // ends the connection just as an error does.
        if (sent == outgoing.bytes.size()) {
            ++m_statistics.framesSent;
            m_statistics.bytesSent += sent;
        } else {
            close(outgoing.channel); // a client that does not read its answers
        }
    }
    // The drop happens even if this answer's own connection is already gone.
    if (outgoing.dropAfter) {
        while (!m_connections.empty())
            close(m_connections.begin()->first);
    }
}
