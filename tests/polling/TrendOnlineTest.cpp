// The trend category of the polling against quillon-sim: its requests, its samples of the
// motor model's speed ramp and of a running timer block, and its gaps.
#include "OnlineFixture.h"

#include "drivelink/Polling.h"
#include "drivelink/TrendRecorder.h"
#include "model/TrendBuffer.h"

#include "zdrbo32/OnlineTarget.h"
#include "zdrcom32/ModbusPort.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using std::chrono::milliseconds;

const QString kSample = QStringLiteral(QUILLON_DATA_DIR "/samples/brake-release.ap");

class TrendOnlineTest : public OnlineTest
{
protected:
    void connectTo(const QStringList& simArguments = {})
    {
        QString error;
        ASSERT_TRUE(m_sim.startTcp(simArguments, &error)) << error.toStdString();
        ASSERT_TRUE(connect(settings(m_sim.device(), 1, 1, 200, 1), &error))
            << error.toStdString();
        m_polling.createPollingRoot(m_target.get());
    }
    void add(const QString& text)
    {
        QString error;
        ASSERT_TRUE(m_recorder.addSignal(m_target.get(), nullptr, text, &error))
            << error.toStdString();
    }
    quint64 requests() const
    {
        return static_cast<COnlineTarget*>(m_target.get())->connection().port()->requestCount();
    }
    // Records with the worker for the time, then stops.
    void record(int intervalMs, int forMs)
    {
        m_recorder.attach(&m_polling, intervalMs, nullptr);
        m_recorder.restart();
        m_polling.startPolling();
        QThread::msleep(forMs);
        m_polling.stopPolling();
    }
    // The samples of trace i as (time, value).
    std::vector<CTrendBuffer::Sample> samples(int i) const
    {
        std::vector<CTrendBuffer::Sample> list;
        m_recorder.withBuffers([&](const std::vector<CTrendBuffer>& buffers) {
            for (std::size_t k = 0; k < buffers[size_t(i)].size(); ++k)
                list.push_back(buffers[size_t(i)].at(k));
        });
        return list;
    }
    // The time of the first sample of trace i whose value is not 0; -1 when none.
    double firstOn(int i) const
    {
        for (const CTrendBuffer::Sample& s : samples(i)) {
            if (!s.isGap() && s.value != 0)
                return s.time;
        }
        return -1;
    }
    // How long before that sample the one before it was taken: the value switched on within
    // that time. 0 when there is none.
    double gapBeforeFirstOn(int i) const
    {
        const std::vector<CTrendBuffer::Sample> list = samples(i);
        for (std::size_t k = 1; k < list.size(); ++k) {
            if (!list[k].isGap() && list[k].value != 0)
                return list[k].time - list[k - 1].time;
        }
        return 0;
    }
    void TearDown() override
    {
        m_polling.removePollingGroups();
        OnlineTest::TearDown();
    }

    CPolling m_polling;
    CTrendRecorder m_recorder;
};

TEST_F(TrendOnlineTest, TheTrendIsOneCategoryReadInTheFewestRangeRequestsAtItsInterval)
{
    connectTo();
    // Three neighbours, one word traced whole and as a bit, and a constant that category 2
    // shows too: three ranges, 11.01 … 11.03, 13.01 and 85.01.
    for (const char* text : {"11.03", "11.01", "11.02", "13.01", "13.01.2", "85.01"})
        add(QString::fromLatin1(text));
    EXPECT_EQ(m_recorder.parameters().size(), 5u);
    ASSERT_TRUE(m_polling.registerCategory(nullptr, {parameter(8501)}, 2));
    m_polling.setInterval(2, 100);
    m_recorder.attach(&m_polling, 40, nullptr);
    EXPECT_EQ(m_polling.interval(CPolling::TrendCategory), 40);

    const quint64 before = requests();
    const auto start = CTimer::Clock::now();
    m_recorder.restart(start);
    m_polling.restartTimers(start);
    for (int cycle = 1; cycle <= 25; ++cycle) // half a second of 20 ms cycles
        m_polling.pollCycle(start + milliseconds(20 * cycle));
    // 12 trend reads of three ranges each; category 2 is due at 100 … 500 ms, but at 200 and
    // 400 the trend has just read 85.01, so it is read on its own three times.
    EXPECT_EQ(requests() - before, 12u * 3 + 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(samples(i).size(), 12u) << i;

    // Outside 20 ms … 1 s the interval is clamped; detached, the trend is not read.
    m_recorder.attach(&m_polling, 5, nullptr);
    EXPECT_EQ(m_polling.interval(CPolling::TrendCategory), 20);
    m_recorder.attach(&m_polling, 5000, nullptr);
    EXPECT_EQ(m_polling.interval(CPolling::TrendCategory), 1000);
    CTrendRecorder::detach(&m_polling);
    EXPECT_TRUE(m_polling.registry().category(CPolling::TrendCategory).parameters.empty());
}

TEST_F(TrendOnlineTest, ARecordingOfTheSpeedShowsTheRampTheDriveComputes)
{
    connectTo();
    add(QStringLiteral("11.01"));
    // The motor model ramps from standstill to the largest speed reference in two seconds.
    const double slope = parameter(1201)->GetMaxValue() / 2.0; // rpm per second
    const double reference = 1500;
    ASSERT_TRUE(write(1201, int(reference)));
    ASSERT_TRUE(write(1501, 1)); // run
    record(20, 1000);

    const std::vector<CTrendBuffer::Sample> speed = samples(0);
    ASSERT_GE(speed.size(), 30u);
    // Rising all the way, then held at the reference.
    double sumT = 0, sumV = 0, sumTT = 0, sumTV = 0;
    int n = 0;
    for (std::size_t k = 0; k < speed.size(); ++k) {
        ASSERT_FALSE(speed[k].isGap()) << k;
        if (k > 0) {
            EXPECT_GE(speed[k].value, speed[k - 1].value) << k;
        }
        if (speed[k].value > 0.1 * reference && speed[k].value < 0.9 * reference) {
            sumT += speed[k].time;
            sumV += speed[k].value;
            sumTT += speed[k].time * speed[k].time;
            sumTV += speed[k].time * speed[k].value;
            ++n;
        }
    }
    EXPECT_EQ(speed.back().value, reference);
    // The slope of the samples on the ramp, by least squares, against the sample times taken
    // when the answers came.
    ASSERT_GE(n, 10);
    const double fitted = (n * sumTV - sumT * sumV) / (n * sumTT - sumT * sumT);
    EXPECT_NEAR(fitted, slope, 0.1 * slope);
}

TEST_F(TrendOnlineTest, ARecordingOfARunningTimerShowsItsDelayToWithinOneInterval)
{
    // Block 1 compares the speed with 30 rpm (84.09); block 2, a TON of 85.03 = 500 ms, follows
    // it (84.15).
    connectTo({QStringLiteral("--program"), kSample});
    ASSERT_TRUE(write(8301, 1)); // start the program
    add(QStringLiteral("84.09"));
    add(QStringLiteral("84.15"));
    const int intervalMs = 50;
    const double delay = driveValue(8503) / 1000.0;
    ASSERT_GT(delay, 0);
    ASSERT_TRUE(write(1201, 1500));
    ASSERT_TRUE(write(1501, 1)); // run: the speed passes 30 rpm within a few ms
    record(intervalMs, 1200);

    const double compared = firstOn(0);
    const double delayed = firstOn(1);
    ASSERT_GE(compared, 0);
    ASSERT_GT(delayed, compared);
    // Each switch happened within the sample gap before it was seen: one interval, or the
    // longer gap a busy machine left between two answers.
    const double withinOneInterval =
        std::max({intervalMs / 1000.0, gapBeforeFirstOn(0), gapBeforeFirstOn(1)});
    EXPECT_NEAR(delayed - compared, delay, withinOneInterval);
}

TEST_F(TrendOnlineTest, ASampleThatCouldNotBeReadIsAGap)
{
    connectTo();
    add(QStringLiteral("11.01"));
    add(QStringLiteral("13.01.2"));
    m_recorder.attach(&m_polling, 20, nullptr);
    const auto start = CTimer::Clock::now();
    m_recorder.restart(start);
    m_polling.restartTimers(start);
    m_polling.pollCycle(start + milliseconds(20));
    m_sim.kill();
    m_polling.pollCycle(start + milliseconds(40));
    for (int i = 0; i < 2; ++i) {
        const std::vector<CTrendBuffer::Sample> list = samples(i);
        ASSERT_EQ(list.size(), 2u) << i;
        EXPECT_FALSE(list[0].isGap()) << i;
        EXPECT_TRUE(list[1].isGap()) << i;
        // Stamped when the answer (here: the failure) came, not at the cycle's nominal time.
        EXPECT_GT(list[1].time, list[0].time) << i;
    }
}

} // namespace
