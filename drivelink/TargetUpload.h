#pragma once

#include <QString>

#include <functional>

class CParameterGroup;
class CTarget;

// Called before each group is read: the group, its position (1 … count) and the number of
// groups that hold drive parameters.
using UploadProgress = std::function<void(const CParameterGroup& group, int position, int count)>;

// Reads every group of the target's tree that holds drive parameters from the drive, in the
// tree's order, each group as the fewest range requests that cover it (groups never share a
// request: register g00 does not exist). Groups the drive does not know (the header 600) are
// skipped. Stops at the first group that cannot be read: false with that group's error text
// (naming the parameters) in *error; the values of the groups already read stay read, those of
// the failed group keep their old values.
bool uploadTarget(CTarget* target, const UploadProgress& progress, QString* error);
