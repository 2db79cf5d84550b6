#pragma once

#include "tests/app/EditorSession.h"

#include "app/QuillonApp.h"
#include "panels/ScriptedPrompts.h"

#include <QObject>

#include <memory>

class CSimProcess;


// The choice dialog of template 160 on its own, run modally as the commands run it.
class CChoiceDialogTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { tearDown(); }
    void listModePreselectsTheInitialValue();
    void listWithoutSelectionStaysOpen();
    void entryTakesOnlyWholeSixteenBitNumbers_data();
    void entryTakesOnlyWholeSixteenBitNumbers();
    void secretEntryIsMaskedAndEmptiedAfterOk();
};

// The Drive menu's AP control commands of the editor online on quillon-sim (TCP), the Space
// key in the diagram, and the same commands refused or kept local offline.
class CControlTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void modeCommandsWriteTheModeAndClearStepping_data();
    void modeCommandsWriteTheModeAndClearStepping();
    void singleStepWithSpaceMovesTheCurrentBlock();
    void singleCycleSwitchesSingleStepOffWithoutWriting();
    void spaceWithNeitherModeWritesNothing();
    void breakpointChosenInTheDialogReachesTheDrive();
    void protectAndUnprotectWithAPassCode();
    void cancelledDialogsWriteNothingButRefreshTheStatus();
    void deleteProgramOnlineAsksAndClearsTheDrive();
    void deleteProgramRefusedOutsideEditState();
    void deleteProgramOfflineClearsTheLocalBlocks();
    void goingOfflineEndsTheSteppingModes_data();
    void goingOfflineEndsTheSteppingModes();
    void failedStartShowsTheErrorListAndKeepsStepping();
    void offlineRefusesTheDriveCommands();

private:
    // quillon-sim on TCP with pi-speed-trim (blocks 1 … 3) and the editor online on it.
    bool startOnline(CSimProcess& sim);
    // Every error list shown so far, as one text ("" when none was shown).
    QString shownErrors();
};
