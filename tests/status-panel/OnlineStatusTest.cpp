/*
 * Starts the simulator as a separate program on TCP, writes an editor configuration that names it
 * as the device, and starts the editor online. The status label must then show the drive's state,
 * and lose it again after the offline command. Each test slot gets its own prompts and fixture
 * from init, and cleanup shuts the editor down.
 */
#include "support/SimProcess.h"
#include "tests/app/AppFixture.h"

#include "app/MainFrame.h"
#include "app/QuillonApp.h"
#include "app/QuillonDoc.h"
#include "app/StatusPanel.h"
#include "panels/ScriptedPrompts.h"
#include "zdrbo32/ErrorStorage.h"

#include <QLabel>
#include <QRegularExpression>
#include "tests/qtest/QtTestMain.h"

#include <QTest>

#include <memory>

// The running editor against quillon-sim: the status line follows the drive while online and
// falls back when the editor goes offline; the polling runs only while online.
class COnlineStatusTest : public QObject
{
    Q_OBJECT

private:
    CQuillonApp& app() { return *CQuillonApp::instance(); }
    QString statusText() { return app().mainFrame()->statusPanel()->textLabel()->text(); }

    std::unique_ptr<CScriptedPrompts> m_prompts;
    std::unique_ptr<CAppFixture> m_fixture;

private slots:
    void init()
    {
        CErrorStorage::ClearErrorArray();
        m_prompts = std::make_unique<CScriptedPrompts>();
        m_fixture = std::make_unique<CAppFixture>(*m_prompts);
    }
    void cleanup()
    {
        // The editor shuts down first, while the prompts and the fixture it was started with still
        // exist.
        app().shutDown();
        m_prompts.reset();
        m_fixture.reset();
        CErrorStorage::ClearErrorArray();
    }

    void statusLineFollowsTheDriveWhileOnline()
    {
        CSimProcess sim;
        QString error;
        QVERIFY2(
            sim.startTcp({"--program", QStringLiteral(QUILLON_BIN_DIR "/samples/pi-speed-trim.ap")},
                         &error),
            qPrintable(error));
        // The configuration has to be written before startUp, which is to find the device and the
        // online setting in it.
        CAppFixture::Settings settings;
        settings.device = sim.device();
        settings.startOnline = 1;
        m_fixture->writeConfiguration(settings);
        QVERIFY(app().startUp(m_fixture->options()));
        QCOMPARE(app().document()->onlineFlag(), 1);
        QVERIFY(app().polling().isRunning());
        QCOMPARE(app().polling().registry().category(0).parameters.size(), size_t(2));

        // The drive's notification and the polled 84.01 both reach the line.
        const QRegularExpression line(QStringLiteral(
            "^Drive Status: (Running|Stopped) (Forward|Reverse)( Warning)?( Fault)?"
            "   AP Status:( Faulted)?( Running)?( Editing)?( Stopped)? (Protected|Unprotected)"));
        // The text arrives while events are handled, so the check is repeated for up to 20
        // seconds. "Drive Status: Stopped Forward   AP Status: Running Unprotected" would match.
        QTRY_VERIFY2_WITH_TIMEOUT(line.match(statusText()).hasMatch(), qPrintable(statusText()),
                                  20000);
        QVERIFY(app().mainFrame()->statusPanel()->textLabel()->isEnabled());

        // Offline: the polling stops and the line is reset.
        m_prompts->answer(CUserPrompts::Answer::No);
        app().mainFrame()->runCommand(CMainFrame::DriveOffline);
        QCOMPARE(app().document()->onlineFlag(), 0);
        QVERIFY(!app().polling().isRunning());
        // Delivers events still queued after the command, so that the label has its final text
        // before the comparison.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(statusText(), QStringLiteral("Status:"));
        QVERIFY(!app().mainFrame()->statusPanel()->textLabel()->isEnabled());
    }
};

// Initialised before main runs, so the class is registered by the time the tests start.
const bool s_registered = QtTestMain::add<COnlineStatusTest>();

#include "OnlineStatusTest.moc"
