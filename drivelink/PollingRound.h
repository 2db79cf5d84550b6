#pragma once

#include "TargetUpload.h"

#include "zdrbo32/RangePlanner.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <set>
#include <vector>

class CParameter;
class CParameterGroup;
class CTarget;

// One round of the polling: the registers of every receiver that is due, each once, read
// group by group in the fewest range requests (the library's planner: a gap of a few registers
// the drive has is read along, at most 125 registers a request). A register that the target's
// own monitoring keeps current (IsMonitored: the status word) is not asked for again. The
// groups that hold the trend's registers are read first, the others in the order of the first
// receiver that needs them (the caller gives the fastest first). Made and read on the polling
// thread;
// the parameters belong to the target's tree and must outlive the round.
class CPollingRound
{
public:
    struct Receiver
    {
        int category = 0;
        QPointer<QObject> receiver;
        std::vector<CParameter*> parameters;
    };
    using Groups = std::set<const CParameterGroup*>;

    CPollingRound(CTarget* target, const std::vector<Receiver>& receivers, int trendCategory);

    // The groups in the order they are read, each with the parameters asked for.
    const ParametersByGroup& groups() const { return m_groups; }
    // The range requests the round makes, in order (the drive database tells which registers
    // exist; without one no gap is read along).
    std::vector<CRegisterRange> plannedReads() const;
    // Reads every group; trendRead is told once, right after the trend's groups, whether they
    // were all read (not at all when no receiver of the trend category is due). Answers the
    // groups whose read failed.
    Groups read(const std::function<void(bool trendRead)>& trendRead) const;
    // Every group of the round (all failed: the drive cannot be reached).
    Groups allGroups() const;
    bool hasTrend() const { return m_hasTrend; }
    // Whether all the receiver's parameters hold values of this round (none in a failed group).
    bool isFresh(const Receiver& receiver, const Groups& failed) const;

private:
    CTarget* m_target = nullptr;
    ParametersByGroup m_groups;
    size_t m_trendGroups = 0; // the first m_trendGroups groups hold the trend's registers
    bool m_hasTrend = false;
    std::map<const CParameter*, const CParameterGroup*> m_groupOf;
};
