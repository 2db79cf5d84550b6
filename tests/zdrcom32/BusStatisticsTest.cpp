#include "zdrcom32/BusStatistics.h"

#include <gtest/gtest.h>

namespace {

CBusFrame answerAfter(double ms)
{
    CBusFrame frame = CBusFrame::of(CBusFrame::Answer, 1, QByteArray(4, '\0'), QByteArray(),
                                    CBusFrame::Answered, 1000);
    frame.responseMs = ms;
    return frame;
}

} // namespace

// Response times are kept to the tenth of a millisecond the monitor shows: min, median (the
// mean of the two middle ones for an even count) and max as of every answer.
TEST(BusStatistics, ResponseTimesGiveMinMedianAndMax)
{
    struct
    {
        std::vector<double> ms;
        double minimum;
        double median;
        double maximum;
    } const cases[] = {
        {{}, -1, -1, -1},
        {{5.0}, 5.0, 5.0, 5.0},
        {{9.0, 1.0, 2.0}, 1.0, 2.0, 9.0},
        {{10.0, 1.0, 4.0, 2.0}, 1.0, 3.0, 10.0},
        {{20.14, 20.16, 20.16}, 20.1, 20.2, 20.2},
    };
    for (const auto& c : cases) {
        CBusStatistics statistics;
        for (double ms : c.ms)
            statistics.add(answerAfter(ms));
        const CBusStatistics::Node node =
            c.ms.empty() ? CBusStatistics::Node() : statistics.nodes().at(1);
        EXPECT_EQ(node.timedAnswers, long(c.ms.size()));
        EXPECT_DOUBLE_EQ(node.minimumMs(), c.minimum);
        EXPECT_DOUBLE_EQ(node.medianMs(), c.median);
        EXPECT_DOUBLE_EQ(node.maximumMs(), c.maximum);
    }
}
