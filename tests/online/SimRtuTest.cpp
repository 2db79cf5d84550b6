#include "OnlineFixture.h"
#include "support/PtyPair.h"
#include "SinkRecorder.h"

#include "zdrbo32/OnlineTarget.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class SimRtuTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        if (IsSkipped())
            return;
        QString error;
        ASSERT_TRUE(m_pty.start(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        OnlineTest::TearDown();
        m_sim.stop();
        m_pty.stop();
    }

    CPtyPair m_pty;
};

TEST_F(SimRtuTest, ScanOfTenNodesFindsTheDriveAtNodeFourAndTalksToIt)
{
    QString error;
    ASSERT_TRUE(m_sim.startRtu(m_pty.driveEnd(), {"--node", "4"}, &error)) << error.toStdString();
    ASSERT_TRUE(connect(settings(m_pty.busEnd(), 1, 10, 100, 0), &error)) << error.toStdString();
    auto* target = dynamic_cast<COnlineTarget*>(m_target.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->node(), 4);
    EXPECT_EQ(m_target->GetTitle(), m_target->GetDriveInfo()->GetName() + " (node 4)");

    // The program's groups read and a group written; then a refused write and its text.
    for (int index : {83, 84, 85, 86})
        EXPECT_TRUE(group(index)->Read()) << index;
    CParameterGroup* constants = group(85);
    std::vector<CParameter*> values;
    constants->collectParameters(&values, true);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(values[i]->SetValue(int(7 * i + 1), false));
    EXPECT_TRUE(constants->Write());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(driveValue(values[i]->GetRegister()), int(7 * i + 1));
    ASSERT_TRUE(write(8301, 0));
    EXPECT_FALSE(parameter(8405)->SetValue(8501, true));
    EXPECT_EQ(parameter(8405)->GetLastError(),
              "84.05: the drive refused the value (program not in edit)");

    m_target.reset();
    CCommunicationFacade::DeInit();
    m_sim.stop();
    // Groups 83 … 86 read, 85 written once; every frame for nodes 1 … 3 passed by.
    EXPECT_EQ(m_sim.requests(17), 1) << m_sim.output().toStdString();
    EXPECT_EQ(m_sim.requests(16), 1);
    EXPECT_GE(m_sim.stats().value("framesForOtherNodes").toInt(), 3);
}

// Every answer comes later than the time-out. Reads of two registers with different values
// alternate; whatever succeeds must carry its own register's value, never the other's.
TEST_F(SimRtuTest, LateAnswersAreNeverTakenForAnotherRequest)
{
    QTemporaryDir dir;
    const QString program = dir.filePath("constants.ap");
    {
        QString error;
        // A drive that holds 85.01 = 111 and 85.02 = 222: set them, then save it as a program.
        CSimProcess setup;
        ASSERT_TRUE(setup.startRtu(m_pty.driveEnd(), {"--node", "2"}, &error));
        ASSERT_TRUE(connect(settings(m_pty.busEnd(), 2, 2, 200, 0), &error)) << error.toStdString();
        ASSERT_TRUE(write(8501, 111));
        ASSERT_TRUE(write(8502, 222));
        ASSERT_TRUE(m_target->GetRootGroup()->Read());
        ASSERT_TRUE(CTarget::SaveRestoredParameterSet(m_target->GetRootGroup(), program, &error))
            << error.toStdString();
        m_target.reset();
        CCommunicationFacade::DeInit();
        setup.stop();
    }
    QString error;
    ASSERT_TRUE(m_sim.startRtu(m_pty.driveEnd(),
                               {"--node", "2", "--delay-ms", "130", "--program", program}, &error))
        << error.toStdString();
    CBusSettings bus = settings(m_pty.busEnd(), 2, 2, 100, 1);
    ASSERT_TRUE(connect(bus, &error)) << error.toStdString();
    int answered = 0;
    for (int i = 0; i < 12; ++i) {
        const int r = i % 2 ? 8502 : 8501;
        const int value = driveValue(r);
        if (value >= 0) {
            ++answered;
            EXPECT_EQ(value, r == 8501 ? 111 : 222) << "read " << i;
        }
    }
    // The first attempt of every request timed out, so retries went out.
    auto* target = dynamic_cast<COnlineTarget*>(m_target.get());
    EXPECT_GT(target->connection().port()->requestCount(), quint64(12 + 1));
    RecordProperty("answered", answered);
}

// The drive answers 5 time-outs late, later than all attempts of a read: reads fail, and once
// only answers to earlier requests come the failure says that the drive answers too late. With
// a time-out long enough again the same port drops the answers still on their way and reads
// each register's own value.
TEST_F(SimRtuTest, AnswersLaterThanEveryAttemptFailAsTooLateThenDrop)
{
    QString error;
    ASSERT_TRUE(m_sim.startRtu(m_pty.driveEnd(), {"--node", "3", "--delay-ms", "300"}, &error))
        << error.toStdString();
    ASSERT_TRUE(connect(settings(m_pty.busEnd(), 3, 3, 600, 0), &error)) << error.toStdString();
    ASSERT_TRUE(write(8501, 111));
    ASSERT_TRUE(write(8502, 222));
    const auto& port = dynamic_cast<COnlineTarget*>(m_target.get())->connection().port();
    port->setTiming(60, 1);
    QStringList failures;
    for (int i = 0; i < 6; ++i) {
        const int r = i % 2 ? 8502 : 8501;
        CParameter* p = parameter(r);
        if (p->Read())
            EXPECT_EQ(p->GetValue(), r == 8501 ? 111 : 222) << i;
        else
            failures << p->GetLastError(1);
    }
    EXPECT_GE(failures.size(), 3);
    EXPECT_TRUE(failures.filter("85.0").filter(": the drive at node 3 answers too late").size() > 0)
        << failures.join('\n').toStdString();

    port->setTiming(600, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(driveValue(i % 2 ? 8502 : 8501), i % 2 ? 222 : 111) << i;
}

// Every third answer has a bad CRC: with retries every read still gets its own value; without,
// the failure says what happened.
TEST_F(SimRtuTest, CorruptedAnswersAreRetriedAndNeverTaken)
{
    QString error;
    ASSERT_TRUE(m_sim.startRtu(m_pty.driveEnd(), {"--node", "4", "--corrupt-every", "3"}, &error))
        << error.toStdString();
    CBusSettings bus = settings(m_pty.busEnd(), 4, 4, 100, 2);
    ASSERT_TRUE(connect(bus, &error)) << error.toStdString();
    ASSERT_TRUE(write(8501, 111));
    ASSERT_TRUE(write(8502, 222));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(driveValue(i % 2 ? 8502 : 8501), i % 2 ? 222 : 111) << i;

    bus.SetRetries(0);
    ASSERT_NE(CCommunicationFacade::OpenPort(bus, &error), nullptr);
    QStringList failures;
    for (int i = 0; i < 6; ++i) {
        CParameter* p = parameter(i % 2 ? 8502 : 8501);
        if (p->Read())
            EXPECT_EQ(p->GetValue(), i % 2 ? 222 : 111) << i;
        else
            failures << p->GetLastError(1);
    }
    ASSERT_FALSE(failures.isEmpty());
    for (const QString& failure : failures)
        EXPECT_TRUE(failure.endsWith(": the answer of node 4 was corrupted (CRC error)"))
            << failure.toStdString();
}

// The drive falls silent on the line: the monitoring reports the loss once.
TEST_F(SimRtuTest, SilentLineIsReportedAsLostOnce)
{
    QString error;
    ASSERT_TRUE(m_sim.startRtu(m_pty.driveEnd(), {"--node", "4", "--drop-after", "15"}, &error))
        << error.toStdString();
    ASSERT_TRUE(connect(settings(m_pty.busEnd(), 4, 4, 80, 1), &error)) << error.toStdString();
    CSinkRecorder sinks;
    sinks.install(m_target.get());
    m_target->SetStatusInterval(30);
    ASSERT_TRUE(m_target->StartMonitoring());
    // 14 status reads are answered, then nothing; each loss step costs at most the interval,
    // the settling of the line and the transaction.
    const int step = 30 + 3 * 80 + 80 * 2;
    EXPECT_TRUE(sinks.waitFor(14 * 30 + CDriveMonitor::kLossRun * step + 1000,
                              [&] { return sinks.lostCalls > 0; }));
    EXPECT_FALSE(
        sinks.waitFor(CDriveMonitor::kLossRun * step, [&] { return sinks.lostCalls > 1; }));
    EXPECT_EQ(sinks.lostCalls, 1);
    m_target->StopMonitoring();
}

} // namespace
