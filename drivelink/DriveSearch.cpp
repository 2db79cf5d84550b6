/*
 * Looks for a drive on the bus as a job that the user can cancel, and hands back either a linked
 * target or the text saying why there is none. find() gives the work its own copies of the
 * settings, directory and progress text, and the scan leaves its result in an outcome shared with
 * the work under a mutex. Once the job has ended, the target is moved out of that outcome to the
 * caller.
 */
#include "DriveSearch.h"

#include "LinkContext.h"

#include "resources/ResourceIds.h"

#include "zdrbo32/BusScan.h"
#include "zdrbo32/PortTransfer.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/BusSettings.h"

#include <mutex>

namespace drivesearch {

QString nodeText(const CLinkContext& context)
{
    return context.text(ResourceId::JobNode);
}

CFound find(const CLinkContext& context, const CBusSettings& settings,
            const QString& workingDirectory)
{
    // Shared with the work, which may outlive this call after a Cancel.
    struct Outcome
    {
        std::mutex mutex;
        std::unique_ptr<CTarget> target;
        QString error;
    };
    const auto outcome = std::make_shared<Outcome>();
    const QString node = nodeText(context);
    // Nothing is captured by reference, because the work may still be scanning after find() has
    // returned.
    const BusWork work = [outcome, settings, workingDirectory, node](CJobControl& job) {
        CScanWatch watch;
        watch.atNode = [&job, &node](int, int position, int count) {
            job.report(node.arg(position).arg(count));
        };
        watch.cancelled = [&job] { return job.cancelled(); };
        QString error;
        std::unique_ptr<CTarget> target =
            CPortTransfer::linkedDrive(&settings, workingDirectory, &error, &watch);
        // The scan itself runs unlocked; just the hand-over of its result needs the mutex.
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->target = std::move(target);
        outcome->error = error;
        return outcome->target != nullptr;
    };
    CFound found;
    const auto end = context.interaction().runJob(context.text(ResourceId::Scanning), work,
                                                  CUserInteraction::CancelMode::AtOnce);
    if (end == CUserInteraction::JobEnd::Cancelled) {
        found.cancelled = true;
        return found; // a target found after all goes with the outcome
    }
    const std::lock_guard<std::mutex> lock(outcome->mutex);
    found.target = std::move(outcome->target);
    found.error = outcome->error;
    return found;
}

} // namespace drivesearch
