/*
 * Picks the root's child groups that hold drive parameters, then reads them one after another and
 * stops at the first failure. The groups are collected before any is read so that the progress
 * callback can be told the total.
 */
#include "TargetUpload.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <vector>

namespace {

bool holdsDriveParameters(CParameterGroup* group)
{
    std::vector<CParameter*> parameters;
    group->collectParameters(&parameters, true);
    return !parameters.empty();
}

} // namespace

bool uploadTarget(CTarget* target, const UploadProgress& progress, QString* error)
{
    const std::vector<CParameterSet*>* children = target->GetRootGroup()->GetChildren();
    // A root without a child list has nothing to read and counts as success.
    if (!children)
        return true;
    std::vector<CParameterGroup*> groups;
    for (CParameterSet* child : *children) {
        if (child->IsGroup() && holdsDriveParameters(static_cast<CParameterGroup*>(child)))
            groups.push_back(static_cast<CParameterGroup*>(child));
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        CParameterGroup* group = groups[i];
        if (progress)
            progress(*group, int(i) + 1, int(groups.size()));
        // The error text is written only here, so error must point to a string whenever a read can
        // fail.
        if (!group->Read()) {
            *error = group->GetLastError(1);
            return false;
        }
    }
    return true;
}
