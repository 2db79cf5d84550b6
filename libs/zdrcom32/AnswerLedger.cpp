/*
 * Matches answers to owed requests by comparing PDUs. Sending appends an entry to m_owed, and the
 * take functions search it from the front, so the oldest entry that fits wins. All of them rely on
 * fits, which judges an answer by its function, length and echoed fields. Nothing here locks, so
 * callers on several threads must serialize their calls.
 */
#include "AnswerLedger.h"

#include <algorithm>

namespace {

constexpr int kReadHolding = 0x03;
constexpr int kReadInput = 0x04;
constexpr int kWriteSingle = 0x06;
constexpr int kWriteMultiple = 0x10;
constexpr int kReportServerId = 0x11;
constexpr int kExceptionFlag = 0x80;

// The big-endian word at index, or -1 when its second byte lies past the end, so a truncated read
// request yields no count and fits nothing.
int wordAt(const QByteArray& bytes, int index)
{
    return index + 1 < bytes.size() ? (quint8(bytes[index]) << 8) | quint8(bytes[index + 1]) : -1;
}

} // namespace

void CAnswerLedger::sent(quint64 request, int node, const QByteArray& pdu)
{
    m_owed.push_back({request, node, pdu});
    // Dropped entries can no longer be matched: an answer that still comes for one gives 0 or goes
    // to a later request it fits.
    while (int(m_owed.size()) > kMaxOwed)
        m_owed.pop_front();
}

bool CAnswerLedger::fits(const QByteArray& request, const uint8_t* answer, int length)
{
    if (length < 2 || request.isEmpty())
        return false;
    const int function = quint8(request[0]);
    // An exception to function 0x03 starts with 0x83 and carries one code byte. It names no
    // address, so it fits any request with that function.
    if (answer[0] == (function | kExceptionFlag))
        return length == 2;
    if (answer[0] != function)
        return false;
    // A write's answer repeats the request's address and its count or value.
    const auto echoes = [&]() {
        const auto* asked = reinterpret_cast<const uint8_t*>(request.constData());
        // Bytes 1 to 4 are compared; the register values that follow them in a multiple write are
        // not echoed and play no part.
        return request.size() >= 5 && length == 5 && std::equal(answer + 1, answer + 5, asked + 1);
    };
    switch (function) {
    case kReadHolding:
    case kReadInput: {
        const int count = wordAt(request, 3);
        // A request for 10 registers needs a byte count of 20 and a PDU of 22 bytes.
        return count > 0 && answer[1] == 2 * count && length == 2 + 2 * count;
    }
    case kWriteSingle:
    case kWriteMultiple:
        return echoes();
    case kReportServerId:
        return answer[1] == length - 2;
    default:
        return false;
    }
}

quint64 CAnswerLedger::take(const uint8_t* frame, int length)
{
    if (length < 3)
        return 0;
    const int node = frame[0];
    const auto found = std::find_if(m_owed.begin(), m_owed.end(), [&](const Entry& e) {
        return e.node == node && fits(e.pdu, frame + 1, length - 1);
    });
    if (found == m_owed.end())
        return 0;
    // Copied before the erase, since remove_if moves entries and found would no longer point at
    // this one.
    const quint64 request = found->request;
    // Older requests of the node were answered before or never will be: the drive keeps order.
    const auto last = std::next(found);
    // With requests 5 (node 1), 6 (node 2) and 7 (node 1) owed, an answer that fits 7 removes 5
    // and 7; 6 stays, as other nodes keep their own order.
    m_owed.erase(
        std::remove_if(m_owed.begin(), last, [&](const Entry& e) { return e.node == node; }), last);
    return request;
}

quint64 CAnswerLedger::takeByTransaction(int transaction, const uint8_t* pdu, int length,
                                         int* node)
{
    const auto found = std::find_if(m_owed.begin(), m_owed.end(), [&](const Entry& e) {
        // Request 65537 has transaction id 1, the same as request 1; if both are owed and fit, the
        // older is taken.
        return int(e.request & 0xFFFF) == transaction && fits(e.pdu, pdu, length);
    });
    if (found == m_owed.end())
        return 0;
    const quint64 request = found->request;
    *node = found->node;
    m_owed.erase(found);
    return request;
}

void CAnswerLedger::takeSpoiled(const uint8_t* frame, int length)
{
    if (length < 3)
        return;
    const int node = frame[0];
    const auto oldest =
        std::find_if(m_owed.begin(), m_owed.end(), [&](const Entry& e) { return e.node == node; });
    // Only the oldest entry is tried, unlike in take: a spoiled frame must not clear the requests
    // before a later match.
    if (oldest != m_owed.end() && fits(oldest->pdu, frame + 1, length - 1))
        m_owed.erase(oldest);
}

int CAnswerLedger::frameLength(const uint8_t* start)
{
    const int function = start[1];
    if (function & kExceptionFlag)
        return 5;
    switch (function) {
    case kReadHolding:
    case kReadInput:
    case kReportServerId:
        // Node, function, byte count and two CRC bytes make 5, plus the data: 25 for 10 registers.
        return 5 + start[2];
    case kWriteSingle:
    case kWriteMultiple:
        return 8;
    default:
        return 0;
    }
}

bool CAnswerLedger::owes(quint64 request) const
{
    return std::any_of(m_owed.begin(), m_owed.end(),
                       [&](const Entry& e) { return e.request == request; });
}

bool CAnswerLedger::owesAnyOf(const std::vector<int>& nodes) const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [&](const Entry& e) {
        return std::find(nodes.begin(), nodes.end(), e.node) != nodes.end();
    });
}
