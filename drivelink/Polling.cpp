#include "Polling.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QCoreApplication>

namespace {

constexpr int kCycleOrder[] = {0, 2, 3, 1, 4, 5};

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
    m_root.reset();
    m_target = nullptr;
}

void CPolling::startPolling()
{
    stopPolling();
    if (!m_root)
        return;
    restartTimers();
    m_thread.start(PeriodMs, [this] { return pollCycle(); });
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
    for (int category : kCycleOrder) {
        if (!m_timers[size_t(category)].check(interval(category), now))
            continue;
        if (category == 1) {
            for (const CValueDisplayMap::Block& block : m_registry.shownBlocks())
                readAndNotify(block.parameters, block.receiver);
        } else {
            const CPollingRegistry::Category entry = m_registry.category(category);
            readAndNotify(entry.parameters, entry.receiver);
        }
    }
    return true;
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
