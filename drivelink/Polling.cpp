#include "Polling.h"
#include "PollingRound.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/Logging.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <set>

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
    qCDebug(logPolling) << "polling starts";
    m_thread.start(
        PeriodMs, [this] { return pollCycle(); }, [this] { return msUntilDue(); });
}

void CPolling::stopPolling()
{
    if (m_thread.isRunning())
        qCDebug(logPolling) << "polling stops";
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
    std::vector<int> due;
    for (int category : kCycleOrder) {
        // The trend's samples are spaced from each read; the other categories keep their
        // phase, so those whose intervals are multiples of each other share their rounds.
        const CTimer::Phase phase =
            category == TrendCategory ? CTimer::Phase::FromCheck : CTimer::Phase::Keep;
        if (m_timers[size_t(category)].check(interval(category), now, phase))
            due.push_back(category);
    }
    if (due.empty())
        return true;
    // The fastest first: their groups are read first in the round, so the status keeps its
    // period best.
    std::stable_sort(due.begin(), due.end(),
                     [this](int a, int b) { return interval(a) < interval(b); });
    if (logPolling().isDebugEnabled()) {
        QStringList names;
        for (int category : due)
            names << QString::number(category);
        qCDebug(logPolling).noquote() << "categories due:" << names.join(QLatin1Char(' '));
    }
    // Who is told: each due category's receiver, and each shown block's while values are due.
    std::vector<CPollingRound::Receiver> receivers;
    for (int category : due) {
        if (category == 1) {
            for (const CValueDisplayMap::Block& block : m_registry.shownBlocks())
                receivers.push_back({category, block.receiver, block.parameters});
        } else {
            CPollingRegistry::Category entry = m_registry.category(category);
            receivers.push_back({category, entry.receiver, std::move(entry.parameters)});
        }
    }
    // One round: every due register once, group by group in the fewest range requests; the
    // trend's groups first, so that its sample is stamped as soon as they are read.
    const bool reachable = m_target && (CParameterSet::IsOnline() || m_target->IsLinked());
    CPollingRound round(m_target, receivers, TrendCategory);
    const std::set<const CParameterGroup*> failed = reachable ? round.read([this](bool trendRead) {
        if (m_trendSampler)
            m_trendSampler(CTimer::Clock::now(), trendRead);
    })
                                                              : round.allGroups();
    if (!failed.empty())
        qCDebug(logPolling) << "reading failed in" << failed.size() << "groups"
                            << (reachable ? "" : "(no drive reachable)");
    for (const CPollingRound::Receiver& entry : receivers) {
        // A failed read posts nothing and is tried again after the next interval.
        if (entry.receiver && !entry.parameters.empty() && round.isFresh(entry, failed))
            QCoreApplication::postEvent(entry.receiver, new QEvent(RefreshEvent));
    }
    if (!reachable && m_trendSampler && round.hasTrend())
        m_trendSampler(CTimer::Clock::now(), false);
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
