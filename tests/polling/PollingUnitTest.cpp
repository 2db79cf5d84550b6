/*
 * Checks the parts of the polling that need no drive: the interval timer, the worker thread, the
 * registry of categories and the wait until the next one is due. Time is passed in as a value
 * wherever possible, so the timer and due-time tests compute their moments from one start and get
 * exact results without sleeping. The thread tests do run a real worker and synchronise with it by
 * condition variables. The registry tests take their parameters from the offline target.
 */
#include "drivelink/Polling.h"
#include "drivelink/PollingRegistry.h"
#include "drivelink/PollingThread.h"
#include "drivelink/Timer.h"

#include "OfflineTargetFixture.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using std::chrono::milliseconds;

// Each case restarts a timer, asks check() once and then reads the time elapsed at the same
// moment. That second value shows where the next interval began: FromCheck begins it at the check,
// Keep at the moment the old one was due.
TEST(TimerTest, AnswersOnceAnIntervalHasPassedAndStartsTheNextThere)
{
    using Phase = CTimer::Phase;
    struct Case
    {
        int interval;
        int elapsed;
        Phase phase;
        bool reached;
        int elapsedAfter; // measured in the next interval
    };
    // With Keep, 130 ms into an interval of 100 leaves 30 already elapsed. At 250 the remainder of
    // 150 would itself be a whole interval, so it is dropped and the answer is 0.
    const Case cases[] = {
        {0, 5000, Phase::FromCheck, false, 5000}, // an interval of 0 is off
        {-5, 5000, Phase::Keep, false, 5000},     // as is a negative one
        {100, 99, Phase::FromCheck, false, 99},
        {100, 100, Phase::FromCheck, true, 0},
        {100, 250, Phase::FromCheck, true, 0},
        {2000, 1999, Phase::Keep, false, 1999},
        {100, 100, Phase::Keep, true, 0},
        {100, 130, Phase::FromCheck, true, 0}, // the next interval from the check
        {100, 130, Phase::Keep, true, 30},     // the next interval started at 100
        {100, 250, Phase::Keep, true, 0},      // a whole interval late: starts afresh
    };
    for (const Case& c : cases) {
        CTimer timer;
        const auto start = CTimer::Clock::now();
        timer.restart(start);
        const auto now = start + milliseconds(c.elapsed);
        // The order matters: check() moves the start when it answers true, and elapsedMs() must
        // see the moved start.
        EXPECT_EQ(timer.check(c.interval, now, c.phase), c.reached)
            << c.interval << " ms after " << c.elapsed << " ms";
        EXPECT_EQ(timer.elapsedMs(now), c.elapsedAfter) << c.interval << " / " << c.elapsed;
    }
}

TEST(TimerTest, ElapsedTimeIsTruncatedToWholeMilliseconds)
{
    CTimer timer;
    const auto start = CTimer::Clock::now();
    timer.restart(start);
    // 99.999 ms count as 99. Rounding up would make the interval of 100 answer too early.
    EXPECT_EQ(timer.elapsedMs(start + std::chrono::microseconds(99999)), 99);
    EXPECT_FALSE(timer.check(100, start + std::chrono::microseconds(99999)));
}

TEST(PollingThreadTest, WorkThatAnswersFalseEndsTheLoopAndStopStillJoins)
{
    CPollingThread thread;
    std::mutex mutex;
    std::condition_variable done;
    int calls = 0;
    // The worker runs this, so the mutex guards the counter against the test's thread. Calls 1 and
    // 2 answer true; call 3 answers 3 < 3, false, and ends the loop.
    thread.start(1, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        if (calls == 3)
            done.notify_all();
        return calls < 3;
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so a worker that has reached 3 already is not
        // missed.
        done.wait(lock, [&] { return calls == 3; });
    }
    thread.stop();
    // Read without the lock, which is sound only because stop() has joined the worker.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(thread.isRunning());
    thread.stop(); // a second stop does nothing
}

TEST(PollingThreadTest, StopWakesTheWaitAndNoWorkFollowsIt)
{
    CPollingThread thread;
    std::atomic<int> calls{0};
    // A period of an hour: only a stop that wakes the wait lets this test end.
    thread.start(3600 * 1000, [&] { return ++calls > 0; });
    EXPECT_TRUE(thread.isRunning());
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    // The count of 0 also shows that the first work comes after a period has passed, not at the
    // start.
    EXPECT_EQ(calls.load(), 0);

    // A restart runs again, and a start of a running thread stops the old worker first.
    std::mutex mutex;
    std::condition_variable called;
    bool any = false;
    thread.start(1, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        any = true;
        called.notify_all();
        return true;
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits for proof that the restarted worker really works before it is replaced.
        called.wait(lock, [&] { return any; });
    }
    // The old work refers to locals of this test, so its worker must have ended before they go out
    // of scope.
    thread.start(3600 * 1000, [] { return true; });
    EXPECT_TRUE(thread.isRunning());
    thread.stop();
}

class RegistryTest : public OfflineTargetTest
{
protected:
    // Lists the registers in stored order, without sorting, so a comparison also checks the order
    // in the registry.
    std::vector<int> registers(const CPollingRegistry& registry, int category)
    {
        std::vector<int> out;
        for (const CParameter* p : registry.category(category).parameters)
            out.push_back(p->GetRegister());
        return out;
    }
};

TEST_F(RegistryTest, KeepsEachParameterOnceAscendingAndTheReceiverOfTheLastAddition)
{
    CPollingRegistry registry;
    QObject first;
    QObject second;
    // Given out of order and with a null entry: the null is dropped without refusing the rest.
    EXPECT_TRUE(registry.registerCategory(&first, {parameter(8503), parameter(8501), nullptr}, 2));
    EXPECT_TRUE(registry.registerCategory(&second, {parameter(8502), parameter(8501)}, 2));
    // 8501 was registered twice and appears once; 8502 was added last and stands between the
    // others.
    EXPECT_EQ(registers(registry, 2), (std::vector<int>{8501, 8502, 8503}));
    EXPECT_EQ(registry.category(2).receiver, &second);
    // Nothing new: the receiver stays.
    EXPECT_TRUE(registry.registerCategory(&first, {parameter(8503)}, 2));
    // The receiver changes only when a call brings a parameter that is new to the category, and
    // 8503 was known.
    EXPECT_EQ(registry.category(2).receiver, &second);

    // Category 1 belongs to the blocks' map; categories outside 0 … 6 do not exist.
    for (int refused : {1, -1, 7})
        EXPECT_FALSE(registry.registerCategory(&first, {parameter(8401)}, refused)) << refused;

    registry.clear();
    EXPECT_TRUE(registry.category(2).parameters.empty());
}

TEST_F(RegistryTest, PollingRegistersOnlyWithARootAndIgnoresUnknownIntervals)
{
    CPolling polling;
    QObject window;
    EXPECT_FALSE(polling.registerCategory(&window, {parameter(8401)}, 0));
    polling.createPollingRoot(m_target.get());
    EXPECT_TRUE(polling.registerCategory(&window, {parameter(8401)}, 0));
    EXPECT_EQ(polling.registry().category(0).parameters.size(), 1u);

    polling.setInterval(3, 250);
    polling.setInterval(9, 100);
    EXPECT_EQ(polling.interval(3), 250);
    // An unknown category reads as 0, the value that means off, instead of failing.
    EXPECT_EQ(polling.interval(9), 0);

    // A new target forgets the registrations of the old one.
    polling.createPollingRoot(m_target.get());
    EXPECT_TRUE(polling.registry().category(0).parameters.empty());
    polling.removePollingGroups();
    EXPECT_FALSE(polling.hasPollingRoot());
    polling.startPolling(); // without a root nothing runs
    EXPECT_FALSE(polling.isRunning());
}

TEST_F(RegistryTest, AnOfflineTargetIsNotReadAndNothingIsRefreshed)
{
    // A receiver that fails the test when it is told of a refresh.
    class CNoRefresh : public QObject
    {
    public:
        bool event(QEvent* event) override
        {
            EXPECT_NE(event->type(), CPolling::RefreshEvent);
            return QObject::event(event);
        }
    } window;
    // This is a static setting and not one of the target, so it holds beyond this test's objects.
    CParameterSet::SetOnline(false);
    CPolling polling;
    polling.createPollingRoot(m_target.get());
    ASSERT_TRUE(polling.registerCategory(&window, {parameter(8501)}, 2));
    polling.setInterval(2, 20);
    const auto start = CTimer::Clock::now();
    polling.restartTimers(start);
    // The category is due at 20 ms, yet the cycle answers true without reading: being offline is
    // no failure.
    EXPECT_TRUE(polling.pollCycle(start + milliseconds(20)));
    // Refreshes are posted, not sent, so a wrong one would reach the window only here.
    QCoreApplication::sendPostedEvents();
}

TEST(PollingWaitTest, TheWorkerSleepsUntilTheNextCategoryIsDue)
{
    CPolling polling;
    const auto start = CTimer::Clock::now();
    polling.restartTimers(start);
    // Switches every category off first, so that no default interval shortens the waits below.
    for (int category = 0; category < CPolling::CategoryCount; ++category)
        polling.setInterval(category, 0);
    EXPECT_EQ(polling.msUntilDue(start), CPolling::LongestWaitMs) << "nothing polled";

    polling.setInterval(2, 1000);
    polling.setInterval(5, 300);
    // At 0 ms the nearest category is due in 300, but a wait is limited to 250. At 450 it is
    // overdue by 150, and the answer is 0 rather than a negative wait.
    const struct
    {
        int atMs;
        int waitMs;
    } cases[] = {{0, 250}, {100, 200}, {290, 10}, {300, 0}, {450, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(polling.msUntilDue(start + milliseconds(c.atMs)), c.waitMs) << c.atMs;
    // Read at 300 ms: the time level is next due at 600, the constants at 1000.
    EXPECT_TRUE(polling.pollCycle(start + milliseconds(300)));
    // The cycle restarted the timer of category 5 although it has no parameters: 600 - 400 = 200.
    EXPECT_EQ(polling.msUntilDue(start + milliseconds(400)), 200);
}

} // namespace
