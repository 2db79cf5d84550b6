#pragma once

#include "BusFrame.h"

#include <QString>

#include <map>

// What the frames of a bus tell per node since counting began: requests (each attempt on the
// wire), answers (exceptions included), time-outs, CRC errors, answers that did not fit,
// exceptions by code, late answers dropped, and the response times; and the bytes on the wire
// for the line's busy share.
class CBusStatistics
{
public:
    struct Node
    {
        long long requests = 0;
        long long answers = 0;
        long long timeOuts = 0;
        long long crcErrors = 0;
        long long badAnswers = 0;
        long long lateAnswers = 0;
        std::map<int, long long> exceptions; // code → answers
        long long timedAnswers = 0;          // answers with a response time
        // The response times in tenths of a millisecond (what the monitor shows) → answers:
        // a session of hours keeps a few hundred entries, not one per answer.
        std::map<int, long long> responseTenths;

        // Of the response times; -1 without answers.
        double minimumMs() const;
        double medianMs() const;
        double maximumMs() const;
        // "02: 3, 04: 1" (exception code in hex: answers), or "0".
        QString exceptionsText() const;
    };

    void add(const CBusFrame& frame);
    void clear();

    const std::map<int, Node>& nodes() const { return m_nodes; }
    long long wireBytes() const { return m_wireBytes; }
    qint64 firstMs() const { return m_firstMs; }
    qint64 lastMs() const { return m_lastMs; }

    // The share (0 … 1) of the time from `sinceMs` to `nowMs` that the frames' bytes kept a
    // serial line of this format busy: bytes × (start + data + parity + stop bits) / baud.
    double busyShare(int baud, int dataBits, char parity, int stopBits, qint64 sinceMs,
                     qint64 nowMs) const;

    // The statistics as plain text, one line a node (for Copy); busy is the line's share or
    // negative for a line that has none (TCP).
    QString text(double busy) const;

private:
    std::map<int, Node> m_nodes;
    long long m_wireBytes = 0;
    qint64 m_firstMs = 0;
    qint64 m_lastMs = 0;
};
