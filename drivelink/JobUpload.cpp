/*
 * Reads drive values in a bus job and brings them into the document's parameters afterwards. The
 * constructor sorts the parameters into groups of plain register numbers, and readLinked() or
 * readScanned() wraps copies of these into work that reads through a separate target. Both end in
 * readGroups(), which collects words and errors in the shared outcome. store() must follow the
 * finished job, since it reads the outcome without a lock.
 */
#include "JobUpload.h"

#include "texts/Texts.h"
#include "zdrbo32/BusScan.h"
#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/PortTransfer.h"
#include "zdrcom32/BusSettings.h"

#include <set>

namespace {

// A parameter without a parent gets its group number from the register: 8302 / 100 gives "83".
QString groupLabel(const CParameter* parameter)
{
    const CParameterGroup* group = parameter->GetParent();
    return group ? group->GetIndex() + QStringLiteral(" - ") + group->GetName()
                 : QString::number(parameter->GetRegister() / 100);
}

} // namespace

// Groups are numbered in the order in which their first parameter appears, and groupOf remembers
// the place of each. With 8301, 8401, 8302 from groups 83 and 84, the result is 83 with {8301,
// 8302}, then 84 with {8401}.
CJobUpload::CJobUpload(const std::vector<CParameter*>& parameters, UploadFailure failure,
                       Texts texts)
    : m_failure(failure), m_texts(std::move(texts)), m_outcome(std::make_shared<Outcome>())
{
    std::map<const CParameterGroup*, size_t> groupOf;
    std::set<int> seen;
    for (CParameter* parameter : parameters) {
        if (!parameter || !parameter->IsDriveParameter())
            continue;
        const int reg = parameter->GetRegister();
        m_byRegister[reg].push_back(parameter);
        // A repeated register is read once, but each of its parameters was filed above, so store()
        // serves them all.
        if (!seen.insert(reg).second)
            continue;
        const auto found = groupOf.find(parameter->GetParent());
        if (found == groupOf.end()) {
            groupOf[parameter->GetParent()] = m_groups.size();
            m_groups.push_back({groupLabel(parameter), {reg}});
        } else {
            m_groups[found->second].registers.push_back(reg);
        }
    }
}

// Runs on the worker and touches just the shadow and the outcome. A Cancel is noticed before a
// group starts, so a group already being read is finished first.
bool CJobUpload::readGroups(CTarget& shadow, const std::vector<Group>& groups,
                            UploadFailure failure, const Texts& texts, CJobControl& job,
                            Outcome* outcome)
{
    bool ok = true;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (job.cancelled())
            return false;
        job.report(texts.group.arg(i + 1).arg(groups.size()).arg(groups[i].label));
        std::vector<CParameter*> copies;
        for (int reg : groups[i].registers)
            if (CParameter* copy = CParameterGroup::FindChildByRegister(shadow.GetRootGroup(),
                                                                        QString::number(reg)))
                copies.push_back(copy);
        QString error;
        // The list holds a single group, so StopAtGroup is right here whatever the caller's mode;
        // that mode is applied to the remaining groups below.
        if (!uploadParameters(&shadow, copies, UploadFailure::StopAtGroup, {}, &error)) {
            outcome->errors << error;
            ok = false;
            if (failure == UploadFailure::StopAtGroup)
                return false;
            continue; // the group's old values stay
        }
        // Words are taken over after the whole group succeeded, so a partly read group leaves none
        // behind.
        for (const CParameter* copy : copies)
            outcome->words[copy->GetRegister()] = copy->GetValue();
    }
    return ok;
}

// The shared pointers keep the database and port alive for the work, and the drive info is copied,
// so the worker needs nothing from the document's target.
BusWork CJobUpload::readLinked(const CTarget& target) const
{
    const auto* online = dynamic_cast<const COnlineTarget*>(&target);
    if (!online)
        return nullptr;
    const std::shared_ptr<const CDriveDatabase> database = online->databasePointer();
    const CDriveInfo info = *online->GetDriveInfo();
    const std::shared_ptr<CModbusPort> port = online->connection().port();
    const int node = online->node();
    return [groups = m_groups, failure = m_failure, texts = m_texts, outcome = m_outcome, database,
            info, port, node](CJobControl& job) {
        COnlineTarget shadow(database, info, port, node);
        return readGroups(shadow, groups, failure, texts, job, outcome.get());
    };
}

BusWork CJobUpload::readScanned(const CTarget& program, const CBusSettings& settings,
                                const QString& workingDirectory) const
{
    const QString family = program.GetDatabase() ? program.GetDatabase()->family : QString();
    return [groups = m_groups, failure = m_failure, texts = m_texts, outcome = m_outcome, family,
            settings, workingDirectory](CJobControl& job) {
        CScanWatch watch;
        watch.atNode = [&job, &texts](int, int position, int count) {
            job.report(texts.node.arg(position).arg(count));
        };
        watch.cancelled = [&job] { return job.cancelled(); };
        QString error;
        // This target belongs to the work and is destroyed with its link when the work returns.
        const std::unique_ptr<CTarget> linked =
            CPortTransfer::linkedDrive(&settings, workingDirectory, &error, &watch);
        if (!linked) {
            outcome->noDrive = true;
            outcome->errors << error;
            return false;
        }
        // Registers of another family must not be read into this program, so the family is
        // compared before the first group. noDrive stays false here, because a drive did answer.
        if (!linked->GetDatabase() || linked->GetDatabase()->family != family) {
            outcome->errors << CTexts::text("online.otherDriveNothingRead").arg(linked->GetTitle());
            return false;
        }
        return readGroups(*linked, groups, failure, texts, job, outcome.get());
    };
}

// After a partial failure the groups that were read are still stored, and the result is false.
// at() relies on each word's register having been filed by the constructor.
bool CJobUpload::store(QStringList* errors) const
{
    for (const auto& [reg, word] : m_outcome->words)
        for (CParameter* parameter : m_byRegister.at(reg))
            parameter->setDriveValue(word);
    *errors = m_outcome->errors;
    return m_outcome->errors.isEmpty();
}

bool CJobUpload::noDrive() const
{
    return m_outcome->noDrive;
}
