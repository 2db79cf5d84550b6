#include "OnlineFixture.h"
#include "SinkRecorder.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/DriveMonitor.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/RangePlanner.h"

#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {


const int kMode = 8301;
const int kCommand = 8302;
const int kPassCode = 8305;
const int kApStatus = 8401;
const int kBlock1Input1 = 8405;

class SimTcpTest : public OnlineTest
{
protected:
    // Starts the simulator at node 3 and connects to it.
    void connectTo(const QStringList& simArguments, int timeOutMs = 200, int retries = 1)
    {
        QString error;
        ASSERT_TRUE(m_sim.startTcp(QStringList{"--node", "3"} + simArguments, &error))
            << error.toStdString();
        ASSERT_TRUE(connect(settings(m_sim.device(), 1, 5, timeOutMs, retries), &error))
            << error.toStdString();
    }
    COnlineTarget* online() { return dynamic_cast<COnlineTarget*>(m_target.get()); }
};

TEST_F(SimTcpTest, ScanFindsEachFamilyAndConstructBuildsItsTree)
{
    const struct
    {
        const char* family;
        int modelCode;
    } cases[] = {{"taldor", 3101}, {"mirelt", 3102}};
    for (const auto& c : cases) {
        CSimProcess sim;
        QString error;
        ASSERT_TRUE(sim.startTcp({"--family", c.family, "--node", "3"}, &error))
            << error.toStdString();
        ASSERT_TRUE(connect(settings(sim.device(), 1, 5, 60, 0), &error)) << error.toStdString();
        const CDriveInfo* info = m_target->GetDriveInfo();
        EXPECT_EQ(info->GetType(), 2);
        EXPECT_EQ(info->GetModelCode(), c.modelCode);
        EXPECT_EQ(m_target->GetTitle(), info->GetName() + " (node 3)");
        // The title follows the library's language, as the window and the dialogs show it.
        CTarget::SetResourceHandle(QStringLiteral("zdrger.dll"));
        EXPECT_EQ(m_target->GetTitle(), info->GetName() + " (Knoten 3)");
        CTarget::SetResourceHandle(QStringLiteral("zdreng.dll"));
        ASSERT_NE(m_target->GetDatabase(), nullptr);
        EXPECT_EQ(m_target->GetDatabase()->modelCode, c.modelCode);
        ASSERT_NE(m_target->GetRootGroup()->GetChildren(), nullptr);
        EXPECT_EQ(m_target->GetRootGroup()->GetChildren()->size(),
                  size_t(m_target->GetDatabase()->groups.size()));
        // Value lists come from the database: block 1's type names ADD.
        CParameter* type = parameter(8404);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsValueList());
        ASSERT_TRUE(type->SetValue(1, false));
        EXPECT_EQ(type->GetStringValue(), "ADD");
        ASSERT_NE(online(), nullptr);
        EXPECT_EQ(online()->node(), 3);
        EXPECT_TRUE(CCommunicationFacade::IsPortOpened());
        m_target.reset();
        CCommunicationFacade::DeInit();
    }
}

TEST_F(SimTcpTest, NoDriveAnsweredNamesTheDeviceAndTheNodes)
{
    QString error;
    ASSERT_TRUE(m_sim.startTcp({"--node", "7"}, &error)) << error.toStdString();
    EXPECT_FALSE(connect(settings(m_sim.device(), 1, 3, 40, 0), &error));
    EXPECT_EQ(error, QStringLiteral("No drive answered on %1 (nodes 1 … 3)").arg(m_sim.device()));
    EXPECT_EQ(m_target, nullptr);
}

TEST_F(SimTcpTest, GroupsAreReadAndWrittenInTheFewestRequests)
{
    connectTo({});
    const std::shared_ptr<CModbusPort> port = online()->connection().port();
    const CDriveDatabase& db = *m_target->GetDatabase();
    const auto exists = [&](int r) { return db.find(r) != nullptr; };
    const quint64 before = port->requestCount();

    // Every group of the drive, read whole: one request per 125 registers the drive has.
    size_t expectedReads = 0;
    for (CParameterSet* child : *m_target->GetRootGroup()->GetChildren()) {
        std::vector<CParameter*> parameters;
        child->collectParameters(&parameters, true);
        std::vector<int> registers;
        for (CParameter* p : parameters)
            registers.push_back(p->GetRegister());
        expectedReads += CRangePlanner::planReads(registers, exists).size();
        EXPECT_TRUE(child->Read()) << child->GetLastError().toStdString();
    }
    // The user constants written as a group: one request.
    CParameterGroup* constants = group(85);
    ASSERT_NE(constants, nullptr);
    std::vector<CParameter*> values;
    constants->collectParameters(&values, true);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(values[i]->SetValue(int(100 + i), false));
    EXPECT_TRUE(constants->Write()) << constants->GetLastError().toStdString();
    EXPECT_EQ(port->requestCount() - before, expectedReads + 1);

    m_target.reset();
    CCommunicationFacade::DeInit();
    m_sim.stop();
    EXPECT_EQ(m_sim.requests(3), int(expectedReads) + 0) << m_sim.output().toStdString();
    EXPECT_EQ(m_sim.requests(16), 1);
    EXPECT_EQ(m_sim.requests(6), 0);
}

TEST_F(SimTcpTest, RefusedWritesNameTheParameterAndTheReasonAndChangeNothing)
{
    connectTo({});
    const int old = driveValue(kBlock1Input1);
    ASSERT_GE(old, 0);
    const int wanted = old == 8501 ? 8502 : 8501;
    CParameter* input = parameter(kBlock1Input1);

    // Stopped, not in edit: refused.
    ASSERT_TRUE(write(kMode, 0));
    EXPECT_FALSE(input->SetValue(wanted, true));
    EXPECT_EQ(input->GetLastError(), "84.05: the drive refused the value (program not in edit)");
    EXPECT_EQ(input->GetValue(), old);
    EXPECT_EQ(driveValue(kBlock1Input1), old);

    // In edit but protected: refused.
    ASSERT_TRUE(write(kMode, 2));
    ASSERT_TRUE(write(kPassCode, 4711));
    ASSERT_TRUE(write(kCommand, 3));
    EXPECT_TRUE(driveValue(kApStatus) & 16);
    EXPECT_FALSE(input->SetValue(wanted, true));
    EXPECT_EQ(input->GetLastError(), "84.05: the drive refused the value (program protected)");
    EXPECT_EQ(driveValue(kBlock1Input1), old);

    // A wrong pass code keeps it protected; the right one opens it again.
    ASSERT_TRUE(write(kPassCode, 1111));
    write(kCommand, 4);
    EXPECT_TRUE(driveValue(kApStatus) & 16);
    ASSERT_TRUE(write(kPassCode, 4711));
    ASSERT_TRUE(write(kCommand, 4));
    EXPECT_FALSE(driveValue(kApStatus) & 16);
    EXPECT_TRUE(input->SetValue(wanted, true)) << input->GetLastError().toStdString();
    EXPECT_EQ(driveValue(kBlock1Input1), wanted);
}

TEST_F(SimTcpTest, DownloadAllWritesEveryWritableParameterAndReportsWhatWasRefused)
{
    connectTo({});
    const int dataStorage1 = 1901;
    const int constant1 = 8501;
    ASSERT_TRUE(parameter(kMode)->SetValue(2, false));
    ASSERT_TRUE(parameter(dataStorage1)->SetValue(123, false));
    ASSERT_TRUE(parameter(constant1)->SetValue(321, false));
    ASSERT_TRUE(parameter(kBlock1Input1)->SetValue(8502, false));
    EXPECT_TRUE(m_target->DownloadAll()) << CErrorStorage::GetErrorArray().join('\n').toStdString();
    EXPECT_FALSE(CErrorStorage::IsError());
    EXPECT_EQ(driveValue(dataStorage1), 123);
    EXPECT_EQ(driveValue(constant1), 321);
    EXPECT_EQ(driveValue(kBlock1Input1), 8502);
    EXPECT_EQ(driveValue(kMode), 2);

    // Asked to stop: the mode goes last, so the program is still taken in edit.
    ASSERT_TRUE(parameter(kMode)->SetValue(0, false));
    ASSERT_TRUE(parameter(kBlock1Input1)->SetValue(8503, false));
    EXPECT_TRUE(m_target->DownloadAll()) << CErrorStorage::GetErrorArray().join('\n').toStdString();
    EXPECT_EQ(driveValue(kBlock1Input1), 8503);
    EXPECT_EQ(driveValue(kMode), 0);

    // Protected: every program parameter is refused and named, the others are taken.
    ASSERT_TRUE(write(kMode, 2));
    ASSERT_TRUE(write(kPassCode, 4711));
    ASSERT_TRUE(write(kCommand, 3));
    ASSERT_TRUE(parameter(kMode)->SetValue(2, false));
    ASSERT_TRUE(parameter(kBlock1Input1)->SetValue(8504, false));
    ASSERT_TRUE(parameter(constant1)->SetValue(555, false));
    CErrorStorage::ClearErrorArray();
    EXPECT_FALSE(m_target->DownloadAll());
    const QStringList errors = CErrorStorage::GetErrorArray();
    EXPECT_TRUE(errors.contains("84.05: the drive refused the value (program protected)"))
        << errors.join('\n').toStdString();
    EXPECT_EQ(driveValue(kBlock1Input1), 8503);
    EXPECT_EQ(driveValue(constant1), 555);
}

// What the editor uploads into a program file goes back into a fresh drive whole: every value
// the drive keeps reads back equal.
TEST_F(SimTcpTest, UploadThenDownloadAllGivesEveryValueBack)
{
    connectTo({});
    // A program worth keeping: constants, data storage and block 1 set in edit.
    ASSERT_TRUE(write(kMode, 2));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(write(8500 + i, 1000 + i));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(write(1900 + i, 2000 + i));
    ASSERT_TRUE(write(8404, 1));    // block 1: ADD
    ASSERT_TRUE(write(8405, 8501)); // of 85.01
    ASSERT_TRUE(write(8406, 8502)); // and 85.02
    ASSERT_TRUE(m_target->GetRootGroup()->Read());
    QTemporaryDir dir;
    const QString file = dir.filePath("upload.ap");
    QString error;
    ASSERT_TRUE(CTarget::SaveRestoredParameterSet(m_target->GetRootGroup(), file, &error))
        << error.toStdString();
    std::map<int, int> uploaded;
    std::vector<CParameter*> all;
    m_target->GetRootGroup()->collectParameters(&all, true);
    for (CParameter* p : all)
        if (!p->IsReadOnly() && p->GetRegister() != kCommand && p->GetRegister() != kPassCode)
            uploaded[p->GetRegister()] = p->GetValue();
    m_target.reset();
    CCommunicationFacade::DeInit();
    m_sim.stop();

    CSimProcess fresh;
    ASSERT_TRUE(fresh.startTcp({"--node", "3"}, &error)) << error.toStdString();
    ASSERT_TRUE(connect(settings(fresh.device(), 3, 3, 200, 1), &error)) << error.toStdString();
    ASSERT_TRUE(m_target->LoadValues(file, &error)) << error.toStdString();
    ASSERT_TRUE(parameter(kMode)->SetValue(2, false));
    EXPECT_TRUE(m_target->DownloadAll()) << CErrorStorage::GetErrorArray().join('\n').toStdString();
    ASSERT_TRUE(m_target->GetRootGroup()->Read());
    int compared = 0;
    for (const auto& [r, value] : uploaded) {
        EXPECT_EQ(int(parameter(r)->GetValue()), value) << r;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// The drive runs what the library wrote: steps, cycles and block moves show in its registers.
TEST_F(SimTcpTest, ProgramWrittenOnlineRunsStepsAndMovesInTheDrive)
{
    connectTo({});
    ASSERT_TRUE(write(kMode, 2));
    ASSERT_TRUE(write(8501, 30));
    ASSERT_TRUE(write(8502, 12));
    // Block 1: ADD of 85.01 and 85.02 into 19.01; block 2: SUB of block 1's output and 85.01.
    for (const auto& [r, value] : std::vector<std::pair<int, int>>{{8404, 1},
                                                                   {8405, 8501},
                                                                   {8406, 8502},
                                                                   {8601, 1901},
                                                                   {8410, 2},
                                                                   {8411, 8409},
                                                                   {8412, 8501},
                                                                   {8304, 1}})
        ASSERT_TRUE(write(r, value)) << r << parameter(r)->GetLastError().toStdString();

    ASSERT_TRUE(write(kMode, 4));
    EXPECT_EQ(driveValue(8403), 1);
    EXPECT_EQ(driveValue(8409), 42);
    EXPECT_EQ(driveValue(1901), 42);
    ASSERT_TRUE(write(kMode, 4));
    EXPECT_EQ(driveValue(8403), 2);
    EXPECT_EQ(driveValue(8415), 12);

    // Running at 2 ms: a new constant reaches the output within a few cycles.
    ASSERT_TRUE(write(kMode, 1));
    EXPECT_TRUE(driveValue(kApStatus) & 1);
    ASSERT_TRUE(write(8501, 50));
    int output = -1;
    for (int i = 0; i < 200 && output != 62; ++i)
        output = driveValue(8409);
    EXPECT_EQ(output, 62);
    EXPECT_EQ(driveValue(1901), 62);

    // Insert before block 1 and delete it again: the blocks and their pointers move.
    ASSERT_TRUE(write(kMode, 2));
    ASSERT_TRUE(write(8303, 1));
    ASSERT_TRUE(write(kCommand, 1));
    EXPECT_EQ(driveValue(kCommand), 0);
    EXPECT_EQ(driveValue(8404), 0);
    EXPECT_EQ(driveValue(8410), 1);
    EXPECT_EQ(driveValue(8417), 8415);
    ASSERT_TRUE(write(8303, 1));
    ASSERT_TRUE(write(kCommand, 2));
    EXPECT_EQ(driveValue(8404), 1);
    EXPECT_EQ(driveValue(8411), 8409);
}

// The monitoring thread, a polling thread and the user-interface thread share the one port:
// every answer reaches the thread that asked, with its own registers' values.
TEST_F(SimTcpTest, ThreadsSharingThePortEachGetTheirOwnAnswers)
{
    connectTo({});
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(write(8500 + i, 100 + i));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(write(1900 + i, 200 + i));
    CSinkRecorder sinks;
    sinks.install(m_target.get());
    m_target->SetStatusInterval(5);
    ASSERT_TRUE(m_target->StartMonitoring());
    ASSERT_TRUE(sinks.waitFor(3000, [&] { return sinks.statusCalls > 0; }));

    const CDriveConnection& link = online()->connection();
    const auto reader = [&link](int first, int count, int base, int* wrong) {
        std::vector<int> registers;
        for (int i = 0; i < count; ++i)
            registers.push_back(first + i);
        for (int round = 0; round < 100; ++round) {
            std::map<int, quint16> values;
            std::map<int, QString> errors;
            if (!link.read(registers, &values, &errors))
                ++*wrong;
            for (int i = 0; i < count; ++i)
                if (values[first + i] != base + i + 1)
                    ++*wrong;
        }
    };
    int wrongPolling = 0;
    int wrongInterface = 0;
    std::thread polling(reader, 8501, 10, 100, &wrongPolling);
    reader(1901, 12, 200, &wrongInterface);
    polling.join();
    m_target->StopMonitoring();
    EXPECT_EQ(wrongPolling, 0);
    EXPECT_EQ(wrongInterface, 0);
    EXPECT_EQ(sinks.lostCalls, 0);
}

TEST_F(SimTcpTest, MonitoringReportsTheDriveFlags)
{
    connectTo({});
    const CParameterSpec* control = m_target->GetDatabase()->findRole("control-word");
    ASSERT_NE(control, nullptr);
    CSinkRecorder sinks;
    sinks.install(m_target.get());
    m_target->SetStatusInterval(40);
    ASSERT_TRUE(m_target->StartMonitoring());

    const struct
    {
        int controlWord;
        bool running;
        bool forward;
    } cases[] = {{1, true, true}, {3, true, false}, {2, false, false}, {0, false, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(write(control->registerNumber(), c.controlWord));
        EXPECT_TRUE(sinks.waitFor(3000, [&] {
            return sinks.last.running == c.running && sinks.last.forward == c.forward;
        })) << c.controlWord;
        EXPECT_FALSE(sinks.last.fault);
    }
    ASSERT_TRUE(online()->IsMonitoring());
    m_target->StopMonitoring();
    // The thread has ended: no sink can be called any more.
    EXPECT_FALSE(online()->IsMonitoring());
    EXPECT_EQ(sinks.lostCalls, 0);
}

// The loss is reported once, by the monitoring reads alone: at the kLossRun-th transaction in a
// row without an answer, not later; further failures report nothing more.
TEST_F(SimTcpTest, ConnectionLossIsReportedOnceAtTheLossRun)
{
    const struct
    {
        const char* what;
        QStringList simArguments;
        bool kill;
    } cases[] = {{"simulator killed", {}, true}, {"link dropped", {"--drop-after", "40"}, false}};
    for (const auto& c : cases) {
        CSimProcess sim;
        QString error;
        ASSERT_TRUE(sim.startTcp(QStringList{"--node", "3"} + c.simArguments, &error));
        ASSERT_TRUE(connect(settings(sim.device(), 3, 3, 100, 1), &error)) << error.toStdString();
        CSinkRecorder sinks;
        sinks.install(m_target.get(), online()->connection().port().get());
        m_target->SetStatusInterval(50);
        ASSERT_TRUE(m_target->StartMonitoring());
        ASSERT_TRUE(sinks.waitFor(3000, [&] { return sinks.statusCalls > 0; })) << c.what;
        if (c.kill)
            sim.kill();
        // Generous: the drop comes after 40 answered requests.
        ASSERT_TRUE(sinks.waitFor(30000, [&] { return sinks.lostCalls > 0; })) << c.what;
        EXPECT_EQ(sinks.runAtLoss, CDriveMonitor::kLossRun) << c.what;
        // Reads of the user-interface thread fail too, and still no second report.
        for (int i = 0; i < CDriveMonitor::kLossRun; ++i)
            EXPECT_FALSE(parameter(kApStatus)->Read());
        m_target->StopMonitoring();
        EXPECT_EQ(sinks.lostCalls, 1) << c.what;
        m_target.reset();
        CCommunicationFacade::DeInit();
    }
}

// Failures of other threads count as well: with a long status interval the loss is seen as soon
// as the user-interface thread's reads have failed kLossRun times in a row.
TEST_F(SimTcpTest, OtherThreadsFailuresReportTheLossAtOnce)
{
    connectTo({}, 100, 0);
    CSinkRecorder sinks;
    sinks.install(m_target.get(), online()->connection().port().get());
    m_target->SetStatusInterval(60000);
    ASSERT_TRUE(m_target->StartMonitoring());
    ASSERT_TRUE(sinks.waitFor(3000, [&] { return sinks.statusCalls > 0; }));
    m_sim.kill();
    for (int i = 1; i <= CDriveMonitor::kLossRun; ++i)
        EXPECT_FALSE(parameter(kApStatus)->Read());
    EXPECT_TRUE(sinks.waitFor(2000, [&] { return sinks.lostCalls > 0; }));
    // Reported at the kLossRun-th failure of this thread, not before it.
    EXPECT_EQ(sinks.runAtLoss, CDriveMonitor::kLossRun);
    m_target->StopMonitoring();
    EXPECT_EQ(sinks.lostCalls, 1);
}

} // namespace
