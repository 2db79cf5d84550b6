#pragma once

// Identifiers of the resources in the language bundles vexomE.rcc and vexomG.rcc. Code reaches
// a resource only through these numbers; both bundles hold every one of them.

namespace ResourceId {

// Menu, accelerator table and icons share the document template's number.
constexpr int MainMenu = 128;
// The same number as MainMenu, ApplicationIcon and the string DocumentTemplate. They do not clash
// because BundleContents keeps menus, accelerators, icons and strings in separate hashes; a number
// has to be unique only within its own kind.
constexpr int MainAccelerators = 128;
// One number covers all sizes of the icon, since BundleContents::iconFiles maps it to a list with
// one file per size.
constexpr int ApplicationIcon = 128;
constexpr int DocumentIcon = 129;

// Dialog and layout templates.
constexpr int AboutBox = 100;
constexpr int DiagramForm = 101;
// The numbers have gaps: 102 and 104 to 129 name no template here. Walk kRequiredDialogs rather
// than counting from the first number to the last.
constexpr int StatusPanel = 103;
constexpr int ConstantDialog = 130;
constexpr int DataStorageDialog = 131;
// CTimeLevelDialog expects its value list under child identifier 1008 (ListId), so the template
// has to keep that number.
constexpr int TimeLevelDialog = 132;
constexpr int ParameterValueDialog = 133;
constexpr int BlockDialog = 134;
constexpr int ConnectionDialog = 135;
constexpr int HeaderBlockDialog = 136;
// CWaitWindow::show(const QString&) looks for a label with child identifier 1046 in this template.
// If that changes, the window still appears, but with the plain label made in code.
constexpr int WaitWindow = 138;
constexpr int ErrorList = 140;
// Layouts are listed in kRequiredDialogs together with the dialogs, so a layout and a dialog must
// not take the same number.
constexpr int BlockLayout = 145;
constexpr int HeaderBlockLayout = 156;
constexpr int ConnectionListDialog = 159;
constexpr int ChoiceDialog = 160;
constexpr int ConstantsLayout = 162;
constexpr int DataStorageLayout = 163;
constexpr int OutputLayout = 164;

// Bitmaps.
constexpr int ErrorPicture = 143;
constexpr int PinConnected = 147;
constexpr int PinLine = 148;
constexpr int BodyNormal = 149;
constexpr int PinOpen = 150;
constexpr int BodyBreakpoint = 151;
constexpr int BodyStepping = 152;
constexpr int BodyEmpty = 153;
constexpr int RowBackground = 154;
constexpr int DividedRowBackground = 155;
// 156 is left out of the pictures because it is the template HeaderBlockLayout. Templates and
// pictures interleave from 143 on, so check both groups before choosing a free number.
constexpr int HeaderBackground = 157;
constexpr int OutputPinUsed = 158;

// The program's strings.
constexpr int DownloadGroupsNote = 1;
constexpr int DocumentTemplate = 128;
constexpr int SetUserConstant = 21446;
constexpr int SetDataStorageParameter = 21447;
constexpr int TimeLevelsCaption = 21448;
constexpr int BlockDialogCaption = 21449;
constexpr int SetPointerParameter = 21450;
constexpr int SetHeaderBlockData = 21451;
constexpr int ConfigurationMissing = 21452;
constexpr int Scanning = 21455;
constexpr int ErrorsOccurred = 21460;
constexpr int Drive = 21462;
constexpr int NotAvailable = 21463;
constexpr int Block = 21464;
constexpr int ColumnName = 21465;
constexpr int ColumnValue = 21466;
constexpr int Signal = 21468;
constexpr int TimeLevel = 21469;
constexpr int SetConnectionParameter = 21470;
constexpr int DriveNotSupported = 21471;
constexpr int InvalidValueU8 = 21472;
constexpr int InvalidValueS16 = 21473;
constexpr int InvalidValueU16 = 21474;
constexpr int InsertBeforeBlock = 21475;
constexpr int InsertAfterBlock = 21476;
constexpr int ChangeBlock = 21477;
constexpr int RemoveBlock = 21478;
constexpr int DriveRunning = 21479;
constexpr int DriveStopped = 21480;
constexpr int DriveForward = 21481;
constexpr int DriveReverse = 21482;
constexpr int DriveWarning = 21483;
constexpr int DriveFault = 21484;
constexpr int InputOf = 21485;
constexpr int SetBreakpoint = 21486;
constexpr int SelectBlock = 21487;
constexpr int ProtectProgram = 21488;
constexpr int WritePassCode = 21489;
constexpr int UnprotectProgram = 21490;
constexpr int NoBreakpoint = 21492;
constexpr int OnlyNumbers = 21493;
constexpr int UploadingParameters = 21494;
constexpr int UploadFailed = 21495;
constexpr int NotAllUploaded = 21496;
constexpr int CreatingGroup = 21497;
constexpr int EnteringOffline = 21498;
constexpr int UploadingConstants = 21499;
constexpr int UploadingDataStorage = 21500;
constexpr int UploadingProgram = 21501;
constexpr int UploadingParameterList = 21502;
constexpr int ConfirmDeleteProgram = 21503;
constexpr int InvalidBit = 21504;
constexpr int DownloadingParameters = 21505;
constexpr int NoDriveFound = 21506;
constexpr int NotInEditState = 21507;
constexpr int ModeNotReadable = 21508;
constexpr int ModeNotFound = 21509;
constexpr int ParameterNotFound = 21510;
constexpr int ValueOf = 21511;
constexpr int ValidationFailed = 21512;
constexpr int InsertErasesBlock16 = 21513;
constexpr int ValueListNotFound = 21514;
constexpr int UnknownDataType = 21515;
constexpr int HeaderParameterNotFound = 21516;
constexpr int HeaderBasedOn = 21519;
constexpr int HeaderCustomer = 21520;
constexpr int HeaderCustomerDocNo = 21521;
constexpr int HeaderDate = 21522;
constexpr int HeaderPrepared = 21523;
constexpr int HeaderApproved = 21524;
constexpr int HeaderProjectName = 21525;
constexpr int HeaderTitle = 21526;
constexpr int HeaderDocDesignation = 21527;
constexpr int HeaderResponsibleDept = 21528;
constexpr int HeaderDocNo = 21529;
constexpr int SaveNotUploaded = 21530;
constexpr int DriveParametersFailed = 21531;
constexpr int ConnectionLost = 21532;
constexpr int DriveStatus = 21533;
constexpr int SpaceSingleCycle = 21534;
constexpr int SpaceSingleStep = 21535;
constexpr int OpenFailed = 21536;
constexpr int SignalNotDownloaded = 21537;
constexpr int OfflineProgramChanged = 21538;
constexpr int OnlineProgramChanged = 21570; // the save question before going offline
// The wait window of a bus job: its button, where the job is, and a stopped download.
constexpr int JobCancel = 21571;
constexpr int JobNode = 21572;             // %1 of %2
constexpr int JobGroup = 21573;            // %1 of %2: %3 (the group)
constexpr int DownloadCancelled = 21574;   // %1 the groups written, %2 those not
constexpr int DownloadCancelledNone = 21575;
constexpr int JobStopping = 21576;
constexpr int ApFaulted = 21539;
constexpr int ApRunning = 21540;
constexpr int ApEditing = 21541;
constexpr int ApStopped = 21542;
constexpr int ApProtected = 21543;
constexpr int ApUnprotected = 21544;
constexpr int ApStatus = 21545;
constexpr int FaultedParameter = 21546;
constexpr int DownloadSetEditMode = 21547;
constexpr int DownloadLinkLostInEdit = 21548;
constexpr int DownloadLinkLostModeUnknown = 21549;
// The second filter of the program file dialogs, after the document template's.
constexpr int AllFilesFilter = 21740;
// The offer at start-up to restore a program that was not saved: %1 the file, %2 the day and
// %3 the time of the last edit.
constexpr int RestoreUnsavedProgram = 21590;

// The undo and redo menu entries and the names of the undo steps.
constexpr int UndoMenu = 21600;
constexpr int RedoMenu = 21601;
// The step names run without a gap from here to UndoStepRemove, 21602 to 21613, after the two menu
// texts 21600 and 21601.
constexpr int UndoStepEdit = 21602;
constexpr int UndoStepBlock = 21603;
constexpr int UndoStepConnect = 21604;
constexpr int UndoStepDisconnect = 21605;
constexpr int UndoStepConstant = 21606;
constexpr int UndoStepDataStorage = 21607;
constexpr int UndoStepHeader = 21608;
constexpr int UndoStepTimeLevel = 21609;
constexpr int UndoStepOutput = 21610;
constexpr int UndoStepParameter = 21611;
constexpr int UndoStepInsert = 21612;
constexpr int UndoStepRemove = 21613;

// The trend window.
constexpr int TrendTitle = 21650;
constexpr int TrendAdd = 21651;
constexpr int TrendRemove = 21652;
constexpr int TrendPause = 21653;
constexpr int TrendResume = 21654;
constexpr int TrendExportCsv = 21655;
constexpr int TrendSavePicture = 21656;
constexpr int TrendInterval = 21657;
constexpr int TrendTimeWindow = 21658;
constexpr int TrendRegister = 21659;
constexpr int TrendAddToTrend = 21660;
constexpr int TrendNotOnline = 21661;
constexpr int TrendTime = 21662;
constexpr int TrendCursor = 21663;
constexpr int TrendFull = 21664;
constexpr int TrendNotARegister = 21665;
constexpr int TrendNotFound = 21666;
constexpr int TrendTraced = 21667;
constexpr int TrendWriteFailed = 21668;
constexpr int TrendCsvFilter = 21669;
constexpr int TrendPngFilter = 21670;
constexpr int TrendRecording = 21671;
constexpr int TrendPaused = 21672;
constexpr int TrendColumns = 21673;
constexpr int TrendValueAxis = 21674;
constexpr int TrendLogicalAxis = 21675;

// Compare with File and Compare with Drive: the file dialog, the compare dialog, its section
// headings, the names of what differs (REPLACE the block, REPLACE_PARAM the input or row) and
// the refusals.
constexpr int CompareFileCaption = 21700;
constexpr int CompareTitle = 21701;
constexpr int CompareEqual = 21702;
constexpr int CompareOneDifference = 21703;
constexpr int CompareDifferences = 21704;
constexpr int CompareWhere = 21705;
constexpr int CompareHeading = 21706;
constexpr int CompareClose = 21708;
constexpr int CompareHelp = 21709;
constexpr int CompareSectionProgram = 21710;
constexpr int CompareSectionConstants = 21711;
constexpr int CompareSectionDataStorage = 21712;
constexpr int CompareSectionHeader = 21713;
constexpr int CompareSectionOther = 21714;
constexpr int CompareFailed = 21716;
constexpr int CompareOtherDrive = 21717;
constexpr int CompareTheDrive = 21718; // what a refusal names when no drive was reached
constexpr int CompareBlockType = 21720;
constexpr int CompareBlockInput = 21721;
constexpr int CompareBlockAttribute = 21722;
constexpr int CompareBlockDestination = 21723;
constexpr int CompareBlockUsers = 21724;
constexpr int CompareBlockOutput = 21725;
constexpr int CompareConstant = 21726;
constexpr int CompareDataStorage = 21727;
constexpr int CompareUnconnected = 21728; // an input or output destination connected to nothing

// The framework's standard strings that the program uses by name.
constexpr int ApplicationTitle = 57344;
constexpr int Ready = 57345;
// The highest string number, so it closes kRequiredStrings. The entries there from 57600 to 61445
// have no name in this namespace and appear only as numbers.
constexpr int InvalidValue = 61550;

// Every string the program needs, in ascending order: the program's own and the framework's
// prompts (file commands, recent files, edit commands, window commands, status indicators).
inline constexpr int kRequiredStrings[] = {
    1,     128,   21446, 21447, 21448, 21449, 21450, 21451, 21452, 21455, 21460, 21462, 21463,
    21464, 21465, 21466, 21468, 21469, 21470, 21471, 21472, 21473, 21474, 21475, 21476, 21477,
    21478, 21479, 21480, 21481, 21482, 21483, 21484, 21485, 21486, 21487, 21488, 21489, 21490,
    21492, 21493, 21494, 21495, 21496, 21497, 21498, 21499, 21500, 21501, 21502, 21503, 21504,
    21505, 21506, 21507, 21508, 21509, 21510, 21511, 21512, 21513, 21514, 21515, 21516, 21519,
    21520, 21521, 21522, 21523, 21524, 21525, 21526, 21527, 21528, 21529, 21530, 21531, 21532,
    21533, 21534, 21535, 21536, 21537, 21538, 21539, 21540, 21541, 21542, 21543, 21544, 21545,
    21546, 21547, 21548, 21549, 21570, 21571, 21572, 21573, 21574, 21575, 21576, 21590, 21600, 21601, 21602, 21603, 21604, 21605, 21606, 21607,
    21608, 21609, 21610, 21611, 21612, 21613, 21650, 21651, 21652, 21653, 21654, 21655, 21656,
    21657, 21658, 21659, 21660, 21661, 21662, 21663, 21664, 21665, 21666, 21667, 21668, 21669,
    21670, 21671, 21672, 21673, 21700, 21701, 21702, 21703, 21704, 21705, 21706, 21708, 21709,
    21710, 21711, 21712, 21713, 21714, 21716, 21717, 21718, 21720, 21721, 21722, 21723, 21724,
    21725, 21726, 21727, 21728, 21740, 57344, 57345, 57600, 57601, 57602, 57603, 57604, 57605,
    57606, 57607, 57608, 57609, 57616, 57617, 57618, 57619, 57620, 57621, 57622, 57623, 57624,
    57625, 57626, 57627, 57628, 57629, 57630, 57631, 57632, 57633, 57634, 57635, 57636, 57637,
    57638, 57639, 57640, 57641, 57642, 57643, 57644, 57653, 57664, 57665, 57680, 57681, 59136,
    59137, 59138, 59139, 59140, 59141, 59392, 59393, 61184, 61185, 61186, 61187, 61188, 61189,
    61190, 61202, 61203, 61445, 61550};

// Holds the 19 templates named above, from AboutBox to OutputLayout, dialogs and layouts alike.
// The length comes from the initializer, so a new entry needs no count changed.
inline constexpr int kRequiredDialogs[] = {100, 101, 103, 130, 131, 132, 133, 134, 135, 136,
                                           138, 140, 145, 156, 159, 160, 162, 163, 164};

// The 12 pictures from ErrorPicture to OutputPinUsed; the gaps at 144 to 146 and at 156 are
// numbers without a picture name.
inline constexpr int kRequiredBitmaps[] = {143, 147, 148, 149, 150, 151,
                                           152, 153, 154, 155, 157, 158};

// Written with the names, so a renumbered icon is followed here without a second edit. A newly
// named icon still has to be added.
inline constexpr int kRequiredIcons[] = {ApplicationIcon, DocumentIcon};

} // namespace ResourceId
