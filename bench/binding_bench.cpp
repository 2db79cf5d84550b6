// Binding the whole program to the diagram and refreshing all blocks, offline on a sample
// program file and online against quillon-sim over loopback Modbus TCP. The online cases also
// count the bus requests one binding (or one refresh) costs, from the simulator's --stats:
// a simulator that is only connected to gives the baseline, one that is connected to and then
// bound N times gives N bindings more.
//
// Run by hand: BUILD/bench/bench-binding [--benchmark_min_time=...]

#include "support/SimProcess.h"

#include "diagram/QuillonView.h"
#include "drivelink/LinkContext.h"
#include "drivelink/OfflineTarget.h"
#include "drivelink/ProgramDocument.h"
#include "drivelink/ProgramTransfer.h"
#include "model/DescriptionFile.h"
#include "resources/ResourceLibrary.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// Set at build time; the sample, the resource library and the description file are all found below
// this folder.
const QString kBin = QStringLiteral(QUILLON_BIN_DIR);
const QString kSample = kBin + QStringLiteral("/samples/brake-release.ap");

// Nothing is shown; an error list only empties the error storage.
class CBenchInteraction : public CUserInteraction
{
public:
    void showWait(const QString&) override {}
    void raiseWait() override {}
    void closeWait() override {}
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, bool) override { return Answer::No; }
    void showErrorList() override { CErrorStorage::ClearErrorArray(); }
};

// Loaded once in main() and used by every benchmark, so the cost of reading the resources and the
// description stays out of the timings.
struct Shared
{
    CResourceLibrary library;
    CDescriptionFile description;
    CBenchInteraction interaction;
    CLinkContext context;
};
// Points at a local of main(), so it is valid only while the benchmarks run there.
Shared* g_shared = nullptr;

// Builds an unbound view; the caller still sets its sources and binds the program before anything
// is measured.
std::unique_ptr<CQuillonView> makeView(CProgramDocument& document)
{
    auto view = std::make_unique<CQuillonView>(g_shared->library, promptsOrSilent(nullptr));
    view->setDescriptionFile(&g_shared->description);
    view->setDocument(&document);
    view->build();
    return view;
}

std::unique_ptr<CTarget> offlineTarget()
{
    QString error;
    return openOfflineTarget(kSample, kBin, &error);
}

// The online target of a simulator holding the sample.
std::unique_ptr<CTarget> connect(CSimProcess& sim, CBusSettings& settings)
{
    QString error;
    if (!sim.startTcp({QStringLiteral("--program"), kSample}, &error))
        return nullptr;
    settings.SetDevice(sim.device());
    // First and last node are the same, so the range holds a single node.
    settings.SetFirstNode(1);
    settings.SetLastNode(1);
    settings.SetTimeOut(2000);
    settings.SetRetries(1);
    return CTargetDirector::ConnectDrive(kBin, &settings, &error);
}

// Both callers stop the simulator before asking, so the count covers the connection's teardown as
// well.
int framesOf(CSimProcess& sim)
{
    return sim.stats().value(QStringLiteral("framesReceived")).toInt();
}

// Selects what the timed loop repeats and, online, which counter is reported.
enum class Work
{
    Bind,
    Refresh
};

// Everything before the loop is setup and is not timed. The first binding gives the refresh bound
// controls to work on, and means that Bind measures binding again on a view that has been bound
// before.
void runOffline(benchmark::State& state, Work work)
{
    CProgramDocument document(g_shared->context);
    document.storeTarget(offlineTarget());
    auto view = makeView(document);
    // The source asks the document on each call instead of holding a target pointer, so it follows
    // a later storeTarget().
    view->setSources([&document] { return document.target(); }, &g_shared->description);
    CProgramTransfer transfer(nullptr, nullptr, g_shared->context);
    transfer.bindProgram(view->binding(), &document);
    for (auto _ : state) {
        if (work == Work::Bind)
            transfer.bindProgram(view->binding(), &document);
        else
            view->refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks));
    }
    // Messages left by the bindings would otherwise pile up in the storage from one benchmark run
    // to the next.
    CErrorStorage::ClearErrorArray();
}

// Runs two simulators in turn, one only connected to and one doing the work, and subtracts the
// first one's frames from the second's. The library may call this several times with different
// iteration counts, and each call takes its own baseline.
void runOnline(benchmark::State& state, Work work)
{
    // The baseline: what connecting alone costs.
    int baseline = 0;
    {
        CSimProcess sim;
        CBusSettings settings;
        std::unique_ptr<CTarget> target = connect(sim, settings);
        if (!target) {
            state.SkipWithError("quillon-sim could not be connected");
            return;
        }
        // The same order as after the timed loop: target, communication, simulator. Requests
        // caused by disconnecting are then in both counts and cancel out.
        target.reset();
        CCommunicationFacade::DeInit();
        sim.stop();
        baseline = framesOf(sim);
    }
    CSimProcess sim;
    CBusSettings settings;
    CProgramDocument document(g_shared->context);
    document.storeTarget(connect(sim, settings));
    document.setOnlineFlag(1);
    auto view = makeView(document);
    view->setSources([&document] { return document.target(); }, &g_shared->description);
    CProgramTransfer transfer(nullptr, nullptr, g_shared->context);
    // One binding first (the refresh needs the controls bound); it is counted for Bind.
    transfer.bindProgram(view->binding(), &document);
    // The binding above has already cost its requests, so Bind starts at 1: after 9 iterations the
    // frames are shared among 10 bindings.
    int runs = work == Work::Bind ? 1 : 0;
    for (auto _ : state) {
        if (work == Work::Bind)
            transfer.bindProgram(view->binding(), &document);
        else
            view->refreshAfterEdit(CProgramChange::of(CProgramChange::Blocks));
        ++runs;
    }
    // The view goes first, while the target its controls were bound to still exists; the target
    // goes before the communication is shut down.
    view.reset();
    document.storeTarget(nullptr);
    CCommunicationFacade::DeInit();
    sim.stop();
    const int frames = framesOf(sim) - baseline;
    if (work == Work::Bind) {
        // For example, 340 frames with a baseline of 40 and 10 bindings give 30 requests per
        // binding. No zero check is needed here, as runs is at least 1.
        state.counters["requests_per_binding"] = double(frames) / runs;
    } else {
        state.counters["requests_per_refresh"] = runs ? double(frames) / runs : 0;
    }
    CErrorStorage::ClearErrorArray();
}

void BM_BindOffline(benchmark::State& state)
{
    runOffline(state, Work::Bind);
}
void BM_RefreshBlocksOffline(benchmark::State& state)
{
    runOffline(state, Work::Refresh);
}
void BM_BindOnline(benchmark::State& state)
{
    runOnline(state, Work::Bind);
}
void BM_RefreshBlocksOnline(benchmark::State& state)
{
    runOnline(state, Work::Refresh);
}

BENCHMARK(BM_BindOffline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshBlocksOffline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindOnline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshBlocksOnline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment is kept, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the shared data, so it outlives them. It also takes Qt's own options out of
    // argv before the benchmark library parses the rest.
    QApplication application(argc, argv);
    Shared shared;
    QString error;
    // The second load is skipped when the first fails, so the printed text belongs to the file
    // that failed.
    if (!shared.library.load(kBin + QStringLiteral("/vexomE.rcc"), &error) ||
        !shared.description.Load(kBin + QStringLiteral("/TaldorQuillon.txt"), &error)) {
        std::fprintf(stderr, "bench-binding: %s\n", qPrintable(error));
        return 1;
    }
    // Set before any benchmark runs, so that questions and error lists raised through the context
    // are answered without a window.
    shared.context.setInteraction(&shared.interaction);
    g_shared = &shared;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
