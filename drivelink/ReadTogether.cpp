/*
 * Wraps uploadParameters for callers that want one yes or no.
 */
#include "drivelink/ReadTogether.h"

#include "drivelink/ParameterAccess.h"
#include "drivelink/TargetUpload.h"

#include "zdrbo32/ErrorStorage.h"

bool readTogether(const CParameterAccess& access, CTarget* target,
                  const std::vector<CParameter*>& parameters)
{
    // A null target must end here: uploadParameters would answer false without a text, and an
    // empty error would be stored.
    if (!access.isOnline() || !target || parameters.empty())
        return true;
    QString error;
    if (uploadParameters(target, parameters, UploadFailure::GoOn, {}, &error))
        return true;
    CErrorStorage::AddError(error);
    return false;
}
