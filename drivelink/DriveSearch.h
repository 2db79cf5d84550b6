#pragma once

#include <QString>

#include <memory>

class CBusSettings;
class CLinkContext;
class CTarget;

// The bus scan as a bus job of the context's user interaction: the wait window shows the
// text Scanning and "Node i of n", Cancel stops at once. The target of the drive that answers
// with the settings (copied for the job) is built on the worker, its databases looked for in
// the working directory.
namespace drivesearch {

struct CFound
{
    std::unique_ptr<CTarget> target; // linked to the drive; null when none was found
    QString error;                   // why not, when not cancelled
    bool cancelled = false;
};

CFound find(const CLinkContext& context, const CBusSettings& settings,
            const QString& workingDirectory);

// "Node %1 of %2" in the context's language.
QString nodeText(const CLinkContext& context);

} // namespace drivesearch
