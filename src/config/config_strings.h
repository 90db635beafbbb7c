/*
 * Gives compile-time names to the numbers under which the captions are stored, so that the code
 * and the resource file meet at one value. The numbers stand in blocks by kind of control, with
 * gaps between the blocks, and none occurs twice. They lie below 1000, so the Japanese id never
 * lands on another id listed here: 150 becomes 1150 and 287 becomes 1287. A number changed here
 * must change in the resource file too, or the lookup finds another text or none.
 */
#pragma once

// The string ids of the configuration window's captions (resources/strings.txt;
// the Japanese text is the same id + 1000). The field table (config_fields.h)
// and its caption table name them; no caption is found by arithmetic.

namespace kirvo::config::strings {

// Buttons.
inline constexpr int kOk = 150;
inline constexpr int kApply = 151;
inline constexpr int kCancel = 152;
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

// Tabs.
inline constexpr int kBasicPage = 180;
// The tab captions run from 180 to 184, as many as kConfigPages; a further page needs both a
// caption and a larger kConfigPages.
inline constexpr int kCompilePage = 181;
inline constexpr int kScriptPage = 182;
inline constexpr int kFrontendPage = 183;
inline constexpr int kFilterPage = 184;

// Labels.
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

// Check boxes.
inline constexpr int kUseCUI = 230;
inline constexpr int kUseGUI = 231;
inline constexpr int kForceShortName = 232;
inline constexpr int kDetectError = 233;
inline constexpr int kStepMode = 234;
inline constexpr int kUseAssociatedEditor = 235;
inline constexpr int kUnusedShutDown6 = 236;  // box 6, never shown
inline constexpr int kUseAssociated = 237;
inline constexpr int kUnusedShutDown8 = 238;  // box 8, never shown
inline constexpr int kChangeAutomatically = 239;
inline constexpr int kLauncherItemAutoRun = 240;
inline constexpr int kLauncherItemAutoShutDown = 241;
// Stands beside kStepMode because the two step-mode boxes are separate controls with captions of
// their own, though both show ConfigurationValues::stepMode.
inline constexpr int kScriptStepMode = 242;

// The launcher option boxes.
inline constexpr int kAlwaysTop = 250;
// Ids 250 to 258 run parallel to LauncherOption: AutoSetFile is 1 there and 251 here, AutoShutDown
// is 8 there and 258 here. An option inserted in one order needs the same place in the other to
// keep them parallel.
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
// Minimized sits at position 1 of the list and is stored as position + 1, so 2, which is also its
// number in ExternalProgramItem::WindowState.
inline constexpr int kWindowStateMinimized = 272;
inline constexpr int kWindowStateMaximized = 273;

// Frames.
inline constexpr int kLanguageFrame = 280;
inline constexpr int kEditorFrame = 281;
inline constexpr int kOptionFrame = 282;
inline constexpr int kConsoleFrame = 283;
inline constexpr int kPlayerFrame = 284;
inline constexpr int kFrontendFrame = 285;
inline constexpr int kRequiredFilesFrame = 286;
inline constexpr int kFileFilterFrame = 287;

}  // namespace kirvo::config::strings
