#include "zdrcom32/AnswerLedger.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int v : values)
        result.append(char(v));
    return result;
}

const QByteArray kReadTwoAt8501 = bytes({0x03, 0x21, 0x35, 0x00, 0x02});
const QByteArray kReadOneAt8401 = bytes({0x03, 0x20, 0xD1, 0x00, 0x01});
const QByteArray kWriteOneAt8301 = bytes({0x06, 0x20, 0x6D, 0x00, 0x02});
const QByteArray kWriteTwoAt8501 = bytes({0x10, 0x21, 0x35, 0x00, 0x02, 0x04, 0, 1, 0, 2});
const QByteArray kReportId = bytes({0x11});

// node, then the answer PDU
std::vector<uint8_t> frame(int node, std::initializer_list<int> pdu)
{
    std::vector<uint8_t> result{uint8_t(node)};
    for (const int v : pdu)
        result.push_back(uint8_t(v));
    return result;
}

quint64 take(CAnswerLedger& ledger, const std::vector<uint8_t>& f)
{
    return ledger.take(f.data(), int(f.size()));
}

TEST(AnswerLedgerTest, AnAnswerFitsOnlyTheRequestItCanAnswer)
{
    const struct
    {
        const char* what;
        QByteArray request;
        QByteArray answer;
        bool fits;
    } cases[] = {
        {"read of two, two words", kReadTwoAt8501, bytes({0x03, 4, 0, 111, 0, 222}), true},
        {"read of two, one word", kReadTwoAt8501, bytes({0x03, 2, 0, 111}), false},
        {"read of one, two words", kReadOneAt8401, bytes({0x03, 4, 0, 1, 0, 2}), false},
        {"byte count and length disagree", kReadTwoAt8501, bytes({0x03, 4, 0, 111}), false},
        {"exception of the read", kReadTwoAt8501, bytes({0x83, 2}), true},
        {"exception of another function", kReadTwoAt8501, bytes({0x86, 4}), false},
        {"write answer to a read", kReadTwoAt8501, bytes({0x06, 0x21, 0x35, 0, 2}), false},
        {"write single echo", kWriteOneAt8301, bytes({0x06, 0x20, 0x6D, 0, 2}), true},
        {"write single of another value", kWriteOneAt8301, bytes({0x06, 0x20, 0x6D, 0, 1}), false},
        {"write multiple echo", kWriteTwoAt8501, bytes({0x10, 0x21, 0x35, 0, 2}), true},
        {"write multiple elsewhere", kWriteTwoAt8501, bytes({0x10, 0x21, 0x36, 0, 2}), false},
        {"server id", kReportId, bytes({0x11, 3, 2, 0xFF, 7}), true},
        {"server id cut short", kReportId, bytes({0x11, 5, 2, 0xFF, 7}), false},
        {"read answer to the server id", kReportId, bytes({0x03, 2, 0, 1}), false},
    };
    for (const auto& c : cases) {
        const auto* answer = reinterpret_cast<const uint8_t*>(c.answer.constData());
        EXPECT_EQ(CAnswerLedger::fits(c.request, answer, int(c.answer.size())), c.fits) << c.what;
    }
}

// Two reads of the same shape are owed when a third is asked: answers go to the oldest, so the
// third request only takes the third answer, whatever the values say.
TEST(AnswerLedgerTest, AnswersGoToTheOldestOwedRequestTheyFit)
{
    CAnswerLedger ledger;
    ledger.sent(1, 1, kReadTwoAt8501); // timed out twice
    ledger.sent(1, 1, kReadTwoAt8501);
    ledger.sent(2, 1, kReadOneAt8401);
    ledger.sent(3, 1, kReadTwoAt8501);
    const auto twoWords = frame(1, {0x03, 4, 0, 111, 0, 222});
    const auto oneWord = frame(1, {0x03, 2, 0, 9});
    EXPECT_EQ(take(ledger, twoWords), 1u);
    EXPECT_EQ(take(ledger, twoWords), 1u);
    EXPECT_EQ(take(ledger, oneWord), 2u);
    EXPECT_EQ(take(ledger, twoWords), 3u);
    EXPECT_TRUE(ledger.isEmpty());
    EXPECT_EQ(take(ledger, twoWords), 0u) << "nothing owed: fits nothing";
}

// An answer to a later request means the older ones of that node were lost: they are no longer
// owed. Requests of another node keep waiting, and a frame of a node nobody asked fits nothing.
TEST(AnswerLedgerTest, AnAnswerEndsTheOlderRequestsOfItsNodeOnly)
{
    CAnswerLedger ledger;
    ledger.sent(1, 1, kReadTwoAt8501);
    ledger.sent(2, 2, kReadTwoAt8501);
    ledger.sent(3, 1, kReadOneAt8401);
    ledger.sent(4, 1, kReadTwoAt8501);
    EXPECT_EQ(take(ledger, frame(1, {0x03, 2, 0, 9})), 3u);
    EXPECT_FALSE(ledger.owes(1));
    EXPECT_TRUE(ledger.owes(2));
    EXPECT_EQ(take(ledger, frame(1, {0x03, 4, 0, 1, 0, 2})), 4u);
    EXPECT_EQ(take(ledger, frame(3, {0x03, 4, 0, 1, 0, 2})), 0u);
    EXPECT_EQ(take(ledger, frame(2, {0x83, 2})), 2u);
    EXPECT_TRUE(ledger.isEmpty());
}

// A spoiled answer that fits the oldest request still answers it; one that fits a later
// request leaves everything owed, since its bytes cannot be trusted.
TEST(AnswerLedgerTest, SpoiledAnswersEndOnlyTheOldestRequestTheyFit)
{
    CAnswerLedger ledger;
    ledger.sent(1, 1, kReadOneAt8401);
    ledger.sent(2, 1, kReadTwoAt8501);
    const auto twoWords = frame(1, {0x03, 4, 0, 1, 0, 2});
    ledger.takeSpoiled(twoWords.data(), int(twoWords.size()));
    EXPECT_EQ(ledger.size(), 2);
    const auto oneWord = frame(1, {0x03, 2, 0, 9});
    ledger.takeSpoiled(oneWord.data(), int(oneWord.size()));
    EXPECT_FALSE(ledger.owes(1));
    EXPECT_TRUE(ledger.owes(2));

    const uint8_t starts[][3] = {
        {1, 0x03, 4}, {1, 0x11, 9}, {1, 0x06, 0}, {1, 0x90, 2}, {1, 0x2B, 0}};
    const int lengths[] = {9, 14, 8, 5, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CAnswerLedger::frameLength(starts[i]), lengths[i]) << i;
}

TEST(AnswerLedgerTest, ALineWithoutDriveKeepsABoundedLedger)
{
    CAnswerLedger ledger;
    for (int i = 1; i <= CAnswerLedger::kMaxOwed + 10; ++i)
        ledger.sent(quint64(i), 1, kReadOneAt8401);
    EXPECT_EQ(ledger.size(), CAnswerLedger::kMaxOwed);
    EXPECT_FALSE(ledger.owes(10));
    EXPECT_TRUE(ledger.owes(11));
}

} // namespace
