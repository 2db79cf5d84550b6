/*
 * Sorts parameters into the top-level groups of a target's tree and reads them from the drive
 * group after group. uploadTarget collects the whole tree and passes it to uploadParameters, which
 * takes its work list from parametersByGroup and lets the failure mode choose the transfer call.
 * Failure texts gather one per failed group and are joined at the end.
 */
#include "TargetUpload.h"

#include "zdrbo32/LibraryMessages.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/Logging.h"

#include <map>
#include <set>

namespace {

// The direct child of the root that holds the parameter, or null.
CParameterSet* topGroupOf(CParameterSet* node, const CParameterGroup* root)
{
    // Climbs until the parent is the root; a node whose parents run out first ends as null, and
    // the caller drops it.
    while (node && node->GetParent() != root)
        node = node->GetParent();
    return node;
}

} // namespace

ParametersByGroup parametersByGroup(CTarget* target, const std::vector<CParameter*>& parameters)
{
    CParameterGroup* root = target->GetRootGroup();
    // Keyed by pointer, so its order says nothing about the tree; the walk over the root's
    // children below restores the tree's order.
    std::map<CParameterSet*, std::vector<CParameter*>> byGroup;
    std::set<CParameter*> seen;
    for (CParameter* parameter : parameters) {
        // The insert fails for a parameter already seen, so the first occurrence fixes its place:
        // A, B, A is read as A, B.
        if (!parameter || !parameter->IsDriveParameter() || !seen.insert(parameter).second)
            continue;
        if (CParameterSet* group = topGroupOf(parameter, root))
            byGroup[group].push_back(parameter);
    }
    ParametersByGroup groups;
    if (const std::vector<CParameterSet*>* children = root->GetChildren())
        for (CParameterSet* child : *children) {
            const auto found = byGroup.find(child);
            // IsGroup guards the cast below; parameters under any other kind of child are left
            // out.
            if (found != byGroup.end() && child->IsGroup())
                groups.emplace_back(static_cast<CParameterGroup*>(child), found->second);
        }
    return groups;
}

bool uploadParameters(CTarget* target, const std::vector<CParameter*>& parameters,
                      UploadFailure failure, const UploadProgress& progress, QString* error)
{
    if (!target)
        return false;
    const ParametersByGroup groups = parametersByGroup(target, parameters);
    QStringList failed;
    for (size_t i = 0; i < groups.size(); ++i) {
        // Positions count from 1: the first of three groups is reported as 1 of 3, before its read
        // starts.
        if (progress)
            progress(*groups[i].first, int(i) + 1, int(groups.size()));
        QString text;
        const bool read = failure == UploadFailure::StopAtGroup
                              ? CParameterSet::transferList(target, groups[i].second, true, &text)
                              : target->readParameters(groups[i].second, &text);
        if (read)
            continue;
        // A transfer that fails without a text still gets a line, built from the group's index and
        // name.
        failed << (text.isEmpty() ? CLibraryMessages::text(CLibraryMessages::ReadFailed)
                                        .arg(groups[i].first->GetIndex() + QLatin1Char(' ') +
                                             groups[i].first->GetName())
                                  : text);
        if (failure == UploadFailure::StopAtGroup)
            break;
    }
    // On success *error keeps what the caller had in it.
    if (!failed.isEmpty() && error)
        *error = failed.join(QLatin1Char('\n'));
    qCDebug(logTransfer).noquote() << "upload of" << groups.size() << "groups"
                                   << (failed.isEmpty() ? QStringLiteral("done")
                                                        : QStringLiteral("failed: ") +
                                                              failed.join(QStringLiteral("; ")));
    return failed.isEmpty();
}

bool uploadTarget(CTarget* target, const UploadProgress& progress, QString* error)
{
    std::vector<CParameter*> all;
    target->GetRootGroup()->collectParameters(&all, true);
    return uploadParameters(target, all, UploadFailure::StopAtGroup, progress, error);
}
