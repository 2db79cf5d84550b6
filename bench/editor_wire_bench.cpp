// The editor on a paced line: going online, Drive > Upload and a polling period with all 16
// block values shown, against quillon-sim paced at the baud rate (--pace: each exchange takes its
// wire time, as behind a serial gateway) through a logging Modbus TCP proxy of our own. Each
// operation's time is set against the wire-time formula of the fewest requests it needs; the
// polling period reports how busy the line is and the period of the status reads.
//
// Run by hand: BUILD/bench/bench-editor-wire [--baud 9600] [--seconds 10]

#include "support/ModbusProxy.h"
#include "support/PtyPair.h"
#include "support/SimProcess.h"

#include "app/MainFrame.h"
#include "app/QuillonApp.h"
#include "app/QuillonDoc.h"
#include "diagram/QuillonView.h"
#include "drivelink/ValueDisplayMap.h"
#include "panels/ScriptedPrompts.h"

#include "zdrbo32/DriveDatabase.h"
#include "zdrbo32/RangePlanner.h"
#include "zdrbo32/Target.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <set>

namespace {

using Request = CModbusProxy::Request;
using Requests = std::vector<Request>;

const QString kBin = QStringLiteral(QUILLON_BIN_DIR);
constexpr int kStatusWord = 1401;

// The wire time of RTU exchanges at a baud rate: 11 bits a character (8 data, 2 stop bits), a
// silence of 3.5 characters before every request and between request and answer (1.75 ms above
// 19200 baud).
struct CWireTime
{
    int baud = 9600;

    double characterMs() const { return 11000.0 / baud; }
    double gapMs() const { return baud > 19200 ? 1.75 : 3.5 * characterMs(); }
    double exchangeMs(int requestCharacters, int answerCharacters) const
    {
        return (requestCharacters + answerCharacters) * characterMs() + 2 * gapMs();
    }
    // A read of count registers: 8 characters asked, 5 + 2 × count answered.
    double readMs(int count) const { return exchangeMs(8, 5 + 2 * count); }
    double ms(const Request& r) const { return exchangeMs(r.requestBytes, r.answerBytes); }
};

double sinceMs(CModbusProxy::Clock::time_point from, CModbusProxy::Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool isRead(const Request& r)
{
    return r.function == 3;
}

// The wire time of the fewest requests that do what the logged ones did: the registers read,
// each once, in the fewest range reads; every other exchange (the scan) as it was; and the
// status reads of the monitoring beyond one, which keep their own period meanwhile.
double fewestMs(const Requests& requests, const CDriveDatabase& database, const CWireTime& wire,
                int* fewestRequests)
{
    std::set<int> registers;
    double ms = 0;
    int others = 0;
    int statusReads = 0;
    for (const Request& r : requests) {
        if (!isRead(r)) {
            ms += wire.ms(r);
            ++others;
            continue;
        }
        statusReads += r.first == kStatusWord && r.count == 1 ? 1 : 0;
        for (int reg = r.first; reg < r.first + r.count; ++reg)
            registers.insert(reg);
    }
    const auto exists = [&database](int reg) { return database.find(reg) != nullptr; };
    const std::vector<CRegisterRange> ranges =
        CRangePlanner::planReads(std::vector<int>(registers.begin(), registers.end()), exists);
    for (const CRegisterRange& range : ranges)
        ms += wire.readMs(range.count);
    const int extraStatus = std::max(0, statusReads - 1);
    ms += extraStatus * wire.readMs(1);
    *fewestRequests = int(ranges.size()) + others + extraStatus;
    return ms;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct COperation
{
    const char* name;
    double ms = 0;
    double formulaMs = 0;
    int requests = 0;
    int fewest = 0;
};

void printOperation(const COperation& op)
{
    std::printf("%-28s %9.1f ms  %4d requests   fewest %4d requests %9.1f ms   %.3f x\n", op.name,
                op.ms, op.requests, op.fewest, op.formulaMs, op.ms / op.formulaMs);
}

class CBench
{
public:
    // Without a proxy only the times are measured.
    CBench(CQuillonApp& app, CModbusProxy* proxy, const CWireTime& wire)
        : m_app(app), m_proxy(proxy), m_wire(wire)
    {}

    // Runs the command and measures it against the fewest requests it needed.
    COperation measure(const char* name, int command)
    {
        if (m_proxy)
            m_proxy->clear();
        QElapsedTimer clock;
        clock.start();
        m_app.mainFrame()->runCommand(command);
        COperation op{name};
        op.ms = double(clock.nsecsElapsed()) / 1e6;
        if (!m_proxy)
            return op;
        const Requests requests = m_proxy->requests();
        op.requests = int(requests.size());
        const CTarget* target = m_app.document()->target();
        if (target && target->GetDatabase())
            op.formulaMs = fewestMs(requests, *target->GetDatabase(), m_wire, &op.fewest);
        return op;
    }

    // The polling for the given time with every block's values shown.
    void pollingPeriod(int seconds)
    {
        CQuillonView* view = m_app.mainFrame()->view();
        for (int n = 1; n <= 16; ++n)
            view->valueDisplay().setValueDisplay(n, true);
        waitMs(1500); // the rounds settle to their intervals
        m_proxy->clear();
        const auto from = CModbusProxy::Clock::now();
        waitMs(seconds * 1000);
        const auto to = CModbusProxy::Clock::now();
        const Requests requests = m_proxy->requests();
        double busy = 0;
        std::vector<CModbusProxy::Clock::time_point> status;
        std::vector<CModbusProxy::Clock::time_point> apStatus;
        for (const Request& r : requests) {
            busy += m_wire.ms(r);
            if (isRead(r) && r.first <= kStatusWord && kStatusWord < r.first + r.count)
                status.push_back(r.sent);
            if (isRead(r) && r.first <= 8401 && 8401 < r.first + r.count)
                apStatus.push_back(r.sent);
        }
        const double span = sinceMs(from, to);
        std::printf("%-28s %9.0f ms  %4d requests   line busy %5.1f %%   %.1f requests/s\n",
                    "polling, 16 values shown", span, int(requests.size()), 100.0 * busy / span,
                    1000.0 * requests.size() / span);
        printPeriod("  status word 14.01", status);
        printPeriod("  AP status 84.01", apStatus);
    }

private:
    static void printPeriod(const char* what,
                            const std::vector<CModbusProxy::Clock::time_point>& reads)
    {
        if (reads.size() < 2) {
            std::printf("%-28s %zu reads\n", what, reads.size());
            return;
        }
        double longest = 0;
        for (size_t i = 1; i < reads.size(); ++i)
            longest = std::max(longest, sinceMs(reads[i - 1], reads[i]));
        const double mean = sinceMs(reads.front(), reads.back()) / double(reads.size() - 1);
        std::printf("%-28s %zu reads, every %.0f ms on average, longest gap %.0f ms\n", what,
                    reads.size(), mean, longest);
    }

    CQuillonApp& m_app;
    CModbusProxy* m_proxy = nullptr;
    CWireTime m_wire;
};

bool writeConfiguration(const QString& path, const QString& device, int baud)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text =
        QStringLiteral("[Startup]\nStartInOnlineMode=0\n[Environment]\nWorkingDirectory=%1\n"
                       "[Resource]\nLanguage=zdreng.dll\n[ActiveBusSettings]\nBaudRate=%2\n"
                       "ByteSize=8\nCommPort=1\nFlowControl=0\nParity=0\nStopBits=2\n"
                       "TimeOut=2000\nFirstNode=1\nLastNode=1\nRetries=1\nPramixSeries=0\n"
                       "Device=%3\n")
            .arg(kBin)
            .arg(baud)
            .arg(device);
    return file.write(text.toUtf8()) > 0;
}

int intOption(const QStringList& arguments, const QString& name, int fallback)
{
    const int at = int(arguments.indexOf(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

// Starts the editor offline on the device; false with a message printed.
bool startEditor(CQuillonApp& app, CScriptedPrompts& prompts, const QTemporaryDir& folder,
                 const QString& device, int baud)
{
    CStartOptions options;
    options.programPath = folder.filePath(QStringLiteral("TaldorQuillon"));
    options.programsFolder = kBin;
    options.useCommandLine = false;
    options.showWindow = false;
    options.prompts = &prompts;
    if (writeConfiguration(folder.filePath(QStringLiteral("czdr2.ini")), device, baud) &&
        app.startUp(options))
        return true;
    std::fprintf(stderr, "bench-editor-wire: the editor did not start on %s\n", qPrintable(device));
    return false;
}

// The sample program, paced at the baud rate; 8N2 on a serial line.
QStringList simArguments(int baud, bool serial)
{
    QStringList arguments{
        QStringLiteral("--program"), kBin + QStringLiteral("/samples/brake-release.ap"),
        QStringLiteral("--pace"), QStringLiteral("--baud"), QString::number(baud)};
    if (serial)
        arguments << QStringLiteral("--stop") << QStringLiteral("2");
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CQuillonApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QStringList arguments = app.arguments();
    CWireTime wire;
    wire.baud = intOption(arguments, QStringLiteral("--baud"), 9600);
    const int seconds = intOption(arguments, QStringLiteral("--seconds"), 10);
    CScriptedPrompts prompts;
    QString error;

    // Over TCP through the logging proxy: times, requests and the fewest requests.
    COperation online{"going online"};
    COperation upload{"Drive > Upload"};
    {
        CSimProcess sim;
        CModbusProxy proxy;
        QTemporaryDir folder;
        if (!sim.startTcp(simArguments(wire.baud, false), &error) || !proxy.start(sim.port())) {
            std::fprintf(stderr, "bench-editor-wire: %s\n", qPrintable(error));
            return 1;
        }
        if (!startEditor(app, prompts, folder, QString::fromLatin1(proxy.device()), wire.baud))
            return 1;
        std::printf("quillon-sim --pace --baud %d over TCP; formula: 11 bits a character, 3.5 "
                    "characters before every request and its answer\n",
                    wire.baud);
        CBench bench(app, &proxy, wire);
        online = bench.measure("going online", CMainFrame::DriveOnline);
        printOperation(online);
        if (!app.document()->onlineFlag()) {
            std::fprintf(stderr, "bench-editor-wire: the editor did not go online\n");
            return 1;
        }
        upload = bench.measure("Drive > Upload", CMainFrame::DriveUpload);
        printOperation(upload);
        bench.pollingPeriod(seconds);
        app.shutDown();
    }

    // The same over RTU on a socat pseudo-terminal pair, the editor's serial port keeping the
    // silence before each request: times against the formula of the TCP run's fewest requests.
    CPtyPair pair;
    CSimProcess sim;
    QTemporaryDir folder;
    if (!pair.start(&error) ||
        !sim.startRtu(pair.driveEnd(), simArguments(wire.baud, true), &error)) {
        std::fprintf(stderr, "bench-editor-wire: no RTU line: %s\n", qPrintable(error));
        return 1;
    }
    if (!startEditor(app, prompts, folder, pair.busEnd(), wire.baud))
        return 1;
    std::printf("quillon-sim --pace --baud %d over RTU on a pseudo-terminal pair\n", wire.baud);
    CBench bench(app, nullptr, wire);
    for (COperation* tcp : {&online, &upload}) {
        COperation rtu = bench.measure(tcp->name, tcp == &online ? int(CMainFrame::DriveOnline)
                                                                 : int(CMainFrame::DriveUpload));
        rtu.requests = tcp->requests;
        rtu.fewest = tcp->fewest;
        rtu.formulaMs = tcp->formulaMs;
        printOperation(rtu);
    }
    app.shutDown();
    return 0;
}
