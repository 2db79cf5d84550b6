// The frames a port tells its sink, counted against what quillon-sim counted on its side.
#include "OnlineFixture.h"
#include "support/PtyPair.h"

#include "zdrcom32/BusFrameCsv.h"
#include "zdrcom32/BusFrameLog.h"
#include "zdrcom32/Crc16.h"

#include <QRegularExpression>

namespace {

// Each test runs its traced reads, closes the port and stops the simulator, and only then compares
// the log with the simulator's counts, so that neither side can still change. The log is held by
// shared_ptr because it is also handed to the facade as its sink.
class BusTraceTest : public OnlineTest
{
protected:
    void TearDown() override
    {
        // The sink belongs to the facade, not to the fixture, so it is cleared here before the
        // port and simulator go.
        CCommunicationFacade::SetFrameSink(nullptr);
        OnlineTest::TearDown();
        m_sim.stop();
    }

    // `reads` reads of 84.01 … 84.03 through the shared port, traced into the log.
    std::shared_ptr<CModbusPort> readTraced(const CBusSettings& bus, int reads)
    {
        QString error;
        std::shared_ptr<CModbusPort> port = CCommunicationFacade::OpenPort(bus, &error);
        EXPECT_TRUE(port) << error.toStdString();
        if (!port)
            return port;
        CCommunicationFacade::SetFrameSink(m_log);
        // The results are ignored: planted corruption may make a read fail, and the tests judge
        // the logged frames, not the values.
        for (int i = 0; i < reads; ++i) {
            quint16 values[3];
            CBusError failure;
            port->readRegisters(1, 8401, 3, values, &failure);
        }
        CCommunicationFacade::SetFrameSink(nullptr);
        return port;
    }

    CSimProcess m_sim;
    std::shared_ptr<CBusFrameLog> m_log = std::make_shared<CBusFrameLog>();
};

TEST_F(BusTraceTest, TcpFramesAndStatisticsMatchTheDrivesCount)
{
    QString error;
    ASSERT_TRUE(m_sim.startTcp({"--corrupt-every", "3"}, &error)) << error.toStdString();
    std::shared_ptr<CModbusPort> port = readTraced(settings(m_sim.device(), 1, 1, 300, 1), 12);
    ASSERT_TRUE(port);
    // Taken before the untraced read, so it covers just what the log saw; sentInAll also counts
    // that read, as the simulator does.
    const quint64 sent = port->requestCount();
    // Traced no more: a read now builds no frame.
    quint16 values[3];
    port->readRegisters(1, 8401, 3, values, nullptr);
    const quint64 sentInAll = port->requestCount();
    CCommunicationFacade::DeInit();
    m_sim.stop();

    const CBusStatistics statistics = m_log->statistics();
    ASSERT_EQ(statistics.nodes().count(1), 1u);
    const CBusStatistics::Node& node = statistics.nodes().at(1);
    EXPECT_EQ(quint64(node.requests), sent);
    EXPECT_EQ(quint64(m_sim.stats().value("framesReceived").toInt()), sentInAll);
    // Asking the log a second time must not change its counts.
    EXPECT_EQ(m_log->statistics().nodes().at(1).requests, node.requests);
    EXPECT_GT(node.badAnswers, 0);
    // Corrupted answers count as bad ones here, since TCP framing has no CRC. If every third
    // answer is bad and each is retried, the 12 reads take 17 requests: 12 answers and 5 bad ones.
    EXPECT_EQ(node.answers + node.badAnswers + node.timeOuts, node.requests);
    EXPECT_EQ(node.timedAnswers, node.answers);
    EXPECT_GE(node.minimumMs(), 0);
    EXPECT_LE(node.minimumMs(), node.medianMs());
    EXPECT_LE(node.medianMs(), node.maximumMs());

    // A request row for every attempt, an answer row after each answered one; over TCP the
    // bytes are the unit id and the PDU.
    const std::vector<CBusFrame> frames = m_log->kept();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().direction, CBusFrame::Request);
    // Unit 1, function 3, register 20 D1 (8401), count 3.
    EXPECT_EQ(busframecsv::hexBytes(frames.front().bytes), "01 03 20 D1 00 03");
    EXPECT_EQ(frames.front().address, 8401);
    EXPECT_EQ(frames.front().count, 3);
    const QStringList rows = QString::fromUtf8(busframecsv::text(frames)).split('\n');
    EXPECT_EQ(rows.first(), "time,direction,node,function,address,count,bytes,status,response_ms");
    // The 06 is the byte count of three two-byte registers; address and count stay empty in an
    // answer row.
    const QRegularExpression answered(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z,answer,1,3,,,01 03 06( [0-9A-F]{2}){6},)"
        R"(answered,\d+\.\d$)");
    EXPECT_EQ(rows.filter(answered).size(), node.answers) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter(",bad-answer,").size(), node.badAnswers);
}

TEST_F(BusTraceTest, RtuFramesCarryTheirCrcAndKeepTheLineBusyShare)
{
    CPtyPair pty;
    QString error;
    ASSERT_TRUE(pty.start(&error)) << error.toStdString();
    ASSERT_TRUE(m_sim.startRtu(pty.driveEnd(), {"--corrupt-every", "4"}, &error))
        << error.toStdString();
    ASSERT_TRUE(readTraced(settings(pty.busEnd(), 1, 1, 300, 1), 8));
    CCommunicationFacade::DeInit();
    m_sim.stop();
    pty.stop();

    const CBusStatistics statistics = m_log->statistics();
    const CBusStatistics::Node& node = statistics.nodes().at(1);
    EXPECT_EQ(node.requests, m_sim.stats().value("framesReceived").toInt());
    EXPECT_GT(node.crcErrors, 0);
    EXPECT_EQ(node.answers + node.crcErrors + node.timeOuts + node.badAnswers, node.requests);
    for (const CBusFrame& frame : m_log->kept()) {
        // A corrupted answer fails the CRC by design, so only requests and good answers must pass.
        if (frame.direction == CBusFrame::Request || frame.status == CBusFrame::Answered)
            EXPECT_TRUE(CCrc16::check(frame.bytes.constData(), int(frame.bytes.size())))
                << busframecsv::row(frame).toStdString();
    }
    // At 9600 baud with 8N1 a character takes 10 bits, so an 8-byte request fills about 8.3 ms.
    // The added 1 ms keeps the window from being empty if the first and last frames share a
    // millisecond.
    const double busy =
        statistics.busyShare(9600, 8, 'N', 1, statistics.firstMs(), statistics.lastMs() + 1);
    EXPECT_GT(busy, 0.0);
    EXPECT_LE(busy, 1.0);
}

} // namespace
