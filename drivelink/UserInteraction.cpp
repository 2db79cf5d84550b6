#include "UserInteraction.h"

namespace {

// The control of work run on the caller's thread: reports go nowhere, nothing cancels.
class CInlineControl final : public CJobControl
{
public:
    void report(const QString&) override {}
    bool cancelled() const override { return false; }
};

} // namespace

CUserInteraction::JobEnd CUserInteraction::runJob(const QString&, const BusWork& work, CancelMode)
{
    CInlineControl control;
    return !work || work(control) ? JobEnd::Done : JobEnd::Failed;
}
