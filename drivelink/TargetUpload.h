#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CParameter;
class CParameterGroup;
class CTarget;

// Called before each group is read: the group, its position (1 … count) and the number of
// groups that are read.
using UploadProgress = std::function<void(const CParameterGroup& group, int position, int count)>;

// The drive parameters (nulls skipped, each once) by the direct child group of the root that
// holds them, groups in the tree's order, parameters in the order given.
using ParametersByGroup = std::vector<std::pair<CParameterGroup*, std::vector<CParameter*>>>;
ParametersByGroup parametersByGroup(CTarget* target, const std::vector<CParameter*>& parameters);

// What a failed group does to the upload.
enum class UploadFailure
{
    // The group keeps all its old values and the upload stops there.
    StopAtGroup,
    // The parameters that were read keep the drive's values, each failed one its error; the
    // other groups are still read.
    GoOn
};

// The one way every upload reads the drive: the parameters (nulls skipped, each once) are read
// group by group in the tree's order, each group's registers in the fewest range requests (a
// gap of a few registers the drive has is read along; groups never share a request: register
// g00 does not exist). Parameters of groups the drive does not know (the header 600) are
// skipped. Reads the target's link even while the library is offline. Any thread, no user
// interface: the caller owns the target and keeps the tree unchanged meanwhile. False when a
// group failed, with its error text (naming the parameters; one line a failed group) in *error.
bool uploadParameters(CTarget* target, const std::vector<CParameter*>& parameters,
                      UploadFailure failure, const UploadProgress& progress, QString* error);

// Every group of the target's tree that holds drive parameters, read whole (StopAtGroup): the
// values of the groups already read stay read, those of the failed group keep their old values.
bool uploadTarget(CTarget* target, const UploadProgress& progress, QString* error);
