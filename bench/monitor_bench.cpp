// The bus monitor's cost: the CPU of a process whose port reads from quillon-sim 25 times a
// second (50 frames a second), over the same time with the monitor window closed and open.
// The difference is what the monitor costs; closed it must be nothing. Run
// BUILD/bench/bench-monitor [--seconds S].
#include "monitor/BusFrameModel.h"
#include "monitor/BusMonitorWindow.h"
#include "panels/UserPrompts.h"
#include "support/SimProcess.h"

#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads 84.01 … 84.03 every 40 ms on a thread of its own while the event loop runs for the
// given time; the CPU seconds the whole process used.
double runFor(int seconds)
{
    std::atomic<bool> stop{false};
    std::thread bus([&stop] {
        std::shared_ptr<CModbusPort> port = CCommunicationFacade::GetPort();
        QElapsedTimer clock;
        clock.start();
        qint64 next = 0;
        while (!stop) {
            quint16 values[3];
            port->readRegisters(1, 8401, 3, values, nullptr);
            next += 40;
            const qint64 wait = next - clock.elapsed();
            if (wait > 0)
                QThread::msleep(quint64(wait));
        }
    });
    const double before = cpuSeconds();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    stop = true;
    bus.join();
    return cpuSeconds() - before;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 10;
    const QStringList arguments = QCoreApplication::arguments();
    const int at = int(arguments.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < arguments.size())
        seconds = std::max(1, arguments[at + 1].toInt());

    CSimProcess sim;
    QString error;
    if (!sim.startTcp({}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CBusSettings settings;
    settings.SetDevice(sim.device());
    settings.SetTimeOut(300);
    if (!CCommunicationFacade::OpenPort(settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CBusMonitorWindow window(promptsOrSilent(nullptr));
    const double closed = runFor(seconds);
    window.show();
    const double open = runFor(seconds);
    const int frames = window.model()->rowCount();
    window.close();
    std::printf("50 frames a second for %d s: process CPU %.1f ms/s with the monitor closed, "
                "%.1f ms/s open (%d frames listed); the monitor costs %.2f %% of a core\n",
                seconds, closed * 1000 / seconds, open * 1000 / seconds, frames,
                (open - closed) * 100 / seconds);
    CCommunicationFacade::DeInit();
    return 0;
}
