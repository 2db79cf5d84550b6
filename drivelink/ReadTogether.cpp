/*
 * Drops the null pointers and hands the rest to the target in a single read, so one failure fails
 * the whole call and stores one text.
 */
#include "drivelink/ReadTogether.h"

#include "drivelink/ParameterAccess.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Target.h"

bool readTogether(const CParameterAccess& access, CTarget* target,
                  const std::vector<CParameter*>& parameters)
{
    if (!access.isOnline() || !target || parameters.empty())
        return true;
    std::vector<CParameter*> present;
    for (CParameter* parameter : parameters)
        if (parameter)
            present.push_back(parameter);
    QString error;
    // If every pointer was null, the target is still asked, with an empty list.
    if (target->readParameters(present, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}
