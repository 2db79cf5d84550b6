#pragma once

#include "tests/app/EditorSession.h"

#include "app/QuillonApp.h"
#include "panels/ScriptedPrompts.h"

#include <QObject>

#include <memory>


// The wire routing as a table of small diagrams.
class CWireRoutingTest : public QObject
{
    Q_OBJECT

private slots:
    void routes_data();
    void routes();
    void channelDepthAndIndents();
};

// The diagram view of the running editor on a sample program: the controls on the form, the
// wires of the bound program, the capture, and the connection pick with real Alt key and mouse
// events.
class CViewTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void bindingShowsTheProgramAndItsWires();
    void captureDrawsTheWiresWithoutTheClientEdge();
    void pngOfTheCaptureHoldsItsPixels();
    void altClickWiresFromASource_data();
    void altClickWiresFromASource();
    void altClickWithoutSourceDisconnects();
    void releasingAltWithOnlyASourceKeepsItForTheNextPick();
    void escapeClearsThePick();
    void unbindingEmptiesTheDiagram();
    void documentEditsRefreshTheDiagram();
    void onlinePickIsRefusedOutsideEditMode();
    void fileOpenAsksBeforeReleasingTheDiagram();
    void shownValuesArePolledOnlineAndClearedOffline();
    void aRefreshRepaintsOnlyWhatChanged();
};

// The editing dialogs opened by their Ctrl gestures in the running editor, offline on the sample
// and online against quillon-sim: each OK path and the refusals, checked by reading the
// parameters back (online from the drive).
class CEditDialogsTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void blockDialogInsertsChangesAndRemoves();
    void blockDialogAsksBeforeErasingBlock16();
    void inputConnectionDialogWritesEachKind();
    void outputConnectionDialogSetsTheDestination();
    void parameterValueDialogFromTheList();
    void parameterValueDialogTakesValuesInTheirUnit();
    void timeLevelDialogFromTheCaption();
    void onlineEditsReachTheDrive();
    void refusedOnlineEditsListEachErrorOnce();
    void constantsPanelEditsTheDocument_data();
    void constantsPanelEditsTheDocument();
    void headerShowsItsCaptions_data();
    void headerShowsItsCaptions();
};

// The walk of a user through the editor in each language: names from the description file,
// every dialog in the language with a title that fits.
class CGermanWalkTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void dialogsSpeakTheLanguageAndFitTheirTitles_data();
    void dialogsSpeakTheLanguageAndFitTheirTitles();
    void parametersShowTheDescriptionFileNames_data();
    void parametersShowTheDescriptionFileNames();
};

// Print and copy as bitmap: the print picture on one landscape PDF page, the scroll position
// kept, the clipboard's picture whatever the window's size.
class CPrintTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void printedSizeKeepsTheProportions_data();
    void printedSizeKeepsTheProportions();
    void printsOneLandscapePageToPdf_data();
    void printsOneLandscapePageToPdf();
    void printingAScrolledViewPrintsTheWholeFormAndKeepsTheScroll();
    void copyAsBitmapIsAlwaysTheWholeCapture_data();
    void copyAsBitmapIsAlwaysTheWholeCapture();
};

// The look every capture shows: whole frames and whole output names, in both families.
class CLookTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void framesAndNamesReadWhole_data();
    void framesAndNamesReadWhole();
    void darkPaletteKeepsTheDiagramsPaper();
};

// Undo and redo of the offline edits in the running editor: one step an edit, the values after
// undo equal those before, redo those after, the saved state and a new program's history;
// online no undo or redo.
class CUndoTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void eachKindOfEditIsOneStep_data();
    void eachKindOfEditIsOneStep();
    void savedStateAndClearing();
    void onlineDisablesUndoAndRedo();
};

// quillon-cli export: the sample drawn headless to each picture format, and its refusals.
class CExportTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesOfEveryFormat();
    void refusals_data();
    void refusals();
    void pngKeepsEveryPixel_data();
    void pngKeepsEveryPixel();
};

// Upload, Download All and Download Application of the running editor against quillon-sim.
class CTransferTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void downloadAllWritesTheProgramInEditMode();
    void downloadApplicationWritesOnlyTheProgramGroups();
    void downloadApplicationCancelledWritesNothing();
    void downloadWithoutDriveSaysSo();
    void downloadThatLosesTheLinkSaysDownloadAgain();
    void downloadToAProtectedDriveWritesNothing_data();
    void downloadToAProtectedDriveWritesNothing();
    void uploadWhileOfflineReadsTheDrive();
    void onlinePictures();
};

// Compare with File and Compare with Drive chosen from the menus in the running editor: the
// dialog's groups and rows in both languages, the outlined blocks until the next edit, equal
// programs, the commands offered only with a program open, the refusals, and quillon-sim over
// TCP holding a changed program compared with the open file offline and online.
class CCompareTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void differencesAreGroupedAndTheirBlocksOutlined_data();
    void differencesAreGroupedAndTheirBlocksOutlined();
    void equalProgramsOutlineNothing();
    void refusals_data();
    void refusals();
    void driveIsComparedWithTheOpenFile();
};

// Edit > Check Program in the running editor: the findings in both languages, the outline of
// the blocks a finding names, and the question before a download of a faulty program.
class CCheckTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void findingsAreListedAndTheirBlocksOutlined_data();
    void findingsAreListedAndTheirBlocksOutlined();
    void downloadOfAFaultyProgramAsksFirst();
};

// Drive > Bus Monitor in the running editor online to quillon-sim over TCP: the frames and
// statistics against the requests the port sent, the function filter, Save as CSV, both
// languages.
class CBusMonitorTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void countsWhatTheDriveAnswersAndSavesItAsCsv_data();
    void countsWhatTheDriveAnswersAndSavesItAsCsv();
};

// The diagram by keyboard and for screen readers: Tab in reading order, Enter, Space and
// Alt+Enter as the Ctrl-, Shift- and Alt-clicks, Escape, the accessible names of the parts and
// the labels that name the dialogs' fields.
class CKeyboardTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void tabReachesBlock1AndEnterOpensItsDialog();
    void tabWalksTheDiagramInReadingOrder();
    void altEnterPicksAndEscapeCancels();
    void partsHaveAccessibleNames();
    void dialogFieldsAreNamedByTheirLabels_data();
    void dialogFieldsAreNamedByTheirLabels();
};

// The on-screen zoom of the diagram: its keys and wheel, its bounds, the hit areas that follow
// it and the pictures it leaves at 100 %.
class CZoomTest : public CEditorSession
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }
    void zoomedPinsStillTakeTheirClicks();
    void keysAndWheelStepWithinTheBounds();
    void picturesStayAtNormalSize();
};
