// The trend: eight traces at the fastest interval (20 ms) against quillon-sim over loopback.
//
// - TrendFeed: samples fed to the recorder as fast as it takes them (fast-forward), with the
//   resident memory after 1 minute, 10 minutes and 10 hours of samples (counters rss_*_MB:
//   /proc/self/statm, the process as a whole).
// - TrendRedraw: one redraw of the trend window (offscreen) with 10 minutes of eight traces in
//   a 10 minute window, and the redraw rate that allows (counter redraws_per_s).
// - TrendCpu: the process CPU time over 10 s of wall time, first with the polling alone (the
//   idle editor's reads), then with the trend window shown recording eight traces at 20 ms
//   (counters idle_cpu_percent, trend_cpu_percent, extra_cpu_percent, of one core).
//
// Run by hand: BUILD/bench/bench-trend

#include "support/SimProcess.h"

#include "drivelink/Polling.h"
#include "drivelink/ProgramWriteRules.h"
#include "drivelink/TrendRecorder.h"
#include "panels/UserPrompts.h"
#include "resources/ResourceLibrary.h"
#include "trend/TrendChartView.h"
#include "trend/TrendWindow.h"

#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <ctime>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral(QUILLON_BIN_DIR);
const QString kSample = kBin + QStringLiteral("/samples/brake-release.ap");
const char* const kSignals[] = {"11.01", "11.02", "11.03", "84.09", "84.15", "84.21", "13.01.2",
                                "12.01"};

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The simulated drive running the sample, and its online target.
struct Drive
{
    CSimProcess sim;
    std::unique_ptr<CTarget> target;

    bool start()
    {
        QString error;
        if (!sim.startTcp({QStringLiteral("--program"), kSample}, &error))
            return false;
        CBusSettings settings;
        settings.SetDevice(sim.device());
        settings.SetFirstNode(1);
        settings.SetLastNode(1);
        settings.SetTimeOut(300);
        settings.SetRetries(1);
        target = CTargetDirector::ConnectDrive(kBin, &settings, &error);
        if (!target)
            return false;
        CProgramWriteRules::handTo(target.get());
        target->GetRootGroup()->SetTarget(target.get());
        CParameterSet::SetOnline(true);
        return true;
    }
    ~Drive()
    {
        target.reset();
        CCommunicationFacade::DeInit();
    }
};

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TrendFeed(benchmark::State& state)
{
    Drive drive;
    if (!drive.start()) {
        state.SkipWithError("quillon-sim did not start");
        return;
    }
    CTrendRecorder recorder;
    for (const char* text : kSignals)
        recorder.addSignal(drive.target.get(), nullptr, QString::fromLatin1(text));
    const auto start = CTimer::Clock::now();
    recorder.restart(start);
    long long samples = 0;
    const auto feed = [&](long long until) {
        for (; samples < until; ++samples)
            recorder.sample(start + std::chrono::milliseconds(20 * samples), samples % 97 != 0);
    };
    feed(60 * 50);
    const double oneMinute = residentMb();
    feed(600 * 50);
    const double tenMinutes = residentMb();
    feed(36000LL * 50);
    const double tenHours = residentMb();
    for (auto _ : state) {
        recorder.sample(start + std::chrono::milliseconds(20 * samples), true);
        ++samples;
    }
    state.counters["rss_1min_MB"] = oneMinute;
    state.counters["rss_10min_MB"] = tenMinutes;
    state.counters["rss_10h_MB"] = tenHours;
    state.counters["samples_held_per_trace"] = double(600 * 50 + 1);
}
BENCHMARK(TrendFeed)->Unit(benchmark::kNanosecond);

CResourceLibrary& english()
{
    static CResourceLibrary library;
    static bool loaded = false;
    if (!loaded) {
        QString error;
        library.load(kBin + QLatin1Char('/') + CResourceLibrary::bundleFileName(0), &error);
        loaded = true;
    }
    return library;
}

void TrendRedraw(benchmark::State& state)
{
    Drive drive;
    if (!drive.start()) {
        state.SkipWithError("quillon-sim did not start");
        return;
    }
    CPolling polling;
    polling.createPollingRoot(drive.target.get());
    CTrendWindow window(
        english(), promptsOrSilent(nullptr), polling, [&] { return drive.target.get(); },
        [] { return true; }, nullptr);
    window.resize(1000, 560);
    window.setWindowSeconds(600);
    for (const char* text : kSignals)
        window.addSignal(QString::fromLatin1(text));
    // Ten minutes of samples, fed without the polling.
    CTrendRecorder& recorder = const_cast<CTrendRecorder&>(window.recorder());
    CTrendRecorder::detach(&polling);
    const auto start = CTimer::Clock::now();
    recorder.restart(start);
    for (int k = 0; k < 600 * 50; ++k)
        recorder.sample(start + std::chrono::milliseconds(20 * k), true);
    window.show();
    runEvents(200);
    for (auto _ : state) {
        window.update();
        window.repaint();
    }
    state.counters["redraws_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TrendRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void TrendCpu(benchmark::State& state)
{
    Drive drive;
    if (!drive.start()) {
        state.SkipWithError("quillon-sim did not start");
        return;
    }
    const int wallMs = 10000;
    double idle = 0;
    double trend = 0;
    for (auto _ : state) {
        CPolling polling;
        polling.createPollingRoot(drive.target.get());
        // The idle editor's own reads: the status word and the AP status at 250 ms.
        CParameterGroup* root = drive.target->GetRootGroup();
        polling.registerCategory(nullptr,
                                 {CParameterGroup::FindChildByRegister(root, QStringLiteral("8401")),
                                  CParameterGroup::FindChildByRegister(root, QStringLiteral("1601"))},
                                 0);
        polling.setInterval(0, 250);
        polling.startPolling();
        double before = cpuSeconds();
        runEvents(wallMs);
        idle = (cpuSeconds() - before) / (wallMs / 1000.0) * 100;

        CTrendWindow window(
            english(), promptsOrSilent(nullptr), polling, [&] { return drive.target.get(); },
            [] { return true; }, nullptr);
        window.resize(1000, 560);
        window.setIntervalMs(20);
        window.setWindowSeconds(60);
        for (const char* text : kSignals)
            window.addSignal(QString::fromLatin1(text));
        window.show();
        runEvents(500);
        before = cpuSeconds();
        runEvents(wallMs);
        trend = (cpuSeconds() - before) / (wallMs / 1000.0) * 100;
        polling.stopPolling();
    }
    state.counters["idle_cpu_percent"] = idle;
    state.counters["trend_cpu_percent"] = trend;
    state.counters["extra_cpu_percent"] = trend - idle;
}
BENCHMARK(TrendCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CTrendChart::setFactory(&quillonMakeTrendChart); // linked in, not the editor's plug-in
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
