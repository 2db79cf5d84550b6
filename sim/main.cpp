// quillon-sim: the simulated drive as a program (see sim/README.md).
#include "ConsoleCommands.h"
#include "RtuLink.h"
#include "ServerLoop.h"
#include "SimOptions.h"
#include "SimulatedDrive.h"
#include "TcpLink.h"
#include "zdrcom32/Logging.h"

#include "model/Configuration.h"
#include "texts/Texts.h"
#include "zdrbo32/BusTraceFile.h"
#include "zdrbo32/DataFolders.h"
#include "zdrbo32/OutputFile.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
// A signal handler gets no pointer of its own, so it reaches the loop through this. It is set only
// while the loop can be stopped and is null otherwise.
CServerLoop* g_loop = nullptr;

// Only asks the loop to stop. run() then returns in main, which still writes the statistics and
// the trace.
void onSignal(int)
{
    if (g_loop)
        g_loop->stop();
}

// Only prints; the caller chooses the exit code.
void fail(const QString& message)
{
    std::fprintf(stderr, "quillon-sim: %s\n", qPrintable(message));
}

// Reads standard input line by line into the console; at its end the drive keeps running.
class CStdinReader
{
public:
    CStdinReader(CServerLoop* loop, CSimulatedDrive* drive) : m_loop(loop), m_console(drive) {}

    void onReadable()
    {
        char buffer[1024];
        // Read once per wake-up: a second read could block when no more input is there, and the
        // links would stand still with it.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // At its end the input stays readable for ever, so watching it further would keep
            // waking the loop.
            m_loop->unwatch(STDIN_FILENO);
            return;
        }
        m_pending.append(buffer, int(got));
        int end = 0;
        // One read may bring several lines or part of one: "run\nsto" executes "run" and keeps
        // "sto" until the rest arrives.
        while ((end = int(m_pending.indexOf('\n'))) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            QString answer;
            const bool ok = m_console.execute(line, &answer);
            if (!answer.isEmpty())
                std::fprintf(ok ? stdout : stderr, "%s\n", qPrintable(answer));
            // Into a pipe or file, stdout is buffered in blocks, so without this an answer could
            // stay unseen for long.
            std::fflush(ok ? stdout : stderr);
        }
        if (m_pending.size() > 4096)
            m_pending.clear(); // no line is that long
    }

private:
    // Not owned: the loop and the drive must outlive the reader.
    CServerLoop* m_loop;
    CConsoleCommands m_console;
    QByteArray m_pending;
};
QString nodeList(const QList<int>& nodes)
{
    QStringList texts;
    for (int node : nodes)
        texts << QString::number(node);
    return texts.join(QLatin1Char(','));
}
} // namespace

// Sets everything up in order, runs the loop until it is stopped, then writes the result files.
// The exit code is 2 for a bad argument or a file that cannot be used, 1 when the drive database
// or the link cannot be opened, and 0 otherwise.
int main(int argc, char* argv[])
{
    COutputFile::failWritesPastSizeLimit();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    // What the simulator reports is in the configured language; --help stays English.
    CConfiguration configuration(DataFolders::programPath(),
                                 CConfiguration::Defaults::KeptInMemory);
    // Read before the arguments are parsed, so that a parse error already comes in the configured
    // language.
    configuration.ReadFile(nullptr);
    CTexts::setLanguage(configuration.GetLanguageIndex());
    CSimOptions options;
    QString error;
    if (!options.parse(application.arguments().mid(1), &error)) {
        fail(error + QStringLiteral(" (") + CSimOptions::usage() + QStringLiteral(")"));
        return 2;
    }
    if (options.help) {
        std::printf("%s", qPrintable(CSimOptions::helpText()));
        return 0;
    }
    if (options.version) {
        std::printf("quillon-sim %s\n", QUILLON_VERSION);
        return 0;
    }
    if (options.verbose)
        QuillonLogging::setVerbose();
    // Only a serial link uses the baud rate, so a TCP run is not refused for it.
    if (!options.device.isEmpty() && !CRtuLink::isSupportedBaud(options.baud)) {
        fail(CTexts::text("sim.baudRange")
                 .arg(options.baud));
        return 2;
    }
    // The statistics are written at the end: a target they may not replace is refused now.
    if (!options.statsFile.isEmpty() && !COutputFile::checkTarget(options.statsFile, &error)) {
        fail(error);
        return 2;
    }
    // One drive a node, each with its own parameters and running program.
    std::vector<std::unique_ptr<CSimulatedDrive>> drives;
    // Holds plain pointers by node, while the vector above owns the drives. Both are declared
    // before the link and the loop and so are destroyed after them.
    CDriveSet served;
    for (int node : options.nodes) {
        std::unique_ptr<CSimulatedDrive> drive =
            CSimulatedDrive::create(options.family, QCoreApplication::applicationDirPath(), &error);
        if (!drive) {
            fail(error);
            return 1;
        }
        if (!options.program.isEmpty() && !drive->loadProgram(options.program, &error)) {
            fail(error);
            return 2;
        }
        served[node] = drive.get();
        drives.push_back(std::move(drive));
    }
    // The panel commands of standard input go to the first node's drive.
    CSimulatedDrive* panelDrive = drives.front().get();

    std::unique_ptr<CLink> link;
    QString listening;
    if (options.device.isEmpty()) {
        // Kept under its own type until it listens, because listen(), host() and port() belong to
        // the TCP link; afterwards main needs only the common interface.
        auto tcp = std::make_unique<CTcpLink>(served, options);
        if (!tcp->listen(&error)) {
            fail(error);
            return 1;
        }
        listening = QStringLiteral("listening %1:%2").arg(tcp->host()).arg(tcp->port());
        link = std::move(tcp);
    } else {
        auto rtu = std::make_unique<CRtuLink>(served, options);
        const CRtuLink::OpenResult opened = rtu->open(&error);
        if (opened != CRtuLink::OpenResult::Opened) {
            fail(error);
            // A device that is not a serial line is a wrong argument, hence 2; other failures to
            // open it give 1.
            return opened == CRtuLink::OpenResult::NotSerialLine ? 2 : 1;
        }
        listening =
            QStringLiteral("listening %1 node %2").arg(options.device, nodeList(options.nodes));
        link = std::move(rtu);
    }

    // The trace goes to its file as it comes and replaces the target at the end.
    std::unique_ptr<CBusTraceFile> trace;
    if (!options.traceFile.isEmpty()) {
        trace = std::make_unique<CBusTraceFile>(options.traceFile);
        if (!trace->open(&error)) {
            fail(error);
            return 2;
        }
        // The link gets a plain pointer; main keeps the trace and finishes it once the loop has
        // returned.
        link->setFrameSink(trace.get());
    }

    CServerLoop loop(served, link.get());
    CStdinReader reader(&loop, panelDrive);
    // The callback refers to reader, which must therefore exist for as long as the loop runs.
    loop.watch(STDIN_FILENO, [&reader] { reader.onReadable(); });
    // Set before the handlers are installed, so that a signal arriving right afterwards finds the
    // loop.
    g_loop = &loop;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // Writing to a closed pipe now returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Printed once the link is open, so a program that starts the simulator can wait for this line
    // and, with port 0, read the port from it.
    std::printf("%s\n", qPrintable(listening));
    std::fflush(stdout);

    loop.run();
    // From here on a stop signal does nothing, so it cannot interrupt the writing of the files
    // below.
    g_loop = nullptr;
    if (!options.statsFile.isEmpty() && !link->statistics().save(options.statsFile, &error)) {
        fail(error);
        return 2;
    }
    if (trace && !trace->finish(&error)) {
        fail(error);
        return 2;
    }
    return 0;
}
