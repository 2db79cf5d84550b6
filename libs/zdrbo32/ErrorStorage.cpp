/*
 * Keeps two process-wide text lists, errors and warnings, in one static Storage. Each method holds
 * its mutex for a single access, so a check followed by a fetch or a clear is not one step:
 * another thread may add a text in between.
 */
#include "ErrorStorage.h"

#include <mutex>

namespace {

struct Storage
{
    std::mutex mutex;
    QStringList errors;
    QStringList warnings;
};

Storage& storage()
{
    // Built on the first call; C++ makes this initialization thread-safe.
    static Storage s;
    return s;
}

} // namespace

void CErrorStorage::AddError(const QString& text)
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    storage().errors.append(text);
}

void CErrorStorage::AddWarning(const QString& text)
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    storage().warnings.append(text);
}

bool CErrorStorage::IsError()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    return !storage().errors.isEmpty();
}

bool CErrorStorage::IsWarning()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    return !storage().warnings.isEmpty();
}

QStringList CErrorStorage::GetErrorArray()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    // The copy is made before the lock is released, so later additions do not change it.
    return storage().errors;
}

QStringList CErrorStorage::GetWarningArray()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    return storage().warnings;
}

void CErrorStorage::ClearErrorArray()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    storage().errors.clear();
}

void CErrorStorage::ClearWarningArray()
{
    std::lock_guard<std::mutex> lock(storage().mutex);
    storage().warnings.clear();
}
