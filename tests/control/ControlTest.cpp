/*
 * Runs the frame's drive commands and checks them by the registers read over the bus, the frame's
 * step and cycle state, and the looks of the block controls. The online tests begin with
 * startOnline(), which connects the application to a simulator process; the offline ones open a
 * copy of the sample instead. Commands go through run() and the Space key through releaseSpace().
 * localValue() and driveValue() use the same CParameter object, so a bus read replaces the
 * editor's value: a check of the local value must come before a drive read of the same register.
 */
#include "ControlTests.h"
#include "DialogDriver.h"

#include "support/SimProcess.h"

#include "app/MainFrame.h"
#include "app/QuillonDoc.h"
#include "app/StatusPanel.h"
#include "diagram/BlockCtrl.h"
#include "diagram/QuillonView.h"
#include "drivelink/ParameterAccess.h"
#include "panels/ChoiceDialog.h"
#include "resources/ResourceIds.h"

#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QTest>

namespace {

using Kind = CScriptedPrompts::Kind;
using Answer = CUserPrompts::Answer;
using Look = CBlockCtrl::Look;
// A mask for register 8401, not a bit position: 16 is bit 4.
constexpr int kProtectedBit = 16;

CMainFrame* frame()
{
    return CQuillonApp::instance()->mainFrame();
}

// Finds a parameter by its register number written in decimal, 8301 as "8301". The result is null
// when the document has no target, so callers check it before use.
CParameter* parameterOf(int registerNumber)
{
    CTarget* target = CQuillonApp::instance()->document()->target();
    return target ? CParameterGroup::FindChildByRegister(target->GetRootGroup(),
                                                         QString::number(registerNumber))
                  : nullptr;
}

// The local value: what the editor holds.
int localValue(int registerNumber)
{
    const CParameter* parameter = parameterOf(registerNumber);
    return parameter ? parameter->GetValue() : -1;
}

// What the drive holds now, read over the bus.
int driveValue(int registerNumber)
{
    // GetValue() is consulted only after a successful read; otherwise the editor's old value would
    // pass for the drive's. A missing parameter or a failed read gives -1, which matches none of
    // the register values compared here.
    CParameter* parameter = parameterOf(registerNumber);
    int value = -1;
    if (!parameter ||
        !CQuillonApp::instance()->document()->program().access().readParameter(parameter, 1))
        return -1;
    value = parameter->GetValue();
    return value;
}

// Blocks are counted from 1, as in the drive's registers.
Look lookOf(int block)
{
    return frame()->view()->blockControl(block)->look();
}

// Sends a complete key stroke to the view itself, so the tests do not depend on which widget has
// the focus.
void releaseSpace()
{
    QTest::keyPress(frame()->view(), Qt::Key_Space);
    QTest::keyRelease(frame()->view(), Qt::Key_Space);
}

// Calls the frame instead of triggering the QAction: a disabled action ignores trigger(), and the
// offline test has to run commands that are greyed.
void run(int commandId)
{
    frame()->runCommand(commandId);
}

// Counts the rebuild requests that reach the status panel from the commands: the drive's own
// status notifications and the polling, which cause the same request, are stopped first.
class CStatusRequests : public QObject
{
public:
    // Create it after the set-up commands and just before the ones to be counted. The order inside
    // matters: first the sources are stopped, then the queue is emptied, and the filter comes
    // last, so that requests left over from the set-up are not counted.
    CStatusRequests()
    {
        if (CTarget* target = CQuillonApp::instance()->document()->target())
            target->StopMonitoring();
        CQuillonApp::instance()->polling().stopPolling();
        // A polled refresh still queued turns into one more request: both are let through.
        QCoreApplication::sendPostedEvents(frame()->statusPanel());
        QCoreApplication::sendPostedEvents(frame()->statusPanel());
        frame()->statusPanel()->installEventFilter(this);
    }
    // Requests wait in the event queue, so they are delivered here before the total is read;
    // without that a request just posted would be missed.
    int count()
    {
        QCoreApplication::sendPostedEvents(frame()->statusPanel());
        return m_count;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only counts: the base class returns false, so the panel still receives the event.
        if (event->type() == QEvent::Type(CMainFrame::StatusEvent))
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

QString sample(const QString& name)
{
    return QStringLiteral(QUILLON_BIN_DIR "/samples/") + name;
}

} // namespace

// Returns false when the simulator does not start, the fixture fails or the document is not
// online, so callers wrap it in QVERIFY. The simulator belongs to the test and has to live as long
// as the connection is used.
bool CControlTest::startOnline(CSimProcess& sim)
{
    QString error;
    if (!sim.startTcp({"--program", sample("pi-speed-trim.ap")}, &error)) {
        qWarning().noquote() << error;
        return false;
    }
    CAppFixture::Settings settings;
    settings.device = sim.device();
    settings.startOnline = 1;
    if (!start(settings) || app().document()->onlineFlag() != 1)
        return false;
    // Prompts from starting and connecting are dropped, so later checks see only what the test
    // itself caused.
    prompts().clear();
    return true;
}

// Puts all error lists into one string, so that a failed comparison with an empty string prints
// the messages. Lists {a, b} and {c} become "a|b / c".
QString CControlTest::shownErrors()
{
    QStringList lists;
    for (const QStringList& list : prompts().shownErrorLists())
        lists << list.join(QLatin1Char('|'));
    return lists.join(QLatin1String(" / "));
}

// The mode column is what register 8301 must hold afterwards. Edit is the one command here that
// must cause no status request.
void CControlTest::modeCommandsWriteTheModeAndClearStepping_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("statusRequests");
    QTest::newRow("start") << int(CMainFrame::DriveStart) << 1 << 1;
    QTest::newRow("stop") << int(CMainFrame::DriveStop) << 0 << 1;
    QTest::newRow("edit") << int(CMainFrame::DriveEdit) << 2 << 0;
}

void CControlTest::modeCommandsWriteTheModeAndClearStepping()
{
    QFETCH(int, command);
    QFETCH(int, mode);
    QFETCH(int, statusRequests);
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    // Puts the frame into stepping with block 1 marked; the two checks below make sure there is
    // something for the command to clear.
    run(CMainFrame::DriveSingleStep);
    releaseSpace();
    QCOMPARE(frame()->stepRequested(), 1);
    QCOMPARE(lookOf(1), Look::Stepping);

    // Created only now, so requests caused by the stepping above do not count.
    CStatusRequests status;
    run(command);
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(driveValue(8301), mode);
    QCOMPARE(frame()->stepMode(), 0);
    QCOMPARE(frame()->stepRequested(), 0);
    QVERIFY(!frame()->stepActive());
    QVERIFY(!frame()->action(CMainFrame::DriveSingleStep)->isChecked());
    QCOMPARE(lookOf(1), Look::Normal);
    QCOMPARE(status.count(), statusRequests);
}

// pi-speed-trim uses blocks 1 … 3: each Space runs the next used block.
void CControlTest::singleStepWithSpaceMovesTheCurrentBlock()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    // Edit leaves 2 in register 8301, a value that would show any write made by switching single
    // step on.
    run(CMainFrame::DriveEdit);
    run(CMainFrame::DriveSingleStep);
    QCOMPARE(frame()->stepMode(), 1);
    QVERIFY(frame()->action(CMainFrame::DriveSingleStep)->isChecked());
    QVERIFY(frame()->stepActive());
    QCOMPARE(driveValue(8301), 2); // switching the mode on writes nothing
    // The mode alone marks no block; the first Space does.
    QCOMPARE(lookOf(1), Look::Normal);

    // The fourth step wraps from block 3 to block 1, as the program has no fourth block.
    const QVector<int> expected{1, 2, 3, 1};
    for (int step = 0; step < expected.size(); ++step) {
        releaseSpace();
        QCOMPARE(shownErrors(), QString());
        // Each Space leaves 4 in register 8301, while 8403 names the block that was run.
        QCOMPARE(driveValue(8301), 4);
        QCOMPARE(driveValue(8403), expected.at(step));
        // Checks all three blocks each time, so the mark must also have left the previous one.
        for (int block = 1; block <= 3; ++block)
            QCOMPARE(lookOf(block), block == expected.at(step) ? Look::Stepping : Look::Normal);
    }

    run(CMainFrame::DriveSingleStep); // off again: the program is stopped
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(frame()->stepMode(), 0);
    QVERIFY(!frame()->stepActive());
    QCOMPARE(driveValue(8301), 0);
    QVERIFY(!frame()->action(CMainFrame::DriveSingleStep)->isChecked());
    QCOMPARE(lookOf(1), Look::Normal);
}

void CControlTest::singleCycleSwitchesSingleStepOffWithoutWriting()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    run(CMainFrame::DriveEdit);
    run(CMainFrame::DriveSingleStep);
    releaseSpace();
    QCOMPARE(driveValue(8301), 4);
    // Edit ends the stepping and brings register 8301 from 4 back to 2. Single step is then
    // switched on again without a Space, so a stop written by the next command would show as 0.
    run(CMainFrame::DriveEdit);
    run(CMainFrame::DriveSingleStep);
    // Switching single step off by its own command writes 0 to the drive; being replaced by single
    // cycle must not.
    run(CMainFrame::DriveSingleCycle);
    QCOMPARE(frame()->stepMode(), 0);
    QCOMPARE(frame()->cycleMode(), 1);
    QCOMPARE(driveValue(8301), 2); // no stop written on the way
    QVERIFY(frame()->cycleActive());
    QVERIFY(!frame()->stepActive());
    QVERIFY(frame()->action(CMainFrame::DriveSingleCycle)->isChecked());
    QVERIFY(!frame()->action(CMainFrame::DriveSingleStep)->isChecked());

    // Space now serves the other mode: 3 is written instead of the 4 of a single step.
    releaseSpace();
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(driveValue(8301), 3);
    QCOMPARE(frame()->cycleRequested(), 1);
    QCOMPARE(frame()->stepRequested(), 0);
}

void CControlTest::spaceWithNeitherModeWritesNothing()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    run(CMainFrame::DriveEdit);
    releaseSpace();
    releaseSpace();
    QCOMPARE(driveValue(8301), 2);
    QCOMPARE(driveValue(8403), 0);
    // Both are never negative here, so a sum of 0 means that neither a step nor a cycle was
    // requested.
    QCOMPARE(frame()->stepRequested() + frame()->cycleRequested(), 0);
}

void CControlTest::breakpointChosenInTheDialogReachesTheDrive()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    int preselected = -1;
    int items = 0;
    QString caption;
    QString last;
    // Registered before the command runs, since run() does not return until the dialog has been
    // closed.
    whenChoiceDialogOpens([&](CChoiceDialog& dialog) {
        preselected = dialog.field()->currentIndex();
        items = dialog.field()->count();
        caption = dialog.windowTitle();
        last = dialog.field()->itemText(16);
        chooseItem(dialog, 2);
        clickButton(dialog, CTitledDialog::OkId);
    });
    run(CMainFrame::DriveSetBreakpoint);
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(preselected, 0);
    // Sixteen blocks and, at index 0, the entry for no breakpoint. The index therefore equals the
    // block number: choosing item 2 puts 2 into register 8306.
    QCOMPARE(items, 17);
    QCOMPARE(caption, text(ResourceId::SetBreakpoint));
    QCOMPARE(last, text(ResourceId::Block) + QStringLiteral(" 16"));
    QCOMPARE(driveValue(8306), 2);
    QCOMPARE(lookOf(2), Look::Breakpoint);
    QCOMPARE(lookOf(1), Look::Normal);

    // Opened again it shows the drive's breakpoint; the first choice clears it.
    QString noBreakpoint;
    whenChoiceDialogOpens([&](CChoiceDialog& dialog) {
        preselected = dialog.field()->currentIndex();
        noBreakpoint = dialog.field()->itemText(0);
        chooseItem(dialog, 0);
        clickButton(dialog, CTitledDialog::OkId);
    });
    run(CMainFrame::DriveSetBreakpoint);
    QCOMPARE(shownErrors(), QString());
    // This 2 comes from the breakpoint set above; the first time the dialog opened with 0.
    QCOMPARE(preselected, 2);
    QCOMPARE(noBreakpoint, text(ResourceId::NoBreakpoint));
    QCOMPARE(driveValue(8306), 0);
    QCOMPARE(lookOf(2), Look::Normal);
}

void CControlTest::protectAndUnprotectWithAPassCode()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    auto enter = [](const QString& code) {
        // The code is captured by value because the lambda runs later, when the dialog opens, and
        // the reference parameter of enter is gone by then.
        whenChoiceDialogOpens([code](CChoiceDialog& dialog) {
            typeEntry(dialog, code);
            clickButton(dialog, CTitledDialog::OkId);
        });
    };
    enter(QStringLiteral("4711"));
    run(CMainFrame::DriveProtect);
    QCOMPARE(shownErrors(), QString());
    QVERIFY(driveValue(8401) & kProtectedBit);
    QCOMPARE(localValue(8305), 0); // the code is kept nowhere in the editor

    // A wrong code: the drive refuses, the error list says so without the code.
    enter(QStringLiteral("1234"));
    run(CMainFrame::DriveUnprotect);
    QCOMPARE(prompts().shownErrorLists().size(), 1);
    QCOMPARE(prompts().shownErrorLists().first().size(), 1); // the refusal, once
    QVERIFY(prompts().shownErrorLists().first().first().startsWith(QStringLiteral("83.02")));
    // An error text that repeated the rejected code would reveal it on the screen.
    QVERIFY(!prompts().shownErrorLists().first().join(QLatin1Char('|')).contains("1234"));
    QVERIFY(driveValue(8401) & kProtectedBit);
    // Taken from the editor without a bus read, since driveValue(8305) would replace the very
    // value being checked.
    QCOMPARE(localValue(8305), 0);

    // Drops the refusal of the wrong code, so the next check covers only the right one.
    prompts().clear();
    enter(QStringLiteral("4711"));
    run(CMainFrame::DriveUnprotect);
    QCOMPARE(shownErrors(), QString());
    QVERIFY(!(driveValue(8401) & kProtectedBit));
    QCOMPARE(localValue(8305), 0);
}

// Each dialog is changed before it is cancelled. Cancelling an untouched one would prove little,
// since a value written by mistake could equal the old one.
void CControlTest::cancelledDialogsWriteNothingButRefreshTheStatus()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    CStatusRequests status;
    for (int command : {int(CMainFrame::DriveSetBreakpoint), int(CMainFrame::DriveProtect),
                        int(CMainFrame::DriveUnprotect)}) {
        whenChoiceDialogOpens([](CChoiceDialog& dialog) {
            // One lambda serves both forms: the breakpoint command offers a list, the two
            // protection commands an entry field.
            if (dialog.isEntryMode())
                typeEntry(dialog, QStringLiteral("99"));
            else
                chooseItem(dialog, 7);
            clickButton(dialog, CTitledDialog::CancelId);
        });
        run(command);
    }
    QCOMPARE(shownErrors(), QString());
    // One request for each of the three commands.
    QCOMPARE(status.count(), 3);
    QCOMPARE(driveValue(8306), 0);
    QVERIFY(!(driveValue(8401) & kProtectedBit));
}

void CControlTest::deleteProgramOnlineAsksAndClearsTheDrive()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    // Deleting is allowed only in the edit state; deleteProgramRefusedOutsideEditState covers the
    // refusal.
    run(CMainFrame::DriveEdit);
    QVERIFY(driveValue(8404) != 0);
    // The answer is supplied before the command, which asks its question while it runs.
    prompts().answer(Answer::No);
    run(CMainFrame::DriveDeleteProgram);
    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::ConfirmDeleteProgram)});
    QVERIFY(driveValue(8404) != 0);

    prompts().clear();
    prompts().answer(Answer::Yes);
    run(CMainFrame::DriveDeleteProgram);
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(driveValue(8303), 17);
    for (int block = 1; block <= 16; ++block) {
        // Each block has six registers, starting at 8404: block 1 begins at 8404, block 2 at 8410
        // and block 16 at 8494.
        const int b = 8404 + 6 * (block - 1);
        QCOMPARE(localValue(b), 0); // the diagram shows the program the drive holds now
        QCOMPARE(lookOf(block), Look::Empty);
    }
    // Read only after the loop: this bus read overwrites the local value of 8404, which the loop
    // had to see as the command left it.
    QCOMPARE(driveValue(8404), 0);
    QCOMPARE(localValue(8302), 0);
}

void CControlTest::deleteProgramRefusedOutsideEditState()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    run(CMainFrame::DriveStop);
    // A Yes is ready although no question is expected: if the command did ask, it would go on and
    // delete, and the checks below would notice.
    prompts().answer(Answer::Yes);
    run(CMainFrame::DriveDeleteProgram);
    QCOMPARE(prompts().texts(Kind::Refusal), QStringList{text(ResourceId::NotInEditState)});
    QVERIFY(prompts().texts(Kind::Question).isEmpty());
    QVERIFY(driveValue(8404) != 0);
}

void CControlTest::deleteProgramOfflineClearsTheLocalBlocks()
{
    QVERIFY(start(CAppFixture::Settings()));
    QVERIFY(app().openFile(fixture().copySample()));
    // The document must start unmodified, or the last check could not show that deleting marked
    // it.
    QVERIFY(!app().document()->IsModified());
    QVERIFY(localValue(8404) != 0);
    prompts().answer(Answer::Yes);
    run(CMainFrame::DriveDeleteProgram);
    QCOMPARE(shownErrors(), QString());
    QCOMPARE(prompts().texts(Kind::Question), QStringList{text(ResourceId::ConfirmDeleteProgram)});
    for (int block = 1; block <= 16; ++block) {
        // Goes through all six registers of each block, 8404 to 8499 in total.
        for (int field = 0; field < 6; ++field)
            QCOMPARE(localValue(8404 + 6 * (block - 1) + field), 0);
        // Each block also has one register outside its group of six, from 8601 for block 1 to 8616
        // for block 16.
        QCOMPARE(localValue(8600 + block), 0);
        QCOMPARE(lookOf(block), Look::Empty);
    }
    QVERIFY(app().document()->IsModified());
}

// The user's own command and a lost connection must leave the frame in the same state.
void CControlTest::goingOfflineEndsTheSteppingModes_data()
{
    QTest::addColumn<bool>("connectionLost");
    QTest::newRow("offline command") << false;
    QTest::newRow("connection lost") << true;
}

void CControlTest::goingOfflineEndsTheSteppingModes()
{
    QFETCH(bool, connectionLost);
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    run(CMainFrame::DriveEdit);
    run(CMainFrame::DriveSingleStep);
    releaseSpace();
    QCOMPARE(lookOf(1), Look::Stepping);
    if (connectionLost) {
        sim.kill();
        // Sent by hand, so the test need not wait for the loss to be noticed. sendEvent() returns
        // after the frame has handled the event and does not take ownership, so the event can live
        // on the stack.
        QEvent lost(QEvent::Type(CMainFrame::ConnectionLostEvent));
        QCoreApplication::sendEvent(frame(), &lost);
    } else {
        prompts().answer(Answer::No); // no upload before going offline
        run(CMainFrame::DriveOffline);
    }
    QCOMPARE(app().document()->onlineFlag(), 0);
    QCOMPARE(frame()->stepMode() + frame()->stepRequested(), 0);
    QVERIFY(!frame()->stepActive());
    QCOMPARE(lookOf(1), Look::Normal);
    releaseSpace(); // offline Space steps nothing
    QCOMPARE(frame()->stepRequested(), 0);
}

// The drive is gone before Start: its write fails, the error list says so, and the stepping
// mode the user had stays on.
void CControlTest::failedStartShowsTheErrorListAndKeepsStepping()
{
    CSimProcess sim;
    QVERIFY(startOnline(sim));
    run(CMainFrame::DriveEdit);
    run(CMainFrame::DriveSingleStep);
    releaseSpace();
    // Monitoring is stopped before the drive goes. Otherwise it could notice the loss itself, and
    // a lost connection ends the stepping that this test expects to survive.
    CQuillonApp::instance()->document()->target()->StopMonitoring();
    sim.kill();
    run(CMainFrame::DriveStart);
    QCOMPARE(prompts().shownErrorLists().size(), 1);
    // A successful Start sets both of these to 0, as modeCommandsWriteTheModeAndClearStepping
    // checks; a failed one must not touch them.
    QCOMPARE(frame()->stepMode(), 1);
    QCOMPARE(frame()->stepRequested(), 1);
}

// Offline only Delete Program is offered; the others are greyed and do nothing when run.
void CControlTest::offlineRefusesTheDriveCommands()
{
    QVERIFY(start(CAppFixture::Settings()));
    QVERIFY(app().openFile(fixture().copySample()));
    prompts().clear();
    // Remembered before the commands run, because the sample's own values are what must still be
    // there at the end.
    const int mode = localValue(8301);
    const int breakpoint = localValue(8306);
    for (int command : {int(CMainFrame::DriveStart), int(CMainFrame::DriveStop),
                        int(CMainFrame::DriveEdit), int(CMainFrame::DriveSingleCycle),
                        int(CMainFrame::DriveSingleStep), int(CMainFrame::DriveSetBreakpoint),
                        int(CMainFrame::DriveProtect), int(CMainFrame::DriveUnprotect)}) {
        // Brings the enabled states up to date before they are checked.
        frame()->updateCommands();
        QVERIFY2(!frame()->action(command)->isEnabled(), qPrintable(QString::number(command)));
        // Run in spite of being greyed: the command itself must refuse too, not just its menu
        // entry.
        run(command);
    }
    QVERIFY(frame()->action(CMainFrame::DriveDeleteProgram)->isEnabled());
    releaseSpace();
    QCOMPARE(frame()->stepMode() + frame()->cycleMode(), 0);
    QCOMPARE(localValue(8301), mode);
    QCOMPARE(localValue(8306), breakpoint);
    QVERIFY(!app().document()->IsModified());
    // The refusal is silent: no question, no message and no error list.
    QVERIFY(prompts().prompts().isEmpty());
    QVERIFY(prompts().shownErrorLists().isEmpty());
}
