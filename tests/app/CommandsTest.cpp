/*
 * Checks how the main frame's commands follow the state of the document, and what the frame does
 * when the link is lost, the window is closed or help is called. A table of rules is compared with
 * the actions for three states: no target, an offline program, online. The other tests run a
 * command or post an event, then read the document's online flag, the polling and the scripted
 * prompts, which answer for the user and record what was shown. Answers have to be queued before
 * the command that asks, because its questions come up before the command returns.
 */
#include "AppTests.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "app/StatusPanel.h"
#include "drivelink/Polling.h"
#include "resources/ResourceIds.h"
#include "support/SimProcess.h"
#include "texts/Texts.h"
#include "drivelink/Connection.h"

#include "zdrcom32/CommunicationFacade.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;

namespace {

// The commands and when each is enabled: without a target, with an offline program, online.
struct CommandRule
{
    // The frame's command number, by which action() finds the action to check.
    int id;
    // Expected after a start without a drive and without a file.
    bool noTarget;
    // Expected with a sample file open and no drive online.
    bool offline;
    bool online;
};

// File Open and Drive Online are off while online, so the drive has to be left first. The two
// downloads need an offline program and are off online as well, while upload and delete need only
// a target, in either state. A command without a row here is not checked.
const CommandRule kRules[] = {
    {CMainFrame::FileOpen, true, true, false},
    {CMainFrame::FileSave, false, true, true},
    {CMainFrame::FileSaveAs, false, true, true},
    {CMainFrame::FilePrint, true, true, true},
    {CMainFrame::FileExit, true, true, true},
    {CMainFrame::EditCopyBitmap, true, true, true},
    {CMainFrame::DriveUpload, false, true, true},
    {CMainFrame::DriveDownloadAll, false, true, false},
    {CMainFrame::DriveDownloadApplication, false, true, false},
    {CMainFrame::DriveOnline, true, true, false},
    {CMainFrame::DriveOffline, false, false, true},
    {CMainFrame::DriveStart, false, false, true},
    {CMainFrame::DriveStop, false, false, true},
    {CMainFrame::DriveEdit, false, false, true},
    {CMainFrame::DriveSingleCycle, false, false, true},
    {CMainFrame::DriveSingleStep, false, false, true},
    {CMainFrame::DriveSetBreakpoint, false, false, true},
    {CMainFrame::DriveProtect, false, false, true},
    {CMainFrame::DriveUnprotect, false, false, true},
    {CMainFrame::DriveDeleteProgram, false, true, true},
    {CMainFrame::HelpAbout, true, true, true},
    {CMainFrame::HelpContents, true, true, true},
};

} // namespace

// enabling() compares these state strings literally; one that is neither "online" nor "offline"
// would be checked against the noTarget column.
void CCommandsTest::enabling_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("no target") << "no target";
    QTest::newRow("offline program") << "offline";
    QTest::newRow("online") << "online";
}

void CCommandsTest::enabling()
{
    QFETCH(QString, state);
    CAppFixture::Settings settings;
    settings.startOnline = state == QLatin1String("online") ? 1 : 0;
    QVERIFY(start(settings));
    // Opening a file is what gives the document its target; without this step the row would repeat
    // "no target".
    if (state == QLatin1String("offline"))
        QVERIFY(app().openFile(fixture().copySample()));
    CMainFrame* frame = app().mainFrame();
    // Cycle mode 0 and step mode 1, set in every state: the check mark further down must depend on
    // being online, not on the mode alone.
    frame->setSteppingModes(0, 1);
    frame->updateCommands();
    for (const CommandRule& rule : kRules) {
        QAction* action = frame->action(rule.id);
        QVERIFY2(action, qPrintable(QString::number(rule.id)));
        // Picks the column for the row. DriveUpload, for example, gives false for "no target" and
        // true for "offline" and "online".
        const bool expected = state == QLatin1String("online")    ? rule.online
                              : state == QLatin1String("offline") ? rule.offline
                                                                  : rule.noTarget;
        QVERIFY2(action->isEnabled() == expected,
                 qPrintable(QStringLiteral("%1 %2").arg(rule.id).arg(action->text())));
    }
    // The step mode shows its check mark only online; the cycle mode is off.
    QCOMPARE(frame->action(CMainFrame::DriveSingleStep)->isChecked(),
             state == QLatin1String("online"));
    QVERIFY(!frame->action(CMainFrame::DriveSingleCycle)->isChecked());
    // New and Print Setup are the framework's: no menu item offers them.
    QVERIFY(!frame->action(CMainFrame::FileNew));
    QVERIFY(!frame->action(CMainFrame::FilePrintSetup));

    if (state == QLatin1String("online")) {
        // No leaves the drive without uploading first.
        prompts().answer(Answer::No);
        frame->runCommand(CMainFrame::DriveOffline);
        QCOMPARE(frame->cycleMode() + frame->stepMode(), 0); // offline clears the stepping
    }
}

void CCommandsTest::windowLimitsAndStatusPanel()
{
    QVERIFY(start({}));
    CMainFrame* frame = app().mainFrame();
    frame->show();
    // Only the upper bounds are checked: the frame may come out smaller than asked, but never past
    // its two limits.
    frame->resize(2000, 1500);
    QVERIFY(frame->width() <= CMainFrame::MaximumWidth);
    QVERIFY(frame->height() <= CMainFrame::MaximumHeight);

    QLabel* status = frame->statusPanel()->textLabel();
    QCOMPARE(status->text(), QStringLiteral("Status:"));
    QVERIFY(!status->isEnabled());
    // Enabling must not touch the text, so the same "Status:" is expected before and after.
    frame->enableStatus(true);
    QVERIFY(status->isEnabled());
    QCOMPARE(status->text(), QStringLiteral("Status:"));
}

void CCommandsTest::connectionLostEventIsHandled()
{
    // QEvent::User + 6 from any thread: offline without questions, then the message; closing
    // the window while online stops the monitoring and polling before the save question.
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    QVERIFY(start(settings));
    CQuillonDoc* document = app().document();
    QCOMPARE(document->onlineFlag(), 1);
    prompts().clear();
    // postEvent() takes ownership of the event, which therefore comes from new. It returns before
    // the event is handled, so the next check has to wait with QTRY_COMPARE.
    QCoreApplication::postEvent(app().mainFrame(),
                                new QEvent(QEvent::Type(CMainFrame::ConnectionLostEvent)));
    QTRY_COMPARE(document->onlineFlag(), 0);
    // The whole list is compared, so a loss told twice would fail as well.
    QCOMPARE(prompts().texts(Kind::Message), QStringList{text(ResourceId::ConnectionLost)});
    QVERIFY(prompts().texts(Kind::QuestionWithCancel).isEmpty());
    QVERIFY(!app().mainFrame()->statusPanel()->textLabel()->isEnabled());

    // Once offline, a loss that the monitoring still reports is no news.
    QVERIFY(app().mainFrame()->connection().switchOnline(*document, true, true));
    QCOMPARE(document->onlineFlag(), 1);
    prompts().clear();
    prompts().answer(Answer::No);
    app().mainFrame()->runCommand(CMainFrame::DriveOffline);
    QCOMPARE(document->onlineFlag(), 0);
    QCoreApplication::postEvent(app().mainFrame(),
                                new QEvent(QEvent::Type(CMainFrame::ConnectionLostEvent)));
    // Delivers the second loss now. While it was still queued, the checks that nothing was told
    // would pass without proving anything.
    QCoreApplication::sendPostedEvents(app().mainFrame());
    QVERIFY(prompts().texts(Kind::Message).isEmpty());
    QVERIFY(prompts().shownErrorLists().isEmpty());
}

// A download leaves the drive in Edit mode: a drive found in it when the editor goes online may
// hold a download that was cut off, and the user is told what to do; in Stop, nothing is said.
void CCommandsTest::onlineToADriveInEditModeSaysADownloadMayNotHaveFinished()
{
    CSimProcess sim;
    QString error;
    QVERIFY2(startWithDrive(sim, 0, &error), qPrintable(error));
    CQuillonDoc* document = app().document();
    const QString notice = CTexts::text("download.maybeUnfinished");
    // Mode 2 must bring the notice and mode 0 must not. Both run in one session, so the second
    // pass also shows that the notice does not stick.
    for (const char* mode : {"2", "0"}) {
        QString answer;
        // Sets the mode at the drive before the editor connects, with "set 83.01 2" in the first
        // pass.
        QVERIFY(sim.panel(QStringLiteral("set 83.01 ") + mode, &answer));
        prompts().clear();
        app().mainFrame()->runCommand(CMainFrame::DriveOnline);
        QCOMPARE(document->onlineFlag(), 1);
        QCOMPARE(prompts().texts(Kind::Information),
                 *mode == '2' ? QStringList{notice} : QStringList{});
        // Leaves the drive again so that the next pass can go online anew.
        prompts().answer(Answer::No);
        app().mainFrame()->runCommand(CMainFrame::DriveOffline);
        QCOMPARE(document->onlineFlag(), 0);
    }
}

void CCommandsTest::closeWhileOnlineStopsPollingBeforeTheQuestion()
{
    CAppFixture::Settings settings;
    settings.startOnline = 1;
    QVERIFY(start(settings));
    CQuillonDoc* document = app().document();
    QVERIFY(app().polling().isRunning());
    // The modified mark is what makes close() ask its save question.
    document->SetModifiedFlag(true);
    // Whether the polling still ran when the save question came.
    bool pollingAtQuestion = true;
    CPolling& polling = app().polling();
    // Looks at the polling while close() is still waiting for the answer; after close() it would
    // already be running again. If the question never came, pollingAtQuestion would stay true and
    // the test would fail.
    prompts().setBeforeAnswer([&](const CScriptedPrompts::Prompt& question) {
        if (question.kind == Kind::QuestionWithCancel)
            pollingAtQuestion = polling.isRunning();
    });
    prompts().answer(Answer::Cancel);
    app().mainFrame()->show();
    QVERIFY(!app().mainFrame()->close()); // cancelled: the window stays
    // The hook holds references to local variables, so it is removed before they go out of scope.
    prompts().setBeforeAnswer({});
    QCOMPARE(prompts().texts(Kind::QuestionWithCancel).size(), 1);
    QVERIFY(!pollingAtQuestion);

    // The online view goes on: the polling reads the drive again.
    QVERIFY(app().polling().isRunning());
    const std::shared_ptr<CModbusPort> port = CCommunicationFacade::GetPort();
    QVERIFY(port);
    // A running flag alone does not show that anything is read, so the test waits until the port
    // has counted a further request.
    const quint64 requests = port->requestCount();
    QTRY_VERIFY(port->requestCount() > requests);
}

void CCommandsTest::helpContents()
{
    QVERIFY(start({}));
    app().mainFrame()->runCommand(CMainFrame::HelpContents);
    QCOMPARE(prompts().helpTopics(), QStringList{QString()});
    // Compares the bare file name, so the folder of the help file does not matter.
    QCOMPARE(QFileInfo(app().mainFrame()->helpFile()).fileName(),
             QStringLiteral("TaldorQuillonHelpEnglish"));
}
