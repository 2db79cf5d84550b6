#include "BusStatistics.h"

#include "texts/Texts.h"

#include <algorithm>

double CBusStatistics::Node::minimumMs() const
{
    return responseMs.empty() ? -1 : *std::min_element(responseMs.begin(), responseMs.end());
}

double CBusStatistics::Node::maximumMs() const
{
    return responseMs.empty() ? -1 : *std::max_element(responseMs.begin(), responseMs.end());
}

double CBusStatistics::Node::medianMs() const
{
    if (responseMs.empty())
        return -1;
    std::vector<double> sorted = responseMs;
    const auto middle = sorted.begin() + sorted.size() / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    if (sorted.size() % 2 == 1)
        return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(sorted.begin(), middle);
    return (lower + upper) / 2;
}

void CBusStatistics::add(const CBusFrame& frame)
{
    if (m_firstMs == 0)
        m_firstMs = frame.timeMs;
    m_lastMs = std::max(m_lastMs, frame.timeMs);
    m_wireBytes += frame.bytes.size();
    Node& node = m_nodes[frame.node];
    if (frame.direction == CBusFrame::Answer) {
        if (frame.status == CBusFrame::LateDropped)
            ++node.lateAnswers;
        else if (frame.responseMs >= 0 &&
                 (frame.status == CBusFrame::Answered || frame.status == CBusFrame::Exception))
            node.responseMs.push_back(frame.responseMs);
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
        QStringList exceptions;
        for (const auto& [code, count] : node.exceptions)
            exceptions << QStringLiteral("%1×%2").arg(code, 2, 16, QLatin1Char('0')).arg(count);
        lines << CTexts::text("monitor.nodeLine")
                     .arg(number)
                     .arg(node.requests)
                     .arg(node.answers)
                     .arg(node.timeOuts)
                     .arg(node.crcErrors + node.badAnswers)
                     .arg(exceptions.isEmpty() ? QStringLiteral("0")
                                               : exceptions.join(QLatin1Char(' ')))
                     .arg(node.lateAnswers)
                     .arg(ms(node.minimumMs()), ms(node.medianMs()), ms(node.maximumMs()));
    }
    return lines.join(QLatin1Char('\n'));
}
