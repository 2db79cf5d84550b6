#include "TestDrive.h"

#include "zdrcom32/Crc16.h"
#include "sim/RtuFramer.h"
#include "sim/ServerLoop.h"
#include "sim/SimOptions.h"
#include "sim/TcpFramer.h"
#include "sim/TcpLink.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace {
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

QByteArray rtu(std::initializer_list<int> values)
{
    return CCrc16::append(bytes(values));
}

QByteArray readRequest(int node)
{
    return rtu({node, 0x03, 0x21, 0x6D, 0x00, 0x02});
}

QByteArray writeRequest(int node)
{
    return rtu({node, 0x10, 0x21, 0x6D, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02});
}

QByteArray readAnswer(int node)
{
    return rtu({node, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02});
}

// Every frame the framer gives out, as address and function.
std::vector<std::pair<int, int>> drain(CRtuFramer& framer, bool lineSilent = false)
{
    std::vector<std::pair<int, int>> frames;
    QByteArray frame;
    while (framer.next(&frame, lineSilent))
        frames.emplace_back(quint8(frame[0]), quint8(frame[1]));
    return frames;
}
} // namespace

TEST(RtuFramer, CrcOfAKnownFrame)
{
    // Read of 2 registers from 0 at node 1: the well-known CRC C4 0B.
    const QByteArray frame = rtu({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
    EXPECT_EQ(quint8(frame[6]), 0xC4);
    EXPECT_EQ(quint8(frame[7]), 0x0B);
    EXPECT_TRUE(CCrc16::check(frame.constData(), int(frame.size())));
}

TEST(RtuFramer, StaysInStepWhileFramesForOtherNodesPass)
{
    // A scan of nodes 1 … 10 with report server id, another drive's answer, then reads and a
    // write for several nodes, all in one burst and then byte by byte.
    QByteArray stream;
    std::vector<std::pair<int, int>> expected;
    for (int node = 1; node <= 10; ++node) {
        stream += rtu({node, 0x11});
        expected.emplace_back(node, 0x11);
    }
    stream += readRequest(3) + readAnswer(3) + writeRequest(7) + readRequest(7);
    expected.insert(expected.end(), {{3, 0x03}, {7, 0x10}, {7, 0x03}});
    stream += rtu({3, 0x83, 0x02}) + rtu({9, 0x06, 0x21, 0x6D, 0x00, 0x05}); // exception, write

    for (int chunk : {int(stream.size()), 1, 3}) {
        SCOPED_TRACE(chunk);
        CRtuFramer framer;
        std::vector<std::pair<int, int>> frames;
        for (int i = 0; i < stream.size(); i += chunk) {
            framer.append(stream.mid(i, chunk));
            for (const auto& f : drain(framer))
                frames.push_back(f);
        }
        // The write to node 9 has the shape of its own answer: it counts as a request.
        auto all = expected;
        all.emplace_back(9, 0x06);
        EXPECT_EQ(frames, all);
        EXPECT_EQ(framer.droppedBytes(), 0);
        EXPECT_EQ(framer.skippedAnswers(), 2) << "the read answer and the exception";
        EXPECT_EQ(framer.pendingBytes(), 0);
    }
}

TEST(RtuFramer, DropsBadFramesAndGarbageAndFindsTheNextFrame)
{
    struct Case
    {
        const char* name;
        QByteArray before;
    };
    QByteArray badCrc = readRequest(1);
    badCrc[7] = char(badCrc[7] ^ 0x01);
    const Case cases[] = {
        {"bad CRC", badCrc},
        {"unknown function", bytes({0x01, 0x55, 0x00, 0x00})},
        {"noise", bytes({0xFF, 0x00, 0x13, 0x37, 0xAA})},
        {"a long count that never comes", bytes({0x01, 0x10, 0x00, 0x00, 0x00, 0x7B, 0xF6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRtuFramer framer;
        framer.append(c.before);
        drain(framer);
        framer.append(readRequest(1));
        auto frames = drain(framer);
        frames.push_back({-1, -1});
        for (const auto& f : drain(framer, true)) // the line falls silent
            frames.push_back(f);
        EXPECT_NE(std::find(frames.begin(), frames.end(), std::make_pair(1, 0x03)), frames.end());
        EXPECT_EQ(framer.pendingBytes(), 0);
        EXPECT_GT(framer.droppedBytes(), 0);
    }
}

TEST(RtuFramer, RandomBytesNeverCrashAndTheStreamRecovers)
{
    QRandomGenerator random(20261218);
    CRtuFramer framer;
    int found = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        QByteArray noise(int(random.bounded(40)), Qt::Uninitialized);
        for (char& b : noise)
            b = char(random.bounded(256));
        // Noise often looks like the start of a frame.
        if (noise.size() > 2 && round % 3 == 0)
            noise[1] = char(QList<int>{3, 6, 16, 17, 0x83}[round % 5]);
        framer.append(noise);
        if (round % 2)
            drain(framer, true); // a silence after the noise
        framer.append(readRequest(5));
        auto frames = drain(framer);
        for (const auto& f : drain(framer, true))
            frames.push_back(f);
        found += int(std::count(frames.begin(), frames.end(), std::make_pair(5, 0x03)));
        ASSERT_EQ(framer.pendingBytes(), 0);
    }
    // Noise right before a frame may, rarely, swallow it into a frame of its own whose CRC
    // happens to check; the stream is in step again at the next frame all the same.
    EXPECT_GE(found, rounds - rounds / 100);
}

TEST(TcpFramer, SplitsFramesAndRefusesWhatIsNotModbus)
{
    CMbapRequest request{0x1234, 7, bytes({0x03, 0x21, 0x6D, 0x00, 0x01})};
    const QByteArray frame = CTcpFramer::frame(request, request.pdu);
    EXPECT_EQ(frame.toHex(), QByteArray("12340000000607") + QByteArray("03216d0001"));
    CTcpFramer framer;
    framer.append(frame.left(5));
    CMbapRequest got;
    EXPECT_EQ(framer.next(&got), CTcpFramer::NeedMore);
    framer.append(frame.mid(5) + frame);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(framer.next(&got), CTcpFramer::Frame);
        EXPECT_EQ(got.transaction, 0x1234);
        EXPECT_EQ(got.unit, 7);
        EXPECT_EQ(got.pdu, request.pdu);
    }
    EXPECT_EQ(framer.next(&got), CTcpFramer::NeedMore);

    for (QByteArray broken : {bytes({0, 1, 0, 1, 0, 6, 1, 3}), bytes({0, 1, 0, 0, 0, 1, 1}),
                              bytes({0, 1, 0, 0, 1, 0, 1})}) {
        CTcpFramer other;
        other.append(broken);
        EXPECT_EQ(other.next(&got), CTcpFramer::Broken) << broken.toHex().constData();
    }
}

// The TCP link inside this process: only requests with the unit id of one of its drives are
// answered, each by that drive.
TEST(TcpLink, AnswersOnlyTheUnitIdsOfItsDrives)
{
    std::unique_ptr<CSimulatedDrive> drive = makeTestDrive();
    std::unique_ptr<CSimulatedDrive> other = makeTestDrive();
    ASSERT_TRUE(drive && other);
    ASSERT_EQ(other->write(8501, {3}), 0);
    CSimOptions options;
    options.port = 0;
    options.nodes = {4, 5};
    const CDriveSet drives{{4, drive.get()}, {5, other.get()}};
    CTcpLink link(drives, options);
    QString error;
    ASSERT_TRUE(link.listen(&error)) << error.toStdString();
    CServerLoop loop(drives, &link);
    std::thread thread([&loop] { loop.run(); });

    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(link.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QByteArray requests;
    // 85.01 (0x2135) of units 3, 5, 0 and 4.
    for (int unit : {3, 5, 0, 4}) {
        CMbapRequest request{quint16(100 + unit), quint8(unit), bytes({0x03, 0x21, 0x35, 0, 1})};
        requests += CTcpFramer::frame(request, request.pdu);
    }
    // A last request of unit 4 marks the end: answers keep their order, so an answer to any of
    // the other units would arrive before the marker's.
    CMbapRequest marker{quint16(0x0200), quint8(4), bytes({0x03, 0x21, 0x35, 0, 1})};
    requests += CTcpFramer::frame(marker, marker.pdu);
    ASSERT_EQ(::send(client, requests.constData(), size_t(requests.size()), 0), requests.size());
    QByteArray answer;
    pollfd wait{client, POLLIN, 0};
    while (answer.size() < 33 && ::poll(&wait, 1, 2000) > 0) {
        char buffer[256];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, int(got));
    }
    // Unit 5's constant 3 (transaction 105), unit 4's own 0 (104), then the marker.
    EXPECT_EQ(answer.toHex(), QByteArray("006900000005050302") + QByteArray("0003") +
                                  QByteArray("006800000005040302") + QByteArray("0000") +
                                  QByteArray("020000000005040302") + QByteArray("0000"));
    ::close(client);
    loop.stop();
    thread.join();
    EXPECT_EQ(link.statistics().framesReceived, 5);
    EXPECT_EQ(link.statistics().framesForOtherNodes, 2);
    EXPECT_EQ(link.statistics().requestsByFunction.at(3), 3);
}
