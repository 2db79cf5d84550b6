/*
 * Tests the status panel by itself, with no drive connected. The line is put together from three
 * sources: drive flags pushed in through statusSink, the values of parameters 8401 and 8402 in an
 * offline target, and callbacks that report the online and stepping state from m_state. The sink
 * posts its update to the panel, so a test has to deliver events before it looks at the label.
 * Registered parameters belong to m_target, so a panel that outlives the target must forget them
 * first.
 */
#include "app/StatusPanel.h"

#include "drivelink/LinkContext.h"
#include "drivelink/OfflineTarget.h"
#include "drivelink/Polling.h"
#include "drivelink/ProgramDocument.h"
#include "resources/ResourceLibrary.h"
#include "zdrbo32/DriveMonitor.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include "tests/qtest/QtTestMain.h"
#include <QLabel>

#include <QTest>

#include <memory>
#include <thread>

namespace {

// Loads a language's bundle on first use and keeps it until the process ends, so the reference
// stays valid for every panel. Index 0 is English and 1 German; the array has room for no other. A
// failed load gives a warning, and later calls return the same library without trying again.
const CResourceLibrary& bundle(int languageIndex)
{
    static std::unique_ptr<CResourceLibrary> libraries[2];
    auto& library = libraries[languageIndex];
    if (!library) {
        library = std::make_unique<CResourceLibrary>();
        QString error;
        if (!library->load(QStringLiteral(QUILLON_BIN_DIR "/") +
                               CResourceLibrary::bundleFileName(languageIndex),
                           &error))
            qWarning().noquote() << error;
    }
    return *library;
}

// A false flag shows in the text as well: not running reads "Stopped" and not forward reads
// "Reverse".
CDriveStatus driveStatus(bool running, bool forward, bool warning, bool fault)
{
    CDriveStatus status;
    status.running = running;
    status.forward = forward;
    status.warning = warning;
    status.fault = fault;
    return status;
}

} // namespace

class CStatusPanelTest : public QObject
{
    Q_OBJECT

private:
    struct State
    {
        bool online = true;
        bool cycle = false;
        bool step = false;
    };

    std::unique_ptr<CTarget> m_target;
    State m_state;
    CLinkContext m_link; // the lookups' messages in English, nothing shown
    // Built from m_link, so it has to stay declared after it.
    CProgramDocument m_document{m_link};

    std::unique_ptr<CStatusPanel> makePanel(int language)
    {
        auto panel = std::make_unique<CStatusPanel>(bundle(language));
        QString error;
        if (!panel->build(&error))
            qWarning().noquote() << error;
        // The callbacks read m_state when they are called, so a test can change it after the panel
        // is made and the next rebuild sees the new value. They capture this, so the panel must
        // not outlive the test object.
        panel->setSources({[this] { return m_state.online; }, [this] { return m_state.cycle; },
                           [this] { return m_state.step; }});
        return panel;
    }
    // Searches the whole group tree for the register number written as text, such as "8401" for
    // parameter 84.01.
    CParameter* parameter(int reg)
    {
        return CParameterGroup::FindChildByRegister(m_target->GetRootGroup(), QString::number(reg));
    }

private slots:
    void init()
    {
        QString error;
        // Qt Test calls init before each data row too, so a row starts with a newly loaded target
        // and sees no values set by the row before.
        m_target = openOfflineTarget(QStringLiteral(QUILLON_BIN_DIR "/samples/fan-control.ap"),
                                     QStringLiteral(QUILLON_BIN_DIR), &error);
        QVERIFY2(m_target, qPrintable(error));
        // Checked once here, so that the tests can use both parameters without a null check.
        QVERIFY(parameter(8401) && parameter(8402));
        m_state = State();
        CErrorStorage::ClearErrorArray();
    }
    void cleanup()
    {
        // The test function has returned by now, so its local panel and polling are gone before
        // the target they refer to.
        m_target.reset();
        CErrorStorage::ClearErrorArray();
    }

    void statusText_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("notified");
        QTest::addColumn<int>("driveFlags"); // 1 running, 2 forward, 4 warning, 8 fault
        QTest::addColumn<bool>("registered");
        // A bit mask, as the rows show: 1 running, 2 editing, 8 faulted, 0x10 protected. So 0x19 =
        // 0x10 + 8 + 1 reads "Faulted Running Protected", and 0 reads "Stopped Unprotected".
        QTest::addColumn<int>("apStatus");
        // The register number of the faulted parameter, shown as it is; 0 leaves the hint out.
        QTest::addColumn<int>("faulted");
        QTest::addColumn<int>("stepping"); // 1 cycle active, 2 step active
        // The spacing is part of the check: one space between words, three before the AP part and
        // four before each hint.
        QTest::addColumn<QString>("text");

        // Everything else is set in this row, to show that being offline hides it all.
        QTest::newRow("offline shows the label only")
            << 0 << false << true << 3 << true << 1 << 7 << 2 << "Drive Status:";
        QTest::newRow("online before any notification or binding")
            << 0 << true << false << 0 << false << 0 << 0 << 0 << "Drive Status:";
        QTest::newRow("running forward, AP running, single step")
            << 0 << true << true << 3 << true << 1 << 0 << 2
            << "Drive Status: Running Forward   AP Status: Running Unprotected"
               "    Space: Single step";
        QTest::newRow("0x19: faulted, running and protected")
            << 0 << true << true << 3 << true << 0x19 << 0 << 0
            << "Drive Status: Running Forward   AP Status: Faulted Running Protected";
        QTest::newRow("0: stopped and unprotected")
            << 0 << true << true << 0 << true << 0 << 0 << 0
            << "Drive Status: Stopped Reverse   AP Status: Stopped Unprotected";
        // Drive flags 12 = 4 + 8 give warning and fault without running or forward. Stepping 3 = 1
        // + 2 gives both hints, the cycle before the step.
        QTest::newRow("warning, fault, editing, a faulted parameter and both hints")
            << 0 << true << true << 12 << true << 2 << 8305 << 3
            << "Drive Status: Stopped Reverse Warning Fault   AP Status: Editing Unprotected"
               "    Faulted Parameter:8305    Space: Single cycle    Space: Single step";
        // The target holds an AP status and a faulted parameter here, but neither may show,
        // because the panel was never given the parameters.
        QTest::newRow("notification without the AP parameters")
            << 0 << true << true << 1 << false << 0x1f << 9 << 0 << "Drive Status: Running Reverse";
        // The expected words are taken from the German bundle by number, so the row checks which
        // strings are used and in what order, and a changed translation does not break it.
        QTest::newRow("German") << 1 << true << true << 3 << true << 0x11 << 1901 << 0
                                << QString::fromUtf8("Antriebsstatus: ") + bundle(1).string(21479) +
                                       " " + bundle(1).string(21481) + "   " +
                                       bundle(1).string(21545) + " " + bundle(1).string(21540) +
                                       " " + bundle(1).string(21543) + "    " +
                                       bundle(1).string(21546) + "1901";
    }

    void statusText()
    {
        QFETCH(int, language);
        QFETCH(bool, online);
        QFETCH(bool, notified);
        QFETCH(int, driveFlags);
        QFETCH(bool, registered);
        QFETCH(int, apStatus);
        QFETCH(int, faulted);
        QFETCH(int, stepping);
        QFETCH(QString, text);

        auto panel = makePanel(language);
        m_state = {online, (stepping & 1) != 0, (stepping & 2) != 0};
        QVERIFY(parameter(8401)->SetValue(apStatus, false));
        QVERIFY(parameter(8402)->SetValue(faulted, false));
        CPolling polling;
        polling.createPollingRoot(m_target.get());
        if (registered)
            QVERIFY(panel->registerStatusParameters(m_document.access(), m_target.get(), polling));
        // Without a notification nothing would start a rebuild, so the other branch asks for one
        // directly.
        if (notified)
            panel->statusSink()(
                driveStatus(driveFlags & 1, driveFlags & 2, driveFlags & 4, driveFlags & 8));
        else
            panel->refreshText();
        // Limited to events for this panel; the sink's update is one of them.
        QCoreApplication::sendPostedEvents(panel.get());
        QCOMPARE(panel->textLabel()->text(), text);
        QCOMPARE(panel->statusText(), text);
    }

    void notificationFromAnotherThreadRebuildsTheText()
    {
        auto panel = makePanel(0);
        StatusSink sink = panel->statusSink();
        // The sink is captured by value, so the thread works on a copy of its own. Joining before
        // the check means the call is over, and what remains is the posted update, which
        // QTRY_COMPARE delivers by running the event loop in the test's thread.
        std::thread library([sink] { sink(driveStatus(true, false, true, false)); });
        library.join();
        QTRY_COMPARE(panel->textLabel()->text(),
                     QStringLiteral("Drive Status: Running Reverse Warning"));

        // A notification after the panel has gone stores and posts nothing that could crash.
        panel.reset();
        // This copy of the sink is called after the panel's end, so the sink has to notice that
        // the panel is gone. No label is left to compare; the test passes by getting through.
        std::thread late([sink] { sink(driveStatus(false, false, false, false)); });
        late.join();
        QCoreApplication::sendPostedEvents();
    }

    void polledStatusParametersRebuildTheText()
    {
        auto panel = makePanel(0);
        CPolling polling;
        polling.createPollingRoot(m_target.get());
        QVERIFY(panel->registerStatusParameters(m_document.access(), m_target.get(), polling));
        const CPollingRegistry::Category category = polling.registry().category(0);
        QCOMPARE(int(category.parameters.size()), 2);
        QCOMPARE(category.parameters[0]->GetRegister(), 8401);
        QCOMPARE(category.parameters[1]->GetRegister(), 8402);
        QCOMPARE(category.receiver.data(), panel.get());

        QVERIFY(parameter(8401)->SetValue(2, false));
        // Sent by hand in place of the polling, which is not started here. postEvent takes
        // ownership of the event, so it must be on the heap and is not deleted here.
        QCoreApplication::postEvent(panel.get(), new QEvent(CPolling::RefreshEvent));
        // No notification has come, so the drive part is empty, but the three spaces before the AP
        // part remain.
        QTRY_COMPARE(panel->textLabel()->text(),
                     QStringLiteral("Drive Status:   AP Status: Editing Unprotected"));

        // The target goes: the panel keeps no reference into it.
        panel->forgetStatusParameters();
        // Only after the panel has forgotten the parameters: the other way round, the refresh
        // below would read values of a destroyed target.
        m_target.reset();
        panel->refreshText();
        QCOMPARE(panel->textLabel()->text(), QStringLiteral("Drive Status:"));
    }

    void missingStatusParametersAddAnErrorAndLeaveTheirPartsOut()
    {
        auto panel = makePanel(0);
        CPolling polling;
        polling.createPollingRoot(m_target.get());
        // With no target the call returns false, adds an error and leaves the polling category
        // empty, yet the panel goes on showing the drive's part.
        QVERIFY(!panel->registerStatusParameters(m_document.access(), nullptr, polling));
        QVERIFY(CErrorStorage::IsError());
        QVERIFY(polling.registry().category(0).parameters.empty());
        panel->statusSink()(driveStatus(false, true, false, false));
        QCoreApplication::sendPostedEvents(panel.get());
        QCOMPARE(panel->textLabel()->text(), QStringLiteral("Drive Status: Stopped Forward"));
    }

    void enableStatusResetsTheText()
    {
        auto panel = makePanel(0);
        QLabel* label = panel->textLabel();
        QVERIFY(label);
        // Two texts look alike: "Status:" is the resting text of a disabled line, while "Drive
        // Status:" is what a rebuild gives when it has nothing to add.
        QCOMPARE(label->text(), QStringLiteral("Status:"));
        QVERIFY(!label->isEnabled());
        panel->enableStatus(true);
        panel->statusSink()(driveStatus(true, true, false, false));
        QCoreApplication::sendPostedEvents(panel.get());
        QCOMPARE(label->text(), QStringLiteral("Drive Status: Running Forward"));
        QVERIFY(label->isEnabled());

        panel->enableStatus(false);
        QCOMPARE(label->text(), QStringLiteral("Status:"));
        QVERIFY(!label->isEnabled());
        m_state.online = false;
        // A rebuild writes the label even while it is disabled, so a refresh after
        // enableStatus(false) replaces the resting text.
        panel->refreshText();
        QCOMPARE(label->text(), QStringLiteral("Drive Status:"));
    }
};

// Runs add before main, as the runner's list is filled by the test files themselves. The moc file
// is included below because the Q_OBJECT class is defined in a source file.
const bool s_registered = QtTestMain::add<CStatusPanelTest>();

#include "StatusPanelTest.moc"
