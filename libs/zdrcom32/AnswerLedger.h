#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <vector>

// The requests sent whose answers may still arrive, oldest first.
//
// An RTU answer carries no transaction id, and a drive may answer later than any time-out. But
// a drive answers its requests in the order they came and each at most once. An answer
// therefore belongs to the oldest owed request of its node that it fits (function, register
// count, address), and every older request of that node will never be answered. Taking the
// oldest fitting request is the safe side: when that request was in truth lost, an answer of a
// later one is dropped and asked again, but never taken for another request's.
class CAnswerLedger
{
public:
    // An attempt of request `request` went out to node with the PDU (function code and data).
    // Attempts of one request share its number, which is never 0.
    void sent(quint64 request, int node, const QByteArray& pdu);
    // The request an answer frame (node address, PDU; no CRC) belongs to; that attempt and all
    // older ones of its node are no longer owed. 0 when it fits no owed request.
    quint64 take(const uint8_t* frame, int length);
    // Over TCP the transaction id (the low 16 bits of the request number) tells whose answer it
    // is: the owed attempt of that request that the answer PDU fits, and only that one, is no
    // longer owed (a server may drop a request and answer later ones). The unit id of the
    // answer is not trusted: some servers put their own there. *node: the node the request was
    // sent to. 0 when none fits.
    quint64 takeByTransaction(int transaction, const uint8_t* pdu, int length, int* node);
    // A frame that came spoiled (bad CRC) is still an answer: when it fits the oldest owed
    // request of its node, that request is no longer owed. Any other spoiled frame changes
    // nothing, since its bytes cannot be trusted to tell whose answer it was.
    void takeSpoiled(const uint8_t* frame, int length);
    // The length of the answer frame (node address, PDU and CRC) whose first three bytes are
    // given, as its function code tells; 0 when no answer has that function code.
    static int frameLength(const uint8_t* start);
    // Whether the answer PDU (function code and data) can be the answer to the request PDU.
    static bool fits(const QByteArray& request, const uint8_t* answer, int length);

    int size() const { return int(m_owed.size()); }
    bool isEmpty() const { return m_owed.empty(); }
    bool owes(quint64 request) const;
    // Whether a request of one of the nodes is owed.
    bool owesAnyOf(const std::vector<int>& nodes) const;
    void clear() { m_owed.clear(); }

    // A line whose drive has gone keeps no more than this many owed attempts; the oldest go.
    static constexpr int kMaxOwed = 1024;

private:
    struct Entry
    {
        quint64 request;
        int node;
        QByteArray pdu;
    };
    std::deque<Entry> m_owed;
};
