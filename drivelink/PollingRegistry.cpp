/*
 * Keeps, per refresh category, a parameter list sorted by register, and answers reads with copies,
 * so the reader works through its list without holding the lock. Every method that touches the
 * data takes the one mutex first; filling and reading can therefore come from different threads.
 */
#include "PollingRegistry.h"

#include "zdrbo32/Parameter.h"

#include <algorithm>

bool CPollingRegistry::registerCategory(QObject* receiver,
                                        const std::vector<CParameter*>& parameters, int category)
{
    if (category < 0 || category > 6 || category == 1)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    Category& entry = m_categories[category];
    bool added = false;
    for (CParameter* parameter : parameters) {
        if (!parameter)
            continue;
        const int reg = parameter->GetRegister();
        // Binary search for the insert position: with registers 100 and 300 present, 200 goes
        // between them, and a second 300 is skipped, so the parameter registered first stays.
        auto at = std::lower_bound(entry.parameters.begin(), entry.parameters.end(), reg,
                                   [](const CParameter* p, int r) { return p->GetRegister() < r; });
        if (at != entry.parameters.end() && (*at)->GetRegister() == reg)
            continue;
        entry.parameters.insert(at, parameter);
        added = true;
    }
    // Registering nothing new keeps the old receiver, even when another one is passed.
    if (added)
        entry.receiver = receiver;
    return true;
}

bool CPollingRegistry::replaceCategory(QObject* receiver,
                                       const std::vector<CParameter*>& parameters, int category)
{
    if (category < 0 || category > 6 || category == 1)
        return false;
    {
        // The lock ends with this block because registerCategory takes the same non-recursive
        // mutex; a reader may briefly see the category empty.
        std::lock_guard<std::mutex> lock(m_lock);
        m_categories.remove(category);
    }
    return registerCategory(receiver, parameters, category);
}

void CPollingRegistry::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_categories.clear();
}

CPollingRegistry::Category CPollingRegistry::category(int category) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_categories.value(category);
}

void CPollingRegistry::setValueDisplayMap(CValueDisplayMap* map)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_valueDisplay = map;
}

std::vector<CValueDisplayMap::Block> CPollingRegistry::shownBlocks() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_valueDisplay ? m_valueDisplay->shownBlocks() : std::vector<CValueDisplayMap::Block>();
}
