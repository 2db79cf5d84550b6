// quillon-sim under clients that misbehave: pipelining without reading, disconnecting with
// answers owed, holding connections idle until the descriptors run out. Every case must leave
// the simulator answering others and ending at SIGTERM. The times and CPU figures are
// recorded, and asserted only with bounds that a simulator that spins or hangs cannot meet.
#include "sim/TcpFramer.h"

#include "support/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
const QString kSimulator = QStringLiteral(QUILLON_BIN_DIR "/quillon-sim");

// The simulator started through the shell, so that the test can lower its descriptor limit
// with ulimit; exec keeps the process id the simulator's.
struct CSimulator
{
    CChildProcess process;
    int port = 0;

    bool start(const QString& options, int descriptors = 0)
    {
        QString command = QStringLiteral("exec %1 --tcp 127.0.0.1:0 %2").arg(kSimulator, options);
        if (descriptors > 0)
            command = QStringLiteral("ulimit -n %1 && ").arg(descriptors) + command;
        QString error;
        if (!process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, &error))
            return false;
        QString line;
        if (!process.readLine(&line, 10000) || !line.startsWith(QLatin1String("listening ")))
            return false;
        port = line.section(QLatin1Char(':'), -1).toInt();
        return port > 0;
    }

    // User and system CPU time of the simulator so far, in seconds.
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }

    // The descriptors the simulator has open.
    int openDescriptors() const
    {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(process.pid()))
                       .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                       .size());
    }
    // Waits, up to timeoutMs, until it has `count` descriptors open.
    void waitForDescriptors(int count, int timeoutMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (openDescriptors() < count && clock.elapsed() < timeoutMs) {
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 5);
        }
    }

    // SIGTERM, and how long the simulator took to end (-1 when it had to be killed).
    qint64 terminate()
    {
        QElapsedTimer clock;
        clock.start();
        const int code = process.stop(5000);
        return code == 0 ? clock.elapsed() : -1;
    }
};

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readRequest(quint16 transaction)
{
    const CMbapRequest request{transaction, 1, QByteArray::fromHex("0321350001")}; // 85.01
    return CTcpFramer::frame(request, request.pdu);
}

// A client that pipelines: one thread sends requests in bursts without waiting for answers
// (`count` of them or until the socket takes no more; or, when 0, until stopped), another reads
// whatever answers come.
class CPipeliningClient
{
public:
    CPipeliningClient(int port, int count) : m_fd(connectTo(port))
    {
        m_sender = std::thread([this, count] {
            QByteArray burst;
            for (int i = 0; i < 100; ++i)
                burst += readRequest(quint16(i));
            const int flags = MSG_NOSIGNAL | (count > 0 ? MSG_DONTWAIT : 0);
            for (int sent = 0; !m_stop && (count == 0 || sent < count); sent += 100) {
                if (::send(m_fd, burst.constData(), size_t(burst.size()), flags) != burst.size())
                    break;
                m_sent = sent + 100;
            }
        });
        m_reader = std::thread([this] {
            char buffer[65536];
            while (::recv(m_fd, buffer, sizeof buffer, 0) > 0) {
            }
        });
    }
    ~CPipeliningClient() { disconnect(); }
    bool connected() const { return m_fd >= 0; }
    // Waits until the burst of `count` has gone out.
    void finishSending() { m_sender.join(); }
    void disconnect()
    {
        m_stop = true;
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
        if (m_sender.joinable())
            m_sender.join();
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int sent() const { return m_sent; }

private:
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::thread m_sender;
    std::thread m_reader;
};

// The answer to one request on a fresh connection, or an empty array after timeoutMs.
QByteArray askOnce(int port, int timeoutMs)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    const QByteArray request = readRequest(0x4242);
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    pollfd wait{fd, POLLIN, 0};
    while (answer.size() < 11 && clock.elapsed() < timeoutMs &&
           ::poll(&wait, 1, int(timeoutMs - clock.elapsed())) > 0) {
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, int(got));
    }
    ::close(fd);
    return answer;
}

// Whether the peer closed the connection within timeoutMs (reads what came before).
bool closedByPeer(int fd, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    pollfd wait{fd, POLLIN, 0};
    while (clock.elapsed() < timeoutMs && ::poll(&wait, 1, int(timeoutMs - clock.elapsed())) > 0) {
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
    }
    return false;
}

} // namespace

// Two pipelining clients with answers delayed: one disconnects with thousands of requests sent.
// Its answers are dropped; the other's and a new client's answers come at the delay, and SIGTERM
// ends the simulator at once, also while the other still floods it.
TEST(SimulatorUnderAbuse, PipeliningClientsThatDisconnectLeaveItAnswering)
{
    CSimulator sim;
    ASSERT_TRUE(sim.start(QStringLiteral("--delay-ms 100")));
    CPipeliningClient staying(sim.port, 0);
    CPipeliningClient leaving(sim.port, 400000);
    ASSERT_TRUE(staying.connected() && leaving.connected());
    leaving.finishSending();
    leaving.disconnect();

    const double cpuBefore = sim.cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = askOnce(sim.port, 10000);
    const qint64 answerMs = clock.elapsed();
    EXPECT_EQ(answer.left(2).toHex(), "4242") << "a new client is answered";
    const double cpu = sim.cpuSeconds() - cpuBefore;
    RecordProperty("requestsOfTheLeavingClient", leaving.sent());
    RecordProperty("newClientAnswerMs", int(answerMs));
    RecordProperty("cpuMsMeanwhile", int(cpu * 1000));

    // SIGTERM while the other client still floods it.
    const qint64 endMs = sim.terminate();
    RecordProperty("sigtermMs", int(endMs));
    EXPECT_GE(endMs, 0) << "SIGTERM must end it";
    EXPECT_LT(endMs, 1000);
}

// With 32 descriptors the simulator runs out of them while clients keep connecting. It rests
// instead of spinning on a listener it cannot accept from, closes the idle connections after its
// idle time-out and then serves the waiting client.
TEST(SimulatorUnderAbuse, IdleConnectionsBeyondTheDescriptorLimitNeitherSpinNorBlockForEver)
{
    const int limit = 32;
    CSimulator sim;
    ASSERT_TRUE(sim.start(QStringLiteral("--idle-timeout 3"), limit));
    // As many as it can take and a few more in the listener's backlog (which holds 17).
    std::vector<int> idle;
    for (int open = sim.openDescriptors(); open < limit && idle.size() < 100;) {
        const int fd = connectTo(sim.port);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
        sim.waitForDescriptors(open + 1, 200);
        open = sim.openDescriptors();
    }
    for (int i = 0; i < 4; ++i)
        idle.push_back(connectTo(sim.port));
    ASSERT_GE(sim.openDescriptors(), limit);

    const double cpuBefore = sim.cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const QByteArray answer = askOnce(sim.port, 20000);
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = sim.cpuSeconds() - cpuBefore;
    EXPECT_EQ(answer.left(2).toHex(), "4242") << "served once the idle connections are closed";
    RecordProperty("connections", int(idle.size()));
    RecordProperty("waitingClientAnswerMs", int(wall * 1000));
    RecordProperty("cpuMsMeanwhile", int(cpu * 1000));
    // A loop that spins uses the whole wall time.
    EXPECT_LT(cpu, 0.5 * wall) << cpu << " s of CPU in " << wall << " s";
    EXPECT_TRUE(closedByPeer(idle.front(), 10000)) << "idle connections are closed";

    const qint64 endMs = sim.terminate();
    RecordProperty("sigtermMs", int(endMs));
    EXPECT_GE(endMs, 0);
    EXPECT_LT(endMs, 1000);
    for (int fd : idle)
        ::close(fd);
}
