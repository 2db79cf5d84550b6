#include "Polling.h"

#include "zdrbo32/ParameterGroup.h"

CPolling::CPolling() = default;

CPolling::~CPolling()
{
    stopPolling();
}

void CPolling::createPollingRoot(CTarget* target)
{
    removePollingGroups();
    if (target)
        m_root = std::make_unique<CParameterGroup>(target, QStringLiteral("polling"));
}

void CPolling::removePollingGroups()
{
    // The category and block groups hold references only; the root owns none of the target's
    // parameters, so deleting it leaves the tree as it is.
    m_root.reset();
}

void CPolling::startPolling()
{
    stopPolling();
    m_running = m_root != nullptr;
}

void CPolling::stopPolling()
{
    m_running = false;
}

void CPolling::setInterval(int category, int ms)
{
    m_intervals.insert(category, ms);
}
