#include "sim/AnswerScheduler.h"
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace {
using Clock = CAnswerScheduler::Clock;
using std::chrono::duration;
using std::chrono::milliseconds;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return duration<double, std::milli>(b - a).count();
}
} // namespace

TEST(AnswerScheduler, PaceHoldsEachExchangeForItsWireTimeInOrder)
{
    CSimOptions options;
    options.pace = true;
    options.baud = 9600;
    CAnswerScheduler scheduler(options);
    const auto characters = [](double n) { return n * 11 * 1000.0 / 9600; };
    const Clock::time_point t0 = Clock::now();
    // A read of 96 registers: request 8, the 3.5-character gap, answer 5 + 192 characters; the
    // answer goes out when its last character would arrive.
    const CAnswerScheduler::Plan first = scheduler.plan(t0, 8, 197);
    EXPECT_NEAR(msBetween(t0, first.sendAt), characters(8 + 3.5 + 197), 0.01);
    EXPECT_TRUE(first.answer && !first.corrupt && !first.dropAfter);
    // A request that arrives at once, or within the silence after an answer, starts when that
    // silence ends.
    const CAnswerScheduler::Plan second = scheduler.plan(t0, 8, 7);
    EXPECT_NEAR(msBetween(first.sendAt, second.sendAt), characters(3.5 + 8 + 3.5 + 7), 0.01);
    const CAnswerScheduler::Plan third = scheduler.plan(second.sendAt + milliseconds(1), 8, 7);
    EXPECT_NEAR(msBetween(second.sendAt, third.sendAt), characters(3.5 + 8 + 3.5 + 7), 0.01);
    // One that comes after the silence starts when it arrives.
    const Clock::time_point late = third.sendAt + milliseconds(10);
    EXPECT_NEAR(msBetween(late, scheduler.plan(late, 8, 7).sendAt), characters(8 + 3.5 + 7), 0.01);
}

TEST(AnswerScheduler, FaultInjection)
{
    CSimOptions options;
    options.delayMs = 250;
    options.corruptEvery = 3;
    options.dropAfter = 7;
    CAnswerScheduler scheduler(options);
    const Clock::time_point t0 = Clock::now();
    for (int request = 1; request <= 9; ++request) {
        SCOPED_TRACE(request);
        const Clock::time_point received = t0 + milliseconds(10 * request);
        const CAnswerScheduler::Plan plan = scheduler.plan(received, 8, 7);
        // Request 7 is still answered and carries dropAfter; 8 and 9 get no answer, so their other
        // fields are not compared.
        EXPECT_EQ(plan.answer, request <= 7);
        if (!plan.answer)
            continue;
        EXPECT_EQ(plan.corrupt, request % 3 == 0);
        EXPECT_EQ(plan.dropAfter, request == 7);
        EXPECT_NEAR(msBetween(received, plan.sendAt), 250, 0.01);
    }
    EXPECT_TRUE(scheduler.linkDropped());
}
