/*
 * Turns the due receivers into a sorted list of parameter groups, reads that list and tells
 * afterwards whose values are fresh. The constructor does the sorting once; plannedReads and read
 * then walk the same list in the same order. The set of failed groups that read or allGroups
 * answers is what isFresh takes to judge a receiver.
 */
#include "PollingRound.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <algorithm>

CPollingRound::CPollingRound(CTarget* target, const std::vector<Receiver>& receivers,
                             int trendCategory)
    : m_target(target)
{
    // Without a target the group list stays empty, so read never reaches its use of m_target.
    if (!target)
        return;
    std::vector<CParameter*> all;
    std::set<const CParameter*> trend;
    std::map<const CParameter*, size_t> firstReceiver;
    for (size_t i = 0; i < receivers.size(); ++i) {
        const Receiver& entry = receivers[i];
        if (entry.category == trendCategory && !entry.parameters.empty())
            m_hasTrend = true;
        for (CParameter* parameter : entry.parameters) {
            // A parameter skipped here gets no entry in m_groupOf, so isFresh never holds it
            // against its receiver.
            if (!parameter || target->IsMonitored(parameter->GetRegister()))
                continue;
            all.push_back(parameter);
            // emplace keeps the first index when a later receiver asks for the same parameter.
            firstReceiver.emplace(parameter, i);
            if (entry.category == trendCategory)
                trend.insert(parameter);
        }
    }
    m_groups = parametersByGroup(target, all);
    // The trend's groups first, then each group in the order of the first receiver needing it.
    std::map<const CParameterGroup*, std::pair<bool, size_t>> rank;
    for (const auto& [group, parameters] : m_groups) {
        // Lower ranks are read first, and false sorts before true: a group with a trend parameter
        // first needed by receiver 2 gets {false, 2} and precedes {true, 0}. The start value lies
        // behind every real rank.
        std::pair<bool, size_t> best{true, receivers.size()};
        for (const CParameter* parameter : parameters)
            best = std::min(best,
                            std::make_pair(trend.count(parameter) == 0, firstReceiver[parameter]));
        rank[group] = best;
    }
    std::stable_sort(m_groups.begin(), m_groups.end(), [&rank](const auto& a, const auto& b) {
        return rank[a.first] < rank[b.first];
    });
    // After the sort this count is also the index of the first group without trend registers.
    m_trendGroups = size_t(std::count_if(m_groups.begin(), m_groups.end(),
                                         [&rank](const auto& g) { return !rank[g.first].first; }));
    for (const auto& [group, parameters] : m_groups)
        for (const CParameter* parameter : parameters)
            m_groupOf[parameter] = group;
}

std::vector<CRegisterRange> CPollingRound::plannedReads() const
{
    const CDriveDatabase* database = m_target ? m_target->GetDatabase() : nullptr;
    const auto exists = [database](int r) { return database && database->find(r) != nullptr; };
    std::vector<CRegisterRange> ranges;
    for (const auto& [group, parameters] : m_groups) {
        std::vector<int> registers;
        for (const CParameter* parameter : parameters)
            registers.push_back(parameter->GetRegister());
        for (const CRegisterRange& range : CRangePlanner::planReads(registers, exists))
            ranges.push_back(range);
    }
    return ranges;
}

CPollingRound::Groups CPollingRound::read(const std::function<void(bool)>& trendRead) const
{
    Groups failed;
    bool trendFresh = true;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        // With a trend due but all its registers monitored, m_trendGroups is 0 and this reports
        // true before the first read.
        if (m_hasTrend && i == m_trendGroups && trendRead)
            trendRead(trendFresh);
        QString error;
        // A failure stays with the parameters (their last read error); nobody is asked here.
        if (!m_target->readParameters(m_groups[i].second, &error)) {
            failed.insert(m_groups[i].first);
            if (i < m_trendGroups)
                trendFresh = false;
        }
    }
    // When every group is a trend group, or there are none, the loop never meets that index, so
    // the call is made here.
    if (m_hasTrend && m_trendGroups == m_groups.size() && trendRead)
        trendRead(trendFresh);
    return failed;
}

CPollingRound::Groups CPollingRound::allGroups() const
{
    Groups all;
    for (const auto& entry : m_groups)
        all.insert(entry.first);
    return all;
}

bool CPollingRound::isFresh(const Receiver& receiver, const Groups& failed) const
{
    for (const CParameter* parameter : receiver.parameters) {
        const auto group = m_groupOf.find(parameter);
        if (group != m_groupOf.end() && failed.count(group->second))
            return false;
    }
    return true;
}
