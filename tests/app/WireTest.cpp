#include "AppTests.h"
#include "support/ModbusProxy.h"
#include "support/SimProcess.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "drivelink/Polling.h"

#include "zdrbo32/Target.h"

#include <QTest>

#include <algorithm>
#include <map>

using Answer = CUserPrompts::Answer;

namespace {

constexpr int kReadHolding = 3;

using Requests = std::vector<CModbusProxy::Request>;

QString describe(const Requests& requests)
{
    QStringList lines;
    for (const CModbusProxy::Request& r : requests)
        lines << QStringLiteral("fn %1 %2+%3").arg(r.function).arg(r.first).arg(r.count);
    return lines.join(QLatin1String(", "));
}

// How often each register was asked for by the read requests.
std::map<int, int> readsPerRegister(const Requests& requests)
{
    std::map<int, int> reads;
    for (const CModbusProxy::Request& r : requests)
        if (r.function == kReadHolding)
            for (int reg = r.first; reg < r.first + r.count; ++reg)
                ++reads[reg];
    return reads;
}

int readRequests(const Requests& requests)
{
    int count = 0;
    for (const CModbusProxy::Request& r : requests)
        count += r.function == kReadHolding ? 1 : 0;
    return count;
}

} // namespace

// The drive behind a logging proxy: the editor talks to it through the proxy's port.
bool CWireTest::startBehindProxy(CSimProcess& sim, CModbusProxy& proxy, int startOnline)
{
    QString error;
    if (!sim.startTcp({QStringLiteral("--program"),
                       QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap")},
                      &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    if (!proxy.start(sim.port()))
        return false;
    CAppFixture::Settings settings;
    settings.device = QString::fromLatin1(proxy.device());
    settings.startOnline = startOnline;
    return start(settings);
}

// Stops every reader of the drive but the one the test runs: the polling and the status word.
void CWireTest::quietLine()
{
    app().polling().stopPolling();
    if (CTarget* target = app().document()->target())
        target->StopMonitoring();
}

// Going online, the editor's Upload and the upload before Offline each ask the drive for every
// register they show or keep once, in the fewest range requests: here one a parameter group (a
// gap of a few registers inside a group is read along).
void CWireTest::eachOperationReadsEveryRegisterOnce_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("fewest");
    // The list's groups 11 … 14, the program's 19 and 83 … 86 and the groups of the parameters
    // that may point to a block output (15, 30, 50); besides, the scan's report server id.
    QTest::newRow("going online") << 0 << 12;
    QTest::newRow("starting online") << 3 << 12;
    QTest::newRow("upload") << 1 << 12;
    // Every group of the drive.
    QTest::newRow("upload before offline") << 2 << 19;
}

void CWireTest::eachOperationReadsEveryRegisterOnce()
{
    QFETCH(int, operation);
    QFETCH(int, fewest);
    CSimProcess sim;
    CModbusProxy proxy;
    QVERIFY(startBehindProxy(sim, proxy, operation == 3 ? 1 : 0));
    CMainFrame* frame = app().mainFrame();
    if (operation == 0) {
        frame->runCommand(CMainFrame::DriveOnline);
    } else if (operation != 3) {
        frame->runCommand(CMainFrame::DriveOnline);
        QCOMPARE(app().document()->onlineFlag(), 1);
        quietLine();
        proxy.clear();
        if (operation == 1) {
            frame->runCommand(CMainFrame::DriveUpload);
        } else {
            prompts().answer(Answer::Yes);
            frame->runCommand(CMainFrame::DriveOffline);
            QCOMPARE(app().document()->onlineFlag(), 0);
        }
    }
    quietLine();
    Requests requests = proxy.requests();
    QCOMPARE(app().document()->onlineFlag(), operation == 2 ? 0 : 1);
    if (operation == 0 || operation == 3) {
        // The status word is read by the binding for the list, and by the monitoring as it
        // starts (and every 500 ms, on a slow machine while the binding still runs): one of
        // these reads is the binding's.
        const auto isStatusRead = [](const CModbusProxy::Request& r) {
            return r.function == kReadHolding && r.first == 1401 && r.count == 1;
        };
        QVERIFY(std::count_if(requests.begin(), requests.end(), isStatusRead) >= 2);
        const auto first = std::find_if(requests.begin(), requests.end(), isStatusRead);
        requests.erase(std::remove_if(std::next(first), requests.end(), isStatusRead),
                       requests.end());
    }
    QVERIFY(prompts().shownErrorLists().isEmpty());
    const std::map<int, int> reads = readsPerRegister(requests);
    QVERIFY(!reads.empty());
    for (const auto& [reg, times] : reads)
        QVERIFY2(times == 1, qPrintable(QStringLiteral("%1 read %2 times: %3")
                                            .arg(reg)
                                            .arg(times)
                                            .arg(describe(requests))));
    QVERIFY2(readRequests(requests) == fewest, qPrintable(describe(requests)));
}
