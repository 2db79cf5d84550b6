/*
 * Adds bus frames up into counters for each node and derives timing figures, line load and a text
 * table from them. add is the one entry for data: a request frame brings the outcome of its
 * attempt, an answer frame only a response time or a late answer, so an exchange is not counted
 * twice. Response times go into an ordered histogram from which minimum, median and maximum are
 * read. There is no lock here; callers on several threads must take turns.
 */
#include "BusStatistics.h"

#include "texts/Texts.h"

#include <algorithm>
#include <cmath>

double CBusStatistics::Node::minimumMs() const
{
    // The map is sorted by time, so its first key is the shortest and its last the longest.
    return responseTenths.empty() ? -1 : responseTenths.begin()->first / 10.0;
}

double CBusStatistics::Node::maximumMs() const
{
    return responseTenths.empty() ? -1 : responseTenths.rbegin()->first / 10.0;
}

double CBusStatistics::Node::medianMs() const
{
    if (timedAnswers == 0)
        return -1;
    // The middle answer, or the mean of the two middle ones, counted through the tenths.
    const long long lower = (timedAnswers - 1) / 2;
    // Four answers give lower 1 and upper 2: with two at 1.0 ms and two at 2.0 ms, low becomes 1.0
    // and the result is 1.5. For an odd number both indexes are the same.
    const long long upper = timedAnswers / 2;
    long long seen = 0;
    double low = -1;
    for (const auto& [tenths, count] : responseTenths) {
        seen += count;
        if (low < 0 && seen > lower)
            low = tenths / 10.0;
        if (seen > upper)
            return (low + tenths / 10.0) / 2;
    }
    // add raises timedAnswers and a histogram count together, so the loop normally returns before
    // this.
    return low;
}

QString CBusStatistics::Node::exceptionsText() const
{
    QStringList parts;
    for (const auto& [code, count] : exceptions)
        parts << QStringLiteral("%1: %2").arg(code, 2, 16, QLatin1Char('0')).arg(count);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(", "));
}

void CBusStatistics::add(const CBusFrame& frame)
{
    // Zero means that no frame has been seen yet.
    if (m_firstMs == 0)
        m_firstMs = frame.timeMs;
    // A frame reported out of order does not move the end back.
    m_lastMs = std::max(m_lastMs, frame.timeMs);
    m_wireBytes += frame.bytes.size();
    Node& node = m_nodes[frame.node];
    if (frame.direction == CBusFrame::Answer) {
        if (frame.status == CBusFrame::LateDropped)
            ++node.lateAnswers;
        else if (frame.responseMs >= 0 &&
                 (frame.status == CBusFrame::Answered || frame.status == CBusFrame::Exception)) {
            ++node.timedAnswers;
            // Rounded to tenths: 12.34 ms is counted under key 123.
            ++node.responseTenths[int(std::lround(frame.responseMs * 10))];
        }
        return;
    }
    ++node.requests;
    switch (frame.status) {
    case CBusFrame::Answered:
        ++node.answers;
        break;
    case CBusFrame::Exception:
        ++node.answers;
        ++node.exceptions[frame.exceptionCode];
        break;
    case CBusFrame::TimeOut:
        ++node.timeOuts;
        break;
    case CBusFrame::CrcError:
        ++node.crcErrors;
        break;
    case CBusFrame::BadAnswer:
        ++node.badAnswers;
        break;
    // These raise nothing but the request count.
    case CBusFrame::Sent:
    case CBusFrame::LateDropped:
        break;
    }
}

void CBusStatistics::clear()
{
    *this = CBusStatistics();
}

double CBusStatistics::busyShare(int baud, int dataBits, char parity, int stopBits, qint64 sinceMs,
                                 qint64 nowMs) const
{
    if (baud <= 0 || nowMs <= sinceMs)
        return 0;
    // 8 data bits, no parity and 2 stop bits make 11 bits a byte; 960 bytes at 9600 baud then take
    // 1100 ms.
    const int bitsPerByte = 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits;
    const double wireMs = double(m_wireBytes) * bitsPerByte * 1000.0 / baud;
    return std::min(1.0, wireMs / double(nowMs - sinceMs));
}

QString CBusStatistics::text(double busy) const
{
    auto ms = [](double value) {
        return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 1);
    };
    QStringList lines;
    if (busy >= 0)
        lines << CTexts::text("monitor.busyLine").arg(QString::number(busy * 100, 'f', 1));
    for (const auto& [number, node] : m_nodes) {
        lines << CTexts::text("monitor.nodeLine")
                     .arg(number)
                     .arg(node.requests)
                     .arg(node.answers)
                     .arg(node.timeOuts)
                     .arg(node.crcErrors + node.badAnswers)
                     .arg(node.exceptionsText())
                     .arg(node.lateAnswers)
                     .arg(ms(node.minimumMs()), ms(node.medianMs()), ms(node.maximumMs()));
    }
    return lines.join(QLatin1Char('\n'));
}
