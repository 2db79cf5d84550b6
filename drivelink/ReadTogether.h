#pragma once

#include <vector>

class CParameter;
class CParameterAccess;
class CTarget;

// Online: the parameters (null ones are skipped) read from the drive together, in the fewest
// range requests (uploadParameters, going on past a failed group); offline nothing is read and
// the answer is true. A failure leaves its text in the error storage.
bool readTogether(const CParameterAccess& access, CTarget* target,
                  const std::vector<CParameter*>& parameters);
