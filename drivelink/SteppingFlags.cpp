/*
 * A function-local static, created on the first call, gives every caller the same flags.
 */
#include "drivelink/SteppingFlags.h"

CSteppingFlags& CSteppingFlags::shared()
{
    static CSteppingFlags flags;
    return flags;
}
