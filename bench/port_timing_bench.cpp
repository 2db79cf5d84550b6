// How long an unanswered transaction of the bus port takes against its bound, time-out ×
// (retries + 1): a listener on loopback that never answers, one transaction per iteration.
// The counter "ratio" is the measured time over the bound (1.0 ideal; above 1 is overhead).
// Run BUILD/bench/bench-port-timing.

#include "tests/zdrcom32/SilentListener.h"

#include "zdrcom32/BusSettings.h"
#include "zdrcom32/ModbusPort.h"
#include "zdrcom32/PortParameters.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void unansweredTransaction(benchmark::State& state)
{
    const int timeOutMs = int(state.range(0));
    const int retries = int(state.range(1));
    CSilentListener listener;
    CBusSettings settings;
    settings.SetDevice(QStringLiteral("tcp:127.0.0.1:%1").arg(listener.port()));
    settings.SetTimeOut(quint32(timeOutMs));
    settings.SetRetries(quint16(retries));
    CPortParameters parameters;
    if (!CPortParameters::fromSettings(settings, &parameters, nullptr)) {
        state.SkipWithError("bad port parameters");
        return;
    }
    CModbusPort port(parameters);
    if (!port.open(nullptr)) {
        state.SkipWithError("the listener cannot be reached");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        quint16 value = 0;
        benchmark::DoNotOptimize(port.readRegisters(3, 8401, 1, &value, nullptr));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double bound = timeOutMs * (retries + 1) / 1000.0;
    state.counters["ratio"] = seconds / double(state.iterations()) / bound;
}

BENCHMARK(unansweredTransaction)
    ->Args({80, 0})
    ->Args({60, 2})
    ->Args({40, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
