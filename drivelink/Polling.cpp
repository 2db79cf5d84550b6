#include "Polling.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QCoreApplication>

#include <algorithm>
#include <unordered_set>

namespace {

// The trend first: its samples are stamped as close to its interval as the cycle allows.
constexpr int kCycleOrder[] = {CPolling::TrendCategory, 0, 2, 3, 1, 4, 5};

bool validCategory(int category)
{
    return category >= 0 && category < CPolling::CategoryCount;
}

} // namespace

CPolling::CPolling() = default;

CPolling::~CPolling()
{
    stopPolling();
}

void CPolling::createPollingRoot(CTarget* target)
{
    removePollingGroups();
    m_target = target;
    if (target)
        m_root = std::make_unique<CParameterGroup>(target, QStringLiteral("polling"));
}

void CPolling::removePollingGroups()
{
    // The worker walks the registry and reads through the target: it must not outlive them.
    stopPolling();
    m_registry.clear();
    m_trendSampler = nullptr;
    m_root.reset();
    m_target = nullptr;
}

void CPolling::startPolling()
{
    stopPolling();
    if (!m_root)
        return;
    restartTimers();
    m_thread.start(
        PeriodMs, [this] { return pollCycle(); }, [this] { return msUntilDue(); });
}

void CPolling::stopPolling()
{
    m_thread.stop();
}

bool CPolling::registerCategory(QObject* receiver, const std::vector<CParameter*>& parameters,
                                int category)
{
    return m_root && m_registry.registerCategory(receiver, parameters, category);
}

bool CPolling::setTrend(QObject* receiver, const std::vector<CParameter*>& parameters,
                        TrendSampler sampler)
{
    if (!m_root)
        return false;
    m_registry.replaceCategory(receiver, parameters, TrendCategory);
    m_trendSampler = std::move(sampler);
    return true;
}

void CPolling::setValueDisplayMap(CValueDisplayMap* map)
{
    m_registry.setValueDisplayMap(map);
}

void CPolling::setInterval(int category, int ms)
{
    if (validCategory(category))
        m_intervals[size_t(category)] = ms;
}

int CPolling::interval(int category) const
{
    return validCategory(category) ? m_intervals[size_t(category)].load() : 0;
}

void CPolling::restartTimers(CTimer::Clock::time_point now)
{
    for (CTimer& timer : m_timers)
        timer.restart(now);
}

bool CPolling::pollCycle(CTimer::Clock::time_point now)
{
    // The due categories, fastest first: a register shown in several of them is read once a
    // cycle, by the fastest, and the others take its fresh value.
    std::vector<int> due;
    for (int category : kCycleOrder) {
        if (m_timers[size_t(category)].check(interval(category), now))
            due.push_back(category);
    }
    std::stable_sort(due.begin(), due.end(),
                     [this](int a, int b) { return interval(a) < interval(b); });
    std::unordered_set<int> read;
    for (int category : due) {
        if (category == 1) {
            for (const CValueDisplayMap::Block& block : m_registry.shownBlocks())
                readOnceAndNotify(block.parameters, block.receiver, &read);
        } else {
            const CPollingRegistry::Category entry = m_registry.category(category);
            const bool fresh = readOnceAndNotify(entry.parameters, entry.receiver, &read);
            if (category == TrendCategory && m_trendSampler && !entry.parameters.empty())
                m_trendSampler(CTimer::Clock::now(), fresh);
        }
    }
    return true;
}

bool CPolling::readOnceAndNotify(const std::vector<CParameter*>& parameters, QObject* receiver,
                                 std::unordered_set<int>* read)
{
    std::vector<CParameter*> unread;
    for (CParameter* parameter : parameters) {
        if (!read->count(parameter->GetRegister()))
            unread.push_back(parameter);
    }
    if (unread.empty()) {
        if (!parameters.empty() && receiver)
            QCoreApplication::postEvent(receiver, new QEvent(RefreshEvent));
        return true;
    }
    if (!readAndNotify(unread, receiver))
        return false;
    for (CParameter* parameter : unread)
        read->insert(parameter->GetRegister());
    return true;
}

int CPolling::msUntilDue(CTimer::Clock::time_point now) const
{
    int wait = LongestWaitMs;
    for (int category = 0; category < CategoryCount; ++category) {
        const int ms = interval(category);
        if (ms > 0)
            wait = std::min(wait, std::max(0, ms - m_timers[size_t(category)].elapsedMs(now)));
    }
    return wait;
}

bool CPolling::readAndNotify(const std::vector<CParameter*>& parameters, QObject* receiver)
{
    if (parameters.empty() || !m_target)
        return false;
    // As the library's own Read: without the online state or a bus link no drive is reached,
    // so nothing was read and nothing is refreshed.
    if (!CParameterSet::IsOnline() && !m_target->IsLinked())
        return false;
    QString error;
    // A failure stays with the parameters (their last read error); the user is not asked
    // from here, and the next interval tries again.
    if (!m_target->readParameters(parameters, &error))
        return false;
    if (receiver)
        QCoreApplication::postEvent(receiver, new QEvent(RefreshEvent));
    return true;
}
