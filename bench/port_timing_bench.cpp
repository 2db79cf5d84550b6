// How long unanswered transactions of the bus port take against their bounds, and a scan of
// silent nodes at the default settings. The counter "ratio" is the measured time over the
// bound (1.0 ideal; above 1 is overhead):
// - a node never heard on the link that sends not a byte is asked once: one time-out;
// - a node that has answered and falls silent gets every attempt: time-out × (retries + 1);
// - a scan of nodes 1 … 10 where none answers, at the defaults (750 ms, 4 retries), against
//   the goal of 9 s.
// Run BUILD/bench/bench-port-timing.

#include "support/TestModbusDevice.h"
#include "tests/zdrcom32/SilentListener.h"

#include "zdrbo32/BusScan.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/ModbusPort.h"
#include "zdrcom32/PortParameters.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

CBusSettings tcpSettings(int port, int timeOutMs, int retries)
{
    CBusSettings settings;
    settings.SetDevice(QStringLiteral("tcp:127.0.0.1:%1").arg(port));
    settings.SetTimeOut(quint32(timeOutMs));
    settings.SetRetries(quint16(retries));
    return settings;
}

bool openPort(benchmark::State& state, const CBusSettings& settings,
              std::unique_ptr<CModbusPort>* port)
{
    CPortParameters parameters;
    if (!CPortParameters::fromSettings(settings, &parameters, nullptr)) {
        state.SkipWithError("bad port parameters");
        return false;
    }
    *port = std::make_unique<CModbusPort>(parameters);
    if (!(*port)->open(nullptr)) {
        state.SkipWithError("the listener cannot be reached");
        return false;
    }
    return true;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void silentNode(benchmark::State& state)
{
    const int timeOutMs = int(state.range(0));
    CSilentListener listener;
    std::unique_ptr<CModbusPort> port;
    if (!openPort(state, tcpSettings(listener.port(), timeOutMs, int(state.range(1))), &port))
        return;
    double seconds = 0;
    for (auto _ : state) {
        quint16 value = 0;
        seconds += secondsOf([&] { port->readRegisters(3, 8401, 1, &value, nullptr); });
    }
    state.counters["ratio"] = seconds / double(state.iterations()) / (timeOutMs / 1000.0);
}

void knownNodeFallsSilent(benchmark::State& state)
{
    const int timeOutMs = int(state.range(0));
    const int retries = int(state.range(1));
    std::atomic<bool> silent{false};
    CTestModbusDevice device([&](int, const QByteArray& pdu) {
        if (silent)
            return CTestModbusDevice::Answer{};
        return CTestModbusDevice::Answer{CTestModbusDevice::readAnswer(pdu, [](int) { return 0; })};
    });
    std::unique_ptr<CModbusPort> port;
    if (!device.startTcp() || !openPort(state, tcpSettings(device.port(), timeOutMs, retries), &port))
        return;
    quint16 value = 0;
    port->readRegisters(1, 8401, 1, &value, nullptr); // now the node is known
    silent = true;
    double seconds = 0;
    for (auto _ : state)
        seconds += secondsOf([&] { port->readRegisters(1, 8401, 1, &value, nullptr); });
    const double bound = timeOutMs * (retries + 1) / 1000.0;
    state.counters["ratio"] = seconds / double(state.iterations()) / bound;
}

void scanOfSilentNodesAtTheDefaults(benchmark::State& state)
{
    CSilentListener listener;
    const CBusSettings defaults;
    CBusSettings settings = tcpSettings(listener.port(), int(defaults.GetTimeOut()),
                                        defaults.GetRetries());
    std::unique_ptr<CModbusPort> port;
    if (!openPort(state, settings, &port))
        return;
    double seconds = 0;
    for (auto _ : state) {
        CDriveIdentity found;
        QString error;
        seconds += secondsOf([&] { CBusScan::scan(*port, settings, &found, &error); });
    }
    state.counters["seconds"] = seconds / double(state.iterations());
    state.counters["ratio"] = seconds / double(state.iterations()) / 9.0;
}

BENCHMARK(silentNode)->Args({80, 0})->Args({60, 2})->Args({40, 4})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(knownNodeFallsSilent)
    ->Args({80, 0})
    ->Args({60, 2})
    ->Args({40, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(scanOfSilentNodesAtTheDefaults)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
