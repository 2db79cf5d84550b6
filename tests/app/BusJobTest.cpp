// The scan, the upload and the download as bus jobs: the wait window tells where the job is, its
// Cancel (clicked with the mouse) stops a scan or an upload at once and changes nothing, a
// download between two groups; the editor goes on painting meanwhile.
#include "AppTests.h"
#include "support/SimProcess.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "drivelink/ParameterAccess.h"
#include "drivelink/Polling.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/OnlineTarget.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrcom32/ModbusPort.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using Kind = CScriptedPrompts::Kind;

namespace {

// The job's wait window on the screen, or null.
QDialog* jobWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->findChild<QPushButton*>("WaitCancel"))
            return dialog;
    return nullptr;
}

// Clicks the job window's Cancel once its progress line satisfies when; keeps what it saw.
class CCancelClicker
{
public:
    // atClick (may be null) looks at the editor just before the click.
    explicit CCancelClicker(std::function<bool(const QString& where)> when,
                            std::function<void()> atClick = nullptr)
        : m_when(std::move(when)), m_atClick(std::move(atClick))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(5);
    }
    QString clickedAt() const { return m_clickedAt; }
    QStringList seen() const { return m_seen; }
    bool modal() const { return m_modal; }

private:
    void look()
    {
        QDialog* window = jobWindow();
        if (!window || !m_clickedAt.isEmpty())
            return;
        const QString where = window->findChild<QLabel*>("WaitProgress")->text();
        if (!where.isEmpty() && !m_seen.contains(where))
            m_seen << where;
        if (!m_when(where))
            return;
        m_clickedAt = where;
        m_modal = window->isModal();
        if (m_atClick)
            m_atClick();
        QTest::mouseClick(window->findChild<QPushButton*>("WaitCancel"), Qt::LeftButton);
    }

    std::function<bool(const QString&)> m_when;
    std::function<void()> m_atClick;
    QTimer m_timer;
    QString m_clickedAt;
    QStringList m_seen;
    bool m_modal = false;
};

std::map<int, quint16> driveValues(CTarget* target)
{
    std::vector<CParameter*> all;
    target->GetRootGroup()->collectParameters(&all, true);
    std::map<int, quint16> values;
    for (const CParameter* p : all)
        values[p->GetRegister()] = p->GetValue();
    return values;
}

CParameter* parameter(CTarget* target, int reg)
{
    return CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg));
}

} // namespace

bool CBusJobTest::startOffline(CSimProcess& sim, const QStringList& simArguments, int lastNode)
{
    QString error;
    if (!sim.startTcp(simArguments, &error)) {
        qWarning() << error;
        return false;
    }
    CAppFixture::Settings settings;
    settings.device = sim.device();
    settings.lastNode = lastNode;
    return start(settings);
}

void CBusJobTest::scanIsCancelledAtOnce()
{
    // Ten nodes of which only the last answers: each silent one costs its time-outs.
    CSimProcess sim;
    QVERIFY(startOffline(sim, {QStringLiteral("--node"), QStringLiteral("10")}, 10));
    CMainFrame* frame = app().mainFrame();
    prompts().clear();
    QList<bool> enabledDuringJob;
    CCancelClicker clicker([](const QString& where) { return where == "Node 2 of 10"; },
                           [&] {
                               for (int id : {CMainFrame::FileOpen, CMainFrame::DriveOnline,
                                              CMainFrame::HelpAbout})
                                   enabledDuringJob << frame->action(id)->isEnabled();
                           });
    frame->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(enabledDuringJob, (QList<bool>{false, false, false})); // every command waits

    QCOMPARE(clicker.clickedAt(), QStringLiteral("Node 2 of 10"));
    QVERIFY(clicker.seen().contains(QStringLiteral("Node 1 of 10")));
    QVERIFY(clicker.modal()); // the editor takes no other input meanwhile
    QVERIFY(!jobWindow());
    QCOMPARE(app().document()->onlineFlag(), 0);
    QVERIFY(!app().document()->target());
    QVERIFY(prompts().prompts().isEmpty()); // a cancelled scan has nothing to tell
    QVERIFY(frame->action(CMainFrame::DriveOnline)->isEnabled());
    QVERIFY(frame->action(CMainFrame::FileOpen)->isEnabled());

    // A scan after it finds the drive: the ended job left the port to it.
    CCancelClicker never([](const QString&) { return false; });
    frame->runCommand(CMainFrame::DriveOnline);
    QCOMPARE(app().document()->onlineFlag(), 1);
    QVERIFY(never.seen().contains(QStringLiteral("Node 9 of 10")));
}

void CBusJobTest::uploadIsCancelledWithoutChangingTheProgram_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("to the end") << false;
}

void CBusJobTest::uploadIsCancelledWithoutChangingTheProgram()
{
    QFETCH(bool, cancel);
    // A slow drive that runs another program than the file's.
    CSimProcess sim;
    QVERIFY(startOffline(sim,
                         {QStringLiteral("--delay-ms"), QStringLiteral("60"),
                          QStringLiteral("--program"),
                          QStringLiteral(QUILLON_BIN_DIR "/samples/brake-release.ap")},
                         1));
    QVERIFY(app().openFile(fixture().copySample(QStringLiteral("pi-speed-trim.ap"))));
    CQuillonDoc* document = app().document();
    const std::map<int, quint16> before = driveValues(document->target());
    QVERIFY(!document->IsModified());

    // A timer of the user-interface thread counts its ticks while the job window is up.
    int ticksDuringJob = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksDuringJob += jobWindow() ? 1 : 0; });
    ticker.start(10);
    CCancelClicker clicker([cancel](const QString& where) {
        return cancel && where.startsWith(QLatin1String("Group 2 of "));
    });
    app().mainFrame()->runCommand(CMainFrame::DriveUpload);
    ticker.stop();

    QVERIFY(clicker.seen().contains(QStringLiteral("Node 1 of 1")));
    QVERIFY2(ticksDuringJob >= 5, qPrintable(QString::number(ticksDuringJob)));
    QVERIFY(prompts().shownErrorLists().isEmpty());
    if (cancel) {
        QVERIFY(clicker.clickedAt().startsWith(QLatin1String("Group 2 of ")));
        QVERIFY(driveValues(document->target()) == before);
        QVERIFY(!document->IsModified());
        return;
    }
    QVERIFY(clicker.clickedAt().isEmpty());
    QVERIFY(document->IsModified());
    // The block types are the drive's program now.
    QVERIFY(parameter(document->target(), 8404)->GetValue() != before.at(8404));
}

void CBusJobTest::downloadStopsBetweenGroups()
{
    CSimProcess sim;
    QVERIFY(startOffline(sim, {QStringLiteral("--delay-ms"), QStringLiteral("40")}, 1));
    QVERIFY(app().openFile(fixture().copySample()));
    CQuillonDoc* document = app().document();
    // A constant of a late group that the drive does not hold yet.
    QVERIFY(document->program().access().setValueText(parameter(document->target(), 8510),
                                                      QStringLiteral("999"), false));
    prompts().clear();
    CCancelClicker clicker([](const QString& where) { return where.startsWith("Group 2 of "); });
    app().mainFrame()->runCommand(CMainFrame::DriveDownloadAll);
    QVERIFY(clicker.clickedAt().startsWith(QLatin1String("Group 2 of ")));

    // The message names the groups sent (the first two) and those left as they were.
    const QString told = text(ResourceId::DownloadCancelled);
    QString message;
    for (const QString& shown : prompts().texts(Kind::Information))
        if (shown.startsWith(told.section(QLatin1Char('%'), 0, 0)))
            message = shown;
    QVERIFY2(!message.isEmpty(), qPrintable(prompts().texts(Kind::Information).join('|')));
    const QString sent = message.section(told.section(QLatin1Char('%'), 0, 0), 1)
                             .section(QLatin1Char(';'), 0, 0);
    QCOMPARE(sent.count(QLatin1Char(',')), 1);
    QVERIFY(message.contains(QLatin1String("85")));
    QVERIFY(!sent.contains(QLatin1String("85")));

    // The drive did not get the later group.
    CPortParameters link;
    link.transport = CPortParameters::Tcp;
    link.host = QStringLiteral("127.0.0.1");
    link.tcpPort = sim.port();
    link.device = sim.device();
    CModbusPort port(link);
    QString error;
    QVERIFY2(port.open(&error), qPrintable(error));
    quint16 word = 0;
    CBusError busError;
    QVERIFY(port.readRegisters(1, 8510, 1, &word, &busError));
    QVERIFY(word != 999);
}

void CBusJobTest::cancelledUploadBeforeOfflineStaysOnline()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(sim.startTcp({QStringLiteral("--delay-ms"), QStringLiteral("30")}, &error),
             qPrintable(error));
    CAppFixture::Settings settings;
    settings.device = sim.device();
    settings.startOnline = 1;
    QVERIFY(start(settings));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 1);
    prompts().clear();
    prompts().answer(CUserPrompts::Answer::Yes); // upload everything first
    const auto* online = dynamic_cast<const COnlineTarget*>(document->target());
    QVERIFY(online && online->IsMonitoring());
    bool busyDuringJob = true;
    CCancelClicker clicker([](const QString& where) { return where.startsWith("Group 2 of "); },
                           [&] {
                               busyDuringJob = app().polling().isRunning() || online->IsMonitoring();
                           });
    app().mainFrame()->runCommand(CMainFrame::DriveOffline);
    QVERIFY(!busyDuringJob); // the job has the port to itself
    QVERIFY(online->IsMonitoring());

    QVERIFY(clicker.clickedAt().startsWith(QLatin1String("Group 2 of ")));
    QCOMPARE(document->onlineFlag(), 1);
    QCOMPARE(document->allParametersUploaded(), 0);
    QVERIFY(app().polling().isRunning()); // paused for the job only
    QVERIFY(prompts().shownErrorLists().isEmpty());
    QVERIFY(app().mainFrame()->action(CMainFrame::DriveOffline)->isEnabled());
}
