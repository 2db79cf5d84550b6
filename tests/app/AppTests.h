/*
 * Groups the tests of the running editor into Qt Test classes that share the session of
 * CEditorSession. Qt Test finds its tests through the meta-object, so a test has to be a private
 * slot of a Q_OBJECT class to run at all. It calls init() and cleanup() around each test function,
 * and around each row where a table is given, so setUp() and tearDown() bracket every row. The
 * private helpers at the end of two classes are no slots and so are not taken for tests.
 */
#pragma once

#include "EditorSession.h"

#include "panels/ScriptedPrompts.h"

#include <QObject>

#include <memory>

class CStartUpTest : public CEditorSession
{
    Q_OBJECT
private slots:
    // Qt Test knows init() and cleanup() by their names alone; under another name they would run
    // as tests of their own and no longer bracket the others.
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void withoutConfigurationGoesOnlineToTheEmbeddedDrive();
    // A slot ending in _data is not a test: it fills the table for the function of the same name
    // without the suffix, so the two names must change together.
    void eachVariantGoesOnlineToADriveOfItsFamily_data();
    void eachVariantGoesOnlineToADriveOfItsFamily();
    void offlineStartOffersFileOpen();
    void languageAndVariant_data();
    void languageAndVariant();
    void missingDescriptionFileEndsStartUp();
    void descriptionFileOfTheProgramsWhenTheWorkingDirectoryHasNone();
    void commandLineFileIsOpened();
    void descriptionFileWithNothingOfItsFormatIsSaidSo();
    void commandLineFileOpensInTheVariantOfItsDrive_data();
    void commandLineFileOpensInTheVariantOfItsDrive();
};

class CDocumentTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void opensGoodFileAndRefusesDamagedOne_data();
    void opensGoodFileAndRefusesDamagedOne();
    void sameFileIsNotOpenedAgain();
    void saveOfflineClearsModified();
    void saveAsWithoutTargetWritesNothing();
    void failedSaveIsToldInGerman();
    void unsupportedDriveIsToldInGerman();
    void saveOfNoParametersIsRefusedInGerman();
    void modifiedPromptsOnNewOpenAndClose_data();
    void modifiedPromptsOnNewOpenAndClose();
    void recentFilesAreGreyedWhileOnline();
    void setNames_data();
    void setNames();
};

class CParameterAccessTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void typedValues_data();
    void typedValues();
    void lookupsWithoutTargetAndMissingRegisters();
    void onlineRefusedWriteKeepsOldValue();
};

class CConnectionTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void offlineWithEachAnswer_data();
    void offlineWithEachAnswer();
    void onlineWithoutDriveKeepsOnlineAvailable();
    void saveOnline();
    void saveOnlineAfterIncompleteUploadAsks();
    void connectionLossSwitchesOffline();
    void sameDriveTargetIsReused();
    void modifiedProgramIsOfferedBeforeOnline_data();
    void modifiedProgramIsOfferedBeforeOnline();
    void onlineEditIsOfferedBeforeOffline_data();
    void onlineEditIsOfferedBeforeOffline();
    void cancelledOfflineLeavesTheStatusLine();
};

class CCommandsTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void enabling_data();
    void enabling();
    void windowLimitsAndStatusPanel();
    void connectionLostEventIsHandled();
    void closeWhileOnlineStopsPollingBeforeTheQuestion();
    void onlineToADriveInEditModeSaysADownloadMayNotHaveFinished();
    void helpContents();
};

class CRecoveryTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void copyIsKeptUntilSavedOrDiscarded_data();
    void copyIsKeptUntilSavedOrDiscarded();
    void killedEditorsEditIsOffered_data();
    void killedEditorsEditIsOffered();
    void incompleteCopyIsNotOffered_data();
    void incompleteCopyIsNotOffered();
};

// The helpers take both by reference, so these declarations are enough here.
class CSimProcess;
class CModbusProxy;

// The requests each editor operation puts on the wire, counted through a logging proxy.
class CWireTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void eachOperationReadsEveryRegisterOnce_data();
    void eachOperationReadsEveryRegisterOnce();

private:
    bool startBehindProxy(CSimProcess& sim, CModbusProxy& proxy, int startOnline);
    void quietLine();
};

// A command returns only when its job has ended, so these tests click Cancel from a timer that
// fires while runCommand() is still busy.
class CBusJobTest : public CEditorSession
{
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void scanIsCancelledAtOnce();
    void uploadIsCancelledWithoutChangingTheProgram_data();
    void uploadIsCancelledWithoutChangingTheProgram();
    void downloadStopsBetweenGroups();
    // Starts online by its own settings, so it does not go through startOffline().
    void cancelledUploadBeforeOfflineStaysOnline();

private:
    // quillon-sim over TCP with the arguments, then the editor offline on its device, nodes
    // 1 … lastNode.
    bool startOffline(CSimProcess& sim, const QStringList& simArguments, int lastNode);
};
