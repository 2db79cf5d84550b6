/*
 * Serves Modbus requests over TCP from one listener and a map of connections, all non-blocking and
 * driven by a poll loop. Each service pass accepts connections, reads requests, sends the answers
 * that are due, continues with requests already buffered and finally closes idle connections.
 * Answers wait in the base class under their socket number as channel, so closing a socket must
 * also drop its answers. Closing changes the map, so loops that may close work on a copied list of
 * sockets or start again from the first entry.
 */
#include "TcpLink.h"

#include "SimOptions.h"
#include "texts/Texts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kAnyDriveUnit = 255;
} // namespace

// A negative idle time-out counts as 0, which means connections are never closed for idleness.
CTcpLink::CTcpLink(const CDriveSet& drives, const CSimOptions& options)
    : CLink(drives, options), m_host(options.host), m_requestedPort(options.port),
      m_idleTimeout(std::chrono::seconds(std::max(0, options.idleTimeoutS)))
{}

CTcpLink::~CTcpLink()
{
    // close() erases the entry, so each round takes the first one afresh instead of keeping an
    // iterator.
    while (!m_connections.empty())
        close(m_connections.begin()->first);
    if (m_listener >= 0)
        ::close(m_listener);
}

bool CTcpLink::listen(QString* error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = m_host.toUtf8();
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found) {
        *error = CTexts::text("sim.unknownHost").arg(m_host);
        return false;
    }
    sockaddr_in address{};
    // The hints ask for IPv4 only, so the result fits a sockaddr_in. Only the first address found
    // is used. No service was given to the lookup, so the port is filled in separately.
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(quint16(m_requestedPort));

    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Lets a restarted simulator bind its port again while connections of the previous run are
    // still in TIME_WAIT.
    const int on = 1;
    if (m_listener >= 0)
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        // Saved at once, because the text and close calls below may change errno.
        const int code = errno;
        *error = CTexts::text("sim.cannotListen")
                     .arg(m_host)
                     .arg(m_requestedPort)
                     .arg(CTexts::systemError(code));
        if (code == EACCES && m_requestedPort < 1024)
            *error += CTexts::text("sim.privilegedPort");
        if (m_listener >= 0)
            ::close(m_listener);
        // -1 marks that there is no listener; the polling, the deadline and the destructor all
        // test for it.
        m_listener = -1;
        return false;
    }
    // Reads back what was really bound. With port 0 this is the only way to learn the system's
    // choice, and a host given as "localhost" is reported as a numeric address from here on.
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
    // A resting listener is left out, since its waiting connection would make poll return at once.
    if (m_listener >= 0 && Clock::now() >= m_acceptRestsUntil)
        descriptors->push_back({m_listener, POLLIN, 0});
    // A connection without room is not read; a hang-up is still reported.
    for (const auto& connection : m_connections)
        descriptors->push_back(
            {connection.first, short(hasRoom(connection.first) ? POLLIN : 0), 0});
}

CLink::Clock::time_point CTcpLink::nextDeadline() const
{
    Clock::time_point deadline = CLink::nextDeadline();
    // Without this deadline the listener could stay out of the poll set long after its rest is
    // over.
    if (m_listener >= 0 && m_acceptRestsUntil > Clock::now())
        deadline = std::min(deadline, m_acceptRestsUntil);
    if (m_idleTimeout != Clock::duration::zero()) {
        // A connection waiting for answers becomes active again when they go out.
        for (const auto& connection : m_connections) {
            if (!waitsForAnswers(connection.first))
                deadline = std::min(deadline, connection.second.lastActive + m_idleTimeout);
        }
    }
    return deadline;
}

void CTcpLink::service(const std::vector<pollfd>& ready, Clock::time_point now)
{
    if (m_listener >= 0 && (findReady(ready, m_listener) & POLLIN))
        accept(now);
    // receive() may close a connection and erase it from the map, so the sockets are gathered
    // before any is read.
    std::vector<int> readable;
    for (const auto& connection : m_connections) {
        if (findReady(ready, connection.first) & (POLLIN | POLLHUP | POLLERR))
            readable.push_back(connection.first);
    }
    for (int socket : readable)
        receive(socket, now);
    for (const Outgoing& outgoing : takeDue(now))
        send(outgoing, now);
    // Answers that went out made room: requests already read go on.
    std::vector<int> sockets;
    for (const auto& connection : m_connections)
        sockets.push_back(connection.first);
    for (int socket : sockets)
        answerBuffered(socket, now);
    closeIdle(now);
}

void CTcpLink::accept(Clock::time_point now)
{
    // Takes every waiting connection; with the backlog empty, accept4 fails with EAGAIN and the
    // loop ends without a rest.
    for (;;) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            // Out of descriptors the connection stays in the backlog and the listener stays
            // readable: rest instead of trying again at once, until a connection closes.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptRestsUntil = now + kAcceptRest;
            return;
        }
        // Accepted and closed at once, so the client sees the link end instead of hanging in the
        // backlog.
        if (m_scheduler.linkDropped()) {
            ::close(socket);
            continue;
        }
        // Answers are small, and Nagle's algorithm could hold them back and distort the simulated
        // timing.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_connections[socket] = Connection{CTcpFramer(), now};
    }
}

void CTcpLink::receive(int socket, Clock::time_point now)
{
    char buffer[4096];
    // One read a pass: anything beyond 4096 bytes stays in the kernel and makes poll report the
    // socket again.
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // 0 means the client has closed its side; any other error ends the connection as well.
    if (got <= 0) {
        close(socket);
        return;
    }
    m_statistics.bytesReceived += got;
    Connection& connection = m_connections[socket];
    connection.framer.append(QByteArray(buffer, int(got)));
    connection.lastActive = now;
    answerBuffered(socket, now);
}

void CTcpLink::answerBuffered(int socket, Clock::time_point now)
{
    CMbapRequest request;
    // Room is tested before each frame. When it runs out, the remaining frames stay in the framer
    // until a later service pass, after answers have gone out.
    while (hasRoom(socket)) {
        const auto found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        const CTcpFramer::Result result = found->second.framer.next(&request);
        if (result == CTcpFramer::NeedMore)
            return;
        if (result == CTcpFramer::Broken) {
            m_statistics.bytesDropped += found->second.framer.pendingBytes();
            close(socket);
            return;
        }
        ++m_statistics.framesReceived;
        const int node = nodeOfUnit(request.unit);
        // The request is used up without an answer, so the client runs into its own time-out, and
        // the next frame is tried.
        if (node < 0) {
            ++m_statistics.framesForOtherNodes;
            continue;
        }
        // The first function wraps the answer with the request's transaction and unit ids; it
        // refers to request, which the next round overwrites. The second damages byte 7, the
        // function code after the 7-byte MBAP header: 0x03 becomes 0x43. The header stays intact,
        // so the client can still find the next frame.
        answer(
            node, request.pdu, socket, now,
            [&request](const QByteArray& pdu) { return CTcpFramer::frame(request, pdu); },
            [](QByteArray* bytes) { (*bytes)[7] = char((*bytes)[7] ^ 0x40); });
    }
}

int CTcpLink::nodeOfUnit(int unit) const
{
    if (servesNode(unit))
        return unit;
    // Node addresses end at 247, so 255 cannot clash with one. With two or more drives it names
    // none of them.
    if (unit == kAnyDriveUnit && m_responders.size() == 1)
        return m_responders.begin()->first;
    return -1;
}

void CTcpLink::closeIdle(Clock::time_point now)
{
    if (m_idleTimeout == Clock::duration::zero())
        return;
    // The test includes the exact time-out, matching nextDeadline: a wake-up right at the deadline
    // closes the connection instead of waking the loop again.
    std::vector<int> idle;
    for (const auto& connection : m_connections) {
        // A connection waiting for its answers is not idle.
        if (now - connection.second.lastActive >= m_idleTimeout &&
            !waitsForAnswers(connection.first))
            idle.push_back(connection.first);
    }
    for (int socket : idle)
        close(socket);
}

// The system hands a freed number to a later connection, so answers left under it would reach the
// wrong client. The number is passed by value because callers take it from the map entry erased
// here.
void CTcpLink::close(int socket)
{
    ::close(socket);
    m_connections.erase(socket);
    // Answers still waiting for this connection have nowhere to go.
    dropAnswers(socket);
    m_acceptRestsUntil = Clock::time_point(); // a descriptor is free again
}

void CTcpLink::send(const Outgoing& outgoing, Clock::time_point now)
{
    // The due answers have already left the queue, so close() cannot drop them. If the first of
    // two answers to one socket fails, the second finds no connection here and is skipped.
    const auto connection = m_connections.find(outgoing.channel);
    if (connection != m_connections.end()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE.
        const ssize_t sent = ::send(outgoing.channel, outgoing.bytes.constData(),
                                    size_t(outgoing.bytes.size()), MSG_NOSIGNAL);
        // A partial send counts as failed too: the next answer would follow a cut-off frame and
        // the client would lose its place in the stream.
        if (sent == outgoing.bytes.size()) {
            ++m_statistics.framesSent;
            m_statistics.bytesSent += sent;
            connection->second.lastActive = now;
        } else {
            close(outgoing.channel); // a client that does not read its answers
        }
    }
    // Applies even if this answer's own connection has gone: the drop ends every connection.
    if (outgoing.dropAfter) {
        while (!m_connections.empty())
            close(m_connections.begin()->first);
    }
}
