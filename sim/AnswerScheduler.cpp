#include "AnswerScheduler.h"

#include "SimOptions.h"

#include <algorithm>

CAnswerScheduler::CAnswerScheduler(const CSimOptions& options)
    : m_dropAfter(options.dropAfter), m_corruptEvery(options.corruptEvery),
      m_delay(std::chrono::milliseconds(options.delayMs)), m_pace(options.pace),
      m_baud(std::max(options.baud, 1))
{}

CAnswerScheduler::Clock::duration CAnswerScheduler::wireTime(double characters, int baud)
{
    const double seconds = characters * 11.0 / std::max(baud, 1);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

CAnswerScheduler::Clock::duration CAnswerScheduler::frameGap(int baud)
{
    constexpr int kFixedGapAbove = 19200;
    if (baud > kFixedGapAbove)
        return std::chrono::microseconds(1750);
    return wireTime(3.5, baud);
}

CAnswerScheduler::Plan CAnswerScheduler::plan(Clock::time_point received, int requestCharacters,
                                              int answerCharacters)
{
    Plan plan;
    if (m_dropped) {
        plan.answer = false;
        return plan;
    }
    ++m_requests;
    if (m_dropAfter > 0 && m_requests >= m_dropAfter) {
        plan.dropAfter = true;
        m_dropped = true;
    }
    ++m_answers;
    plan.corrupt = m_corruptEvery > 0 && m_answers % m_corruptEvery == 0;
    // The paced line carries one exchange after the other: the request, the gap before the
    // answer, the answer, and then the silence every frame is followed by. The answer goes out
    // when its last character would arrive; the silence after it keeps the line busy, so a
    // request that comes within it starts when the silence ends, as on a line where the master
    // may not send sooner. Whatever the master spends before its next request is thus covered
    // by that silence up to its length, as on a real line, and costs time only beyond it. A
    // delay comes on top of it and delayed answers overlap, but never overtake each other.
    Clock::time_point ready = received;
    if (m_pace) {
        ready = std::max(received, m_lineFree) +
                wireTime(requestCharacters + answerCharacters, m_baud) + frameGap(m_baud);
        m_lineFree = ready + frameGap(m_baud);
    }
    plan.sendAt = std::max(ready + m_delay, m_lastSend);
    m_lastSend = plan.sendAt;
    return plan;
}
