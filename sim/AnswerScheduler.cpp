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

CAnswerScheduler::Plan CAnswerScheduler::plan(Clock::time_point received, int requestBytes,
                                              int answerBytes)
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
    Clock::time_point start = std::max(received, m_lineFree);
    if (m_pace)
        start += wireTime(requestBytes + answerBytes + 7.0, m_baud);
    plan.sendAt = start + m_delay;
    // Order is kept: an answer never goes out before the one planned before it.
    plan.sendAt = std::max(plan.sendAt, m_lineFree);
    m_lineFree = plan.sendAt;
    return plan;
}
