#include "OnlineFixture.h"

#include "drivelink/Polling.h"
#include "drivelink/ValueDisplayMap.h"
#include "support/ModbusProxy.h"

#include "zdrbo32/OnlineTarget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using std::chrono::milliseconds;

const int kReadHolding = 3;

// A window of the polling: counts the refresh events it is sent; can quit a loop at a count.
class CRefreshCounter : public QObject
{
public:
    int count = 0;
    int quitAt = -1;
    QEventLoop* loop = nullptr;

    bool event(QEvent* event) override
    {
        if (event->type() != CPolling::RefreshEvent)
            return QObject::event(event);
        ++count;
        if (loop && count == quitAt)
            loop->quit();
        return true;
    }
    // Runs the event loop until `total` events have come; false after the guard time.
    bool waitFor(int total)
    {
        if (count >= total)
            return true;
        QEventLoop wait;
        loop = &wait;
        quitAt = total;
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        wait.exec();
        loop = nullptr;
        return count >= total;
    }
};

class PollingOnlineTest : public OnlineTest
{
protected:
    void connectTo(int timeOutMs = 200, int retries = 1)
    {
        QString error;
        ASSERT_TRUE(m_sim.startTcp({"--node", "3"}, &error)) << error.toStdString();
        ASSERT_TRUE(connect(settings(m_sim.device(), 1, 5, timeOutMs, retries), &error))
            << error.toStdString();
        m_polling.createPollingRoot(m_target.get());
    }
    std::vector<CParameter*> parameters(int first, int count)
    {
        std::vector<CParameter*> list;
        for (int reg = first; reg < first + count; ++reg) {
            list.push_back(parameter(reg));
            EXPECT_TRUE(list.back()) << reg;
        }
        return list;
    }
    // The read requests a connection alone costs (scan and identification), from a
    // simulator of its own.
    static int connectionReads()
    {
        CSimProcess sim;
        QString error;
        if (!sim.startTcp({"--node", "3"}, &error))
            return -1;
        CBusSettings bus = settings(sim.device(), 1, 5, 200, 1);
        CDriveBuilder builder(QStringLiteral(QUILLON_DATA_DIR));
        CTargetDirector director(&builder);
        director.SetSettings(&bus);
        const bool ok = director.ScanBus() && director.Construct() && builder.GetTarget();
        CCommunicationFacade::DeInit();
        sim.stop();
        return ok ? sim.requests(kReadHolding) : -1;
    }
    void TearDown() override
    {
        m_polling.removePollingGroups();
        OnlineTest::TearDown();
    }

    CPolling m_polling;
};

TEST_F(PollingOnlineTest, EachDueCategoryIsReadAsOneRequestAtItsOwnInterval)
{
    const int baseline = connectionReads();
    ASSERT_GE(baseline, 0);
    connectTo();
    CRefreshCounter status, constants, storage, timeLevel, shownBlock, hiddenBlock;
    ASSERT_TRUE(m_polling.registerCategory(&status, {parameter(8401), parameter(8402)}, 0));
    ASSERT_TRUE(m_polling.registerCategory(&constants, parameters(8501, 10), 2));
    ASSERT_TRUE(m_polling.registerCategory(&storage, parameters(1901, 12), 3));
    ASSERT_TRUE(m_polling.registerCategory(&timeLevel, {parameter(8304)}, 5));
    CValueDisplayMap blocks;
    for (CParameter* p : parameters(8404, 6))
        blocks.registerBlockValue(&shownBlock, p, 1);
    for (CParameter* p : parameters(8410, 6))
        blocks.registerBlockValue(&hiddenBlock, p, 2);
    blocks.setValueDisplay(1, true);
    m_polling.setValueDisplayMap(&blocks);

    m_polling.setInterval(0, 0); // off
    m_polling.setInterval(1, 100);
    m_polling.setInterval(2, 100);
    m_polling.setInterval(3, 250);
    m_polling.setInterval(5, 60);
    // One second of 20 ms cycles, driven here so that the counts are exact.
    const auto start = CTimer::Clock::now();
    m_polling.restartTimers(start);
    for (int cycle = 1; cycle <= 50; ++cycle)
        EXPECT_TRUE(m_polling.pollCycle(start + milliseconds(20 * cycle)));
    QCoreApplication::sendPostedEvents();

    struct Expected
    {
        const char* what;
        const CRefreshCounter& counter;
        int reads;
    };
    const Expected expected[] = {
        {"status, interval 0", status, 0},
        {"constants, 100 ms", constants, 10},
        {"data storage, 250 ms, its phase kept: at 260, 500, 760, 1000", storage, 4},
        {"time level, 60 ms", timeLevel, 16},
        {"shown block, 100 ms", shownBlock, 10},
        {"hidden block", hiddenBlock, 0},
    };
    int reads = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(e.counter.count, e.reads) << e.what;
        reads += e.reads;
    }
    m_polling.setValueDisplayMap(nullptr);
    m_polling.removePollingGroups();
    m_target.reset();
    CCommunicationFacade::DeInit();
    m_sim.stop();
    // Every read of a category (and of the shown block) was one range request of the bus.
    EXPECT_EQ(m_sim.requests(kReadHolding) - baseline, reads);
}

TEST_F(PollingOnlineTest, TheWorkerReadsTheDriveAndPostsUntilStopped)
{
    connectTo();
    ASSERT_TRUE(write(8501, 1234));
    parameter(8501)->SetValue(0, false); // the local value differs from the drive's
    CRefreshCounter constants;
    ASSERT_TRUE(m_polling.registerCategory(&constants, parameters(8501, 10), 2));
    m_polling.setInterval(2, 40);
    m_polling.startPolling();
    EXPECT_TRUE(m_polling.isRunning());
    EXPECT_TRUE(constants.waitFor(3));
    m_polling.stopPolling();
    EXPECT_FALSE(m_polling.isRunning());
    EXPECT_EQ(parameter(8501)->GetValue(), 1234);

    // Stopped means stopped: whatever was posted before is all that comes.
    QCoreApplication::sendPostedEvents();
    const int seen = constants.count;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(constants.count, seen);
}

TEST_F(PollingOnlineTest, ADeadDriveIsNotRefreshedAndDoesNotHangTheStop)
{
    connectTo(100, 1);
    CRefreshCounter constants;
    ASSERT_TRUE(m_polling.registerCategory(&constants, parameters(8501, 10), 2));
    m_polling.setInterval(2, 20);
    m_polling.startPolling();
    ASSERT_TRUE(constants.waitFor(1));
    m_sim.kill();
    // The worker now waits out time-outs; the stop ends the transaction in progress and joins.
    m_polling.stopPolling();
    EXPECT_FALSE(m_polling.isRunning());
    QCoreApplication::sendPostedEvents();
    const int seen = constants.count;

    // A failed read posts nothing and is tried again after the next interval.
    const auto start = CTimer::Clock::now();
    m_polling.restartTimers(start);
    EXPECT_TRUE(m_polling.pollCycle(start + milliseconds(20)));
    EXPECT_TRUE(m_polling.pollCycle(start + milliseconds(40)));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(constants.count, seen);
}

TEST_F(PollingOnlineTest, ARegisterInTwoDueCategoriesIsReadOnceByTheFasterOne)
{
    const int baseline = connectionReads();
    ASSERT_GE(baseline, 0);
    connectTo();
    // 83.04 is both the time level (60 ms) and in the view's list (120 ms); 84.01 both status
    // (40 ms) and list. At 120 ms the list is due with both others and needs no request.
    CRefreshCounter status, list, timeLevel;
    ASSERT_TRUE(m_polling.registerCategory(&status, {parameter(8401)}, 0));
    ASSERT_TRUE(m_polling.registerCategory(&list, {parameter(8304), parameter(8401)}, 4));
    ASSERT_TRUE(m_polling.registerCategory(&timeLevel, {parameter(8304)}, 5));
    m_polling.setInterval(0, 40);
    m_polling.setInterval(4, 120);
    m_polling.setInterval(5, 60);
    const auto start = CTimer::Clock::now();
    m_polling.restartTimers(start);
    for (int cycle = 1; cycle <= 6; ++cycle) // 20 … 120 ms
        EXPECT_TRUE(m_polling.pollCycle(start + milliseconds(20 * cycle)));
    QCoreApplication::sendPostedEvents();
    // Every category was refreshed at its interval...
    EXPECT_EQ(status.count, 3);    // 40, 80, 120
    EXPECT_EQ(timeLevel.count, 2); // 60, 120
    EXPECT_EQ(list.count, 1);      // 120
    m_polling.removePollingGroups();
    m_target.reset();
    CCommunicationFacade::DeInit();
    m_sim.stop();
    // ... by one request each for status and time level: at 120 ms the list took their fresh
    // 84.01 and 83.04 instead of reading them a second time.
    EXPECT_EQ(m_sim.requests(kReadHolding) - baseline, 3 + 2);
}

// The editor's round at 1 s with every block value shown, counted on the wire: each due
// register once, in the fewest range requests, and the status word not at all, since the
// target's monitoring reads it (the list shows the monitor's value).
TEST_F(PollingOnlineTest, AFullRoundAsksForEveryDueRegisterOnceOnTheWire)
{
    QString error;
    ASSERT_TRUE(m_sim.startTcp({"--node", "3"}, &error)) << error.toStdString();
    CModbusProxy proxy;
    ASSERT_TRUE(proxy.start(m_sim.port()));
    ASSERT_TRUE(connect(settings(QString::fromLatin1(proxy.device()), 3, 3, 500, 1), &error))
        << error.toStdString();
    m_polling.createPollingRoot(m_target.get());
    auto* online = dynamic_cast<COnlineTarget*>(m_target.get());
    ASSERT_TRUE(online);
    // One status read as the monitoring starts, then none for a minute.
    proxy.clear(); // the scan
    online->SetStatusInterval(60000);
    ASSERT_TRUE(online->StartMonitoring());
    // The monitor stores the word it read in 14.01 (the drive is ready: never 0).
    for (int wait = 0; wait < 500 && parameter(1401)->GetValue() == 0; ++wait)
        QThread::msleep(10);
    ASSERT_NE(parameter(1401)->GetValue(), 0);
    ASSERT_EQ(proxy.requests().size(), 1u);
    proxy.clear();

    CRefreshCounter status, list, constants, storage, timeLevel;
    ASSERT_TRUE(m_polling.registerCategory(&status, {parameter(8401), parameter(8402)}, 0));
    std::vector<CParameter*> shown;
    for (int r : {8301, 8304, 8401, 8402, 8403, 1101, 1103, 1105, 1108, 1201, 1301, 1302, 1401})
        shown.push_back(parameter(r));
    ASSERT_TRUE(m_polling.registerCategory(&list, shown, 4));
    ASSERT_TRUE(m_polling.registerCategory(&constants, parameters(8501, 10), 2));
    ASSERT_TRUE(m_polling.registerCategory(&storage, parameters(1901, 12), 3));
    ASSERT_TRUE(m_polling.registerCategory(&timeLevel, {parameter(8304)}, 5));
    CValueDisplayMap blocks;
    CRefreshCounter blockReceiver;
    for (int n = 1; n <= 16; ++n) {
        const int b = 8404 + 6 * (n - 1);
        for (int role : {1, 2, 3, 5})
            blocks.registerBlockValue(&blockReceiver, parameter(b + role), n);
        blocks.setValueDisplay(n, true);
    }
    m_polling.setValueDisplayMap(&blocks);
    for (int category : {0, 1, 2, 3, 4, 5})
        m_polling.setInterval(category, 1000);
    const auto start = CTimer::Clock::now();
    m_polling.restartTimers(start);
    EXPECT_TRUE(m_polling.pollCycle(start + milliseconds(1000)));
    QCoreApplication::sendPostedEvents();
    m_polling.setValueDisplayMap(nullptr);

    for (const CRefreshCounter* counter : {&status, &list, &constants, &storage, &timeLevel})
        EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(blockReceiver.count, 16);
    std::vector<std::pair<int, int>> asked;
    for (const CModbusProxy::Request& r : proxy.requests())
        asked.emplace_back(r.first, r.count);
    std::sort(asked.begin(), asked.end());
    const std::vector<std::pair<int, int>> fewest{{1101, 8}, {1201, 1},  {1301, 2}, {1901, 12},
                                                  {8301, 4}, {8401, 99}, {8501, 10}};
    EXPECT_EQ(asked, fewest);
    online->StopMonitoring();
}

} // namespace
