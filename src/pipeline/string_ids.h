#pragma once

// The ids of the string table's texts (resources/strings.txt): English at the
// id, Japanese at the id + 1000. Code names a text only through these; each id
// has one name, and tests/pipeline/string_ids_test.cpp holds every name to a
// text in both languages.

namespace kirvo::strings {

// The About window.
inline constexpr int kAboutShortcutKeys = 1;  // the shortcut list
inline constexpr int kAboutOk = 111;

// General words and prompts.
inline constexpr int kFileSuffix = 7;  // " File", after the extension in a new file type's name
inline constexpr int kEnterNewName = 9;  // asks for a configuration's name
inline constexpr int kNewItemName = 10;  // "(New)"
inline constexpr int kOkQuestion = 301;  // "OK?", closing a question
inline constexpr int kDeleteQuestion = 303;  // "Delete", opening the question before a deletion

// The launcher's toolbar: each button's tooltip, and the log button's menu.
inline constexpr int kSetTargetFile = 101;  // also the title of the dialog that chooses the target
inline constexpr int kTipConfigure = 102;
inline constexpr int kWatchMode = 103;  // also the word before the watch indicator's state
inline constexpr int kTipCompile = 104;
inline constexpr int kTipPlay = 105;
inline constexpr int kTipLogView = 106;
inline constexpr int kTipHelp = 107;
inline constexpr int kDeleteLog = 114;

// The launcher's popup, items 0 to 16, and the history menus.
inline constexpr int kMenuAbout = 130;
inline constexpr int kMenuSeparator1 = 131;
inline constexpr int kMenuSetFile = 132;
inline constexpr int kMenuRecent = 133;
inline constexpr int kMenuSeparator2 = 134;
inline constexpr int kMenuWatch = 135;
inline constexpr int kMenuSeparator3 = 136;
inline constexpr int kMenuCompile = 137;
inline constexpr int kMenuPlay = 138;
inline constexpr int kMenuLog = 139;
inline constexpr int kMenuSeparator4 = 140;
inline constexpr int kMenuConfigure = 141;
inline constexpr int kMenuScript = 142;
inline constexpr int kMenuPlayer = 143;
inline constexpr int kMenuSeparator5 = 144;
inline constexpr int kMenuShow = 145;
inline constexpr int kMenuExit = 146;
inline constexpr int kHistoryClear = 199;

// The configuration window's buttons.
inline constexpr int kConfigOk = 150;
inline constexpr int kConfigApply = 151;
inline constexpr int kConfigCancel = 152;
inline constexpr int kDeleteConfiguration = 153;
inline constexpr int kReferConsole = 154;
inline constexpr int kNewConfiguration = 155;
inline constexpr int kReferEditor = 156;
inline constexpr int kReferPlayer = 157;
inline constexpr int kNewLauncherItem = 158;
inline constexpr int kDeleteLauncherItem = 159;
inline constexpr int kReferLauncherCommand = 160;
inline constexpr int kReferLauncherOption = 161;
inline constexpr int kLauncherItemUp = 162;
inline constexpr int kLauncherItemDown = 163;
inline constexpr int kReferRequiredFile = 164;
inline constexpr int kNewFileType = 165;
inline constexpr int kDeleteFileType = 166;
inline constexpr int kFileTypeUp = 167;
inline constexpr int kFileTypeDown = 168;
inline constexpr int kRunLauncherItem = 169;

// The configuration window's pages (also the launcher's configure menu).
inline constexpr int kBasicPage = 180;
inline constexpr int kCompilePage = 181;
inline constexpr int kScriptPage = 182;
inline constexpr int kFrontendPage = 183;
inline constexpr int kFilterPage = 184;

// The configuration window's labels.
inline constexpr int kSettingName = 200;
inline constexpr int kTimerInterval = 201;
inline constexpr int kTimerUnit = 202;
inline constexpr int kIconSize = 203;
inline constexpr int kIconSizeUnit = 204;
inline constexpr int kExtension = 205;
inline constexpr int kCuiWindowState = 206;
inline constexpr int kGuiWindowState = 207;
inline constexpr int kEditorWindowState = 208;
inline constexpr int kLauncherItemName = 209;
inline constexpr int kLauncherItemCommand = 210;
inline constexpr int kLauncherItemOption = 211;
inline constexpr int kLauncherItemFolder = 212;
inline constexpr int kLauncherItemWindowState = 213;
inline constexpr int kFileTypeName = 214;
inline constexpr int kFileTypeExtension = 215;

// The configuration window's check boxes.
inline constexpr int kUseCUI = 230;
inline constexpr int kUseGUI = 231;
inline constexpr int kForceShortName = 232;
inline constexpr int kDetectError = 233;
inline constexpr int kStepMode = 234;
inline constexpr int kUseAssociatedEditor = 235;
inline constexpr int kUnusedShutDown6 = 236;  // box 6, never shown
inline constexpr int kUseAssociatedProgram = 237;  // also the first item of the player menus
inline constexpr int kUnusedShutDown8 = 238;  // box 8, never shown
inline constexpr int kChangeAutomatically = 239;
inline constexpr int kLauncherItemAutoRun = 240;
inline constexpr int kLauncherItemAutoShutDown = 241;
inline constexpr int kScriptStepMode = 242;

// The configuration window's launcher option boxes.
inline constexpr int kAlwaysTop = 250;
inline constexpr int kAutoSetFile = 251;
inline constexpr int kAutoOpen = 252;
inline constexpr int kAutoWatch = 253;
inline constexpr int kAutoMinimize = 254;
inline constexpr int kTaskTray = 255;
inline constexpr int kUseAltPopUp = 256;
inline constexpr int kAutoClose = 257;
inline constexpr int kAutoShutDown = 258;

// The entries of every window-state list, at positions 0 to 2.
inline constexpr int kWindowStateNormal = 271;
inline constexpr int kWindowStateMinimized = 272;
inline constexpr int kWindowStateMaximized = 273;

// The configuration window's frames; the editor, console and player frames
// also title the dialogs of their Refer buttons.
inline constexpr int kLanguageFrame = 280;
inline constexpr int kEditorFrame = 281;
inline constexpr int kOptionFrame = 282;
inline constexpr int kConsoleFrame = 283;
inline constexpr int kPlayerFrame = 284;
inline constexpr int kFrontendFrame = 285;
inline constexpr int kRequiredFilesFrame = 286;
inline constexpr int kFileFilterFrame = 287;

// The configuration window's other file dialogs.
inline constexpr int kRequiredFileTitle = 290;
inline constexpr int kLauncherItemTitle = 291;
inline constexpr int kPrograms = 535;  // the first filter of a dialog that chooses a program

// The configuration window's refusals and questions.
inline constexpr int kChangedOutside = 530;
inline constexpr int kNameHidden = 531;
inline constexpr int kNameTooLong = 532;
inline constexpr int kNameBlank = 533;
inline constexpr int kRenameToUtf8 = 581;

// Setting the target file.
inline constexpr int kSetAsTarget = 300;
inline constexpr int kHandedOverMissing = 563;
inline constexpr int kHandedOverNoFile = 564;
inline constexpr int kHandedOverUnusable = 565;

// Compiling, its results and the log.
inline constexpr int kCompileError = 304;
inline constexpr int kLogNotFound = 305;
inline constexpr int kConsoleFolderMissing = 306;
inline constexpr int kEmptyOutput = 308;
inline constexpr int kConfigurationMissing = 309;
inline constexpr int kNoToolsInformation = 500;
inline constexpr int kToolsInstalled = 501;
inline constexpr int kToolsNotInstalled = 502;
inline constexpr int kPresetMissingQuestion = 506;
inline constexpr int kUnsafeTargetPath = 507;
inline constexpr int kTargetIsTheScript = 508;
inline constexpr int kStopCompiling = 510;
inline constexpr int kCompileStopped = 511;
inline constexpr int kStopAndCloseQuestion = 512;
inline constexpr int kTargetIsTheLog = 520;
inline constexpr int kTargetIsTheGenerated = 521;
inline constexpr int kConfigurationUnreadable = 522;
inline constexpr int kTargetNotRegular = 524;
inline constexpr int kTargetPathTooLong = 525;
inline constexpr int kWatchNeedsInterval = 534;
inline constexpr int kNameOutsideConsoleCodePage = 580;

// Playing.
inline constexpr int kPlayerNotFound = 307;
inline constexpr int kCannotOpenWithAssociated = 509;

// Starting.
inline constexpr int kFileNotFound = 400;
inline constexpr int kAlreadyStarted = 505;
inline constexpr int kSettingsUnreadable = 523;
inline constexpr int kSettingsFolderSeeded = 560;
inline constexpr int kSettingsFolderNotCreated = 561;
inline constexpr int kExamplesMissing = 562;

// The words of POSIX systems, shown there in place of the Windows text named
// after "Posix" (platformWordsId, string_table.h).
inline constexpr int kPosixScriptPage = 600;
inline constexpr int kPosixUseCUI = 601;
inline constexpr int kPosixUseGUI = 602;
inline constexpr int kPosixStepMode = 603;
inline constexpr int kPosixConsoleFrame = 604;
inline constexpr int kPosixConsoleFolderMissing = 605;
inline constexpr int kPosixPlayerNotFound = 606;

// Launcher items that fail at their start (the status bar).
inline constexpr int kProgramNotStarted = 607;
inline constexpr int kProgramEndedWithStatus = 608;
inline constexpr int kErrorOutputFollows = 609;

// A configuration's ErrorPattern cannot be used; the RE2 reason follows.
inline constexpr int kErrorPatternUnusable = 610;
// The configuration window's check box for DetectErrorInLog.
inline constexpr int kDetectErrorInLogCaption = 611;

// Opening the editor at a line a log message names.
inline constexpr int kEditorFileMissing = 620;
inline constexpr int kEditorFileIsProgram = 621;
// The configuration window's field for EditorGoToLine.
inline constexpr int kEditorGoToLineCaption = 622;
// The log window's header: how many errors and warnings were recognised.
inline constexpr int kLogErrorCount = 623;
inline constexpr int kLogWarningCount = 624;

// The player the last play started: the Play command's texts while it runs,
// the status bar, and the configuration window's player parameters.
inline constexpr int kStopPlayingTip = 630;
inline constexpr int kStopPlayingMenu = 631;
inline constexpr int kPlayingFile = 632;
inline constexpr int kPlayerParameters = 633;

// The last compile's verdict in status panel 1 and the tray, the target watch
// mode waits for, and the title's mark of a failed compile.
inline constexpr int kVerdictCompiled = 640;
inline constexpr int kVerdictError = 641;
inline constexpr int kVerdictOneError = 642;
inline constexpr int kVerdictErrors = 643;
inline constexpr int kVerdictEmptyOutput = 644;
inline constexpr int kVerdictStopped = 645;
inline constexpr int kTargetWaiting = 646;
inline constexpr int kTitleFailedMark = 647;

// A write refused because the file's code page lacks a character (%1 the
// character, %2 the code page, %3 the file), and the history's note of a
// target it does not keep for that reason (the path follows).
inline constexpr int kCharacterOutsideCodePage = 650;
inline constexpr int kHistoryEntryOutsideCodePage = 651;

}  // namespace kirvo::strings
