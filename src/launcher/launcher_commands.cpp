// Commands, toolbar and menus: the command table and the commands' handlers
// (compile, play, log, help, captions, popup, configuration window, players).
#include <algorithm>
#include <limits>
#include <utility>

#include "launcher/launcher.h"
#include "launcher/launcher_captions.h"
#include "launcher/launcher_command_table.h"
#include "pipeline/log_text.h"
#include "pipeline/play.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/version.h"
#include "platform/legacy_text.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"
#include "view/key_codes.h"

namespace kirvo {

namespace {

using C = LauncherCommand;
namespace s = strings;

constexpr CommandKeys key(int code, int shift = 0) { return {code, code, shift, false}; }
constexpr int kF(int n) { return kKeyF1 + n - 1; }

// With UseAltPopUp every key with Alt alone opens the popup, the Alt key too.
constexpr CommandKeys kAnyKeyWithAlt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), kAltMask,
                                     true};

// F4 and F10 are free; Ctrl+F5 moves on to the next position, it never compiles.
const LauncherCommandRow kCommands[] = {
    {C::ShowHelp, [](Launcher& l) { l.CMD_ShowHelp(); }, {key(kF(1))}, 7, 0, s::kTipHelp, s::kMenuAbout, "Launcher", 1},
    {C::ShowAbout, [](Launcher& l) { l.CMD_ShowAbout(); }, {key(kF(1), kCtrlMask)}},
    {C::ShowFileDialog, [](Launcher& l) { l.CMD_ShowFileDialog(); }, {key(kF(2))}, 1, 2, s::kSetTargetFile,
     s::kMenuSetFile, "SetFile", 2},
    // A click has toggled button 3 already; the indicator the core shows decides.
    {C::WatchOnOff, [](Launcher& l) { l.CMD_WatchOnOff(); }, {key(kF(3))}, 3, 5, s::kWatchMode, s::kMenuWatch, "OnOff",
     0, true},
    {C::Compile, [](Launcher& l) { l.CMD_DoCompile(); }, {key(kF(5))}},
    {C::CompileOrStop, [](Launcher& l) { l.compileCommand_Click(); }, {}, 4, 7, s::kTipCompile, s::kMenuCompile,
     "Compile", 6, false, s::kStopCompiling, s::kStopCompiling},
    {C::Play, [](Launcher& l) { l.CMD_DoPlay(); }, {key(kF(6))}},
    {C::PlayOrStop, [](Launcher& l) { l.playCommand_Click(); }, {}, 5, 8, s::kTipPlay, s::kMenuPlay, "Play", 7, false,
     s::kStopPlayingTip, s::kStopPlayingMenu},
    {C::ShowLog, [](Launcher& l) { l.CMD_ShowLog(); }, {key(kF(7))}, 6, 9, s::kTipLogView, s::kMenuLog, "Log", 8},
    {C::ShowConfig, [](Launcher& l) { l.CMD_ShowConfig(0); }, {key(kF(8))}, 2, 11, s::kTipConfigure,
     s::kMenuConfigure, "Config", 3},
    {C::ShowPopUp, [](Launcher& l) { l.CMD_ShowPopUp(); }, {key(kF(9)), kAnyKeyWithAlt}},
    {C::Minimize, [](Launcher& l) { l.minimizeWindow(); }, {key(kF(11))}},
    {C::Close, [](Launcher& l) { l.CMD_Close(); }, {key(kF(12))}, kNoSlot, 16, 0, s::kMenuExit},
    {C::NextLauncherPos, [](Launcher& l) { l.CMD_NextLauncherPos(); }, {CommandKeys{kF(2), kF(12), kCtrlMask}}},
    {C::ShowFromTray, [](Launcher& l) { l.CMD_OutIconFromTaskTray(); }, {}, kNoSlot, 15, 0, s::kMenuShow},
};

PopupSlot cmd(LauncherCommand id) { return {PopupSlotKind::Command, id, 0}; }
PopupSlot sep(int caption) { return {PopupSlotKind::Separator, {}, caption}; }

const std::array<PopupSlot, kPopupItems> kPopup{
    cmd(C::ShowHelp),
    sep(s::kMenuSeparator1),
    cmd(C::ShowFileDialog),
    PopupSlot{PopupSlotKind::Recent, {}, s::kMenuRecent},
    sep(s::kMenuSeparator2),
    cmd(C::WatchOnOff),
    sep(s::kMenuSeparator3),
    cmd(C::CompileOrStop),
    cmd(C::PlayOrStop),
    cmd(C::ShowLog),
    sep(s::kMenuSeparator4),
    cmd(C::ShowConfig),
    PopupSlot{PopupSlotKind::Script, {}, s::kMenuScript},
    PopupSlot{PopupSlotKind::Player, {}, s::kMenuPlayer},
    sep(s::kMenuSeparator5),
    cmd(C::ShowFromTray),
    cmd(C::Close),
};

}  // namespace

std::span<const LauncherCommandRow> launcherCommands() { return kCommands; }

const LauncherCommandRow& commandRow(LauncherCommand id) {
    // Every command has its row; the table's test holds it to that.
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [id](const LauncherCommandRow& row) { return row.id == id; });
}

const std::array<PopupSlot, kPopupItems>& popupSlots() { return kPopup; }

int popupItemOf(PopupSlotKind kind) {
    for (std::size_t i = 0; i < kPopup.size(); ++i) {
        if (kPopup[i].kind == kind) return static_cast<int>(i);
    }
    return kNoSlot;
}

void Launcher::run(LauncherCommand id) { commandRow(id).handler(*this); }

void Launcher::CMD_ShowAbout() { ports_.view.showAbout(); }

void Launcher::CMD_Close() { ports_.view.closeWindow(); }

void Launcher::showCaptions() {
    ports_.view.applyCaptions(launcherCaptions(state_.LanguageOffset));
    // The plain captions replaced what depends on the state: it comes back.
    ViewChange_OnOff(watchOn_);
    showCommandState(LauncherCommand::CompileOrStop, Compiling_);
    showCommandState(LauncherCommand::PlayOrStop, playerShown_ != 0);
}

void Launcher::ChangeLangKirvo() {
    // The language decides the legacy code page unless LegacyCodePage names
    // one: from now on the settings are read, and written, in the new one,
    // and the history is read again in it.
    const unsigned codePage = platform::resolvedCodePage(platform::kAnsiCodePage);
    settings::chooseLegacyTextOf(state_.SettingsFile);
    if (platform::resolvedCodePage(platform::kAnsiCodePage) != codePage) HistoryLoad();
    showCaptions();
    // Panel 1's note and the title's mark (the tray's tooltip came with the captions).
    showPanelOne();
    if (titleMarked_) setTitleForTarget();
    // The menus that hold texts of the language.
    rebuildHistoryMenus();
    ViewChange_Player();
}

void Launcher::CMD_ShowPopUp() {
    configurationMenusOpening();
    ports_.view.showPopUp({!History_.empty(), state_.InTray});
}

void Launcher::CMD_ShowConfig(int tab) {
    configurationMenusOpening();
    ports_.view.showConfig(tab);
}

void Launcher::deleteLogFile() {
    // A log that could not be deleted, or is missing, may still be looked for.
    ViewChange_LogView(!blnDeleteFile(LogFilePath(state_.TargetFile)));
}

void Launcher::mnuPlayer_Click(int index) {
    const FileResult written = kirvo::mnuPlayer_Click(index, state_, [this] { ViewUpdate_Player(); });
    tellRefusedWrite(ConfigurationPath(true, state_.SettingsFile), written);
}

void Launcher::playerToolbarItem_Click(int item) {
    const FileResult written = ChoosePlayerFromToolbar(item, state_, [this] { ViewUpdate_Player(); });
    tellRefusedWrite(ConfigurationPath(true, state_.SettingsFile), written);
}

void Launcher::compileTarget() {
    // A compile runs already: this call is from within its wait.
    if (Compiling_) return;
    CompileContext context{state_, prompter_, ports_.pump, owner(), this};
    context.stop = &stop_;
    context.players = ports_.players;
    kirvo::CMD_DoCompile(context, Compiling_);
    // The compile may have played its result.
    showPlaying();
    // Closing was asked for while it ran, and the user chose to stop it.
    if (std::exchange(closeAfterCompile_, false)) ports_.view.closeWindow();
}

// While a compile runs, the compile button and popup item stop it.
void Launcher::compileRunning(bool running) {
    if (running) {
        // An earlier verdict must not stand beside this run's progress.
        lastCompile_.reset();
        compileStartedMs_ = ports_.clock.nowMs();
    } else {
        // The verdict, or none for a run that stopped before its script.
        if (titleMarksFailure() != titleMarked_) setTitleForTarget();
        RefreshIcon();
    }
    showCommandState(LauncherCommand::CompileOrStop, running);
}

void Launcher::compileJudged(std::int32_t code, std::optional<int> errors) {
    CompileVerdict verdict = CompileVerdict::Compiled;
    if (code == kCompileError) verdict = CompileVerdict::Error;
    if (code == kCompileEmptyOutput) verdict = CompileVerdict::EmptyOutput;
    if (code == kCompileStopped) verdict = CompileVerdict::Stopped;
    lastCompile_ = CompileEnd{verdict, ports_.clock.timeOfDay(), ports_.clock.nowMs() - compileStartedMs_, errors};
    showPanelOne();
}

void Launcher::showCommandState(LauncherCommand command, bool active) {
    const CommandTexts texts = commandTexts(command, active, state_.LanguageOffset);
    ports_.view.showCommandTexts(command, texts.tooltip, texts.menuCaption);
    // What stops must be at hand, whatever the target.
    if (active) ports_.view.setCommandEnabled(command, true);
}

void Launcher::compileCommand_Click() {
    if (Compiling_) {
        stopCompile();
    } else {
        CMD_DoCompile();
    }
}

void Launcher::stopCompile() {
    if (Compiling_) stop_.request();
}

void Launcher::CMD_DoCompile() {
    compileTarget();
    // A save seen while this run compiled is compiled now, by the timer's rules.
    if (std::exchange(changeSeenDuringCompile_, false)) tmrTimer1_Timer();
}

void Launcher::CMD_DoPlay() {
    std::string current;
    kirvo::CMD_DoPlay(current, PlayContext{state_, prompter_, ports_.players});
    showPlaying();
}

void Launcher::playCommand_Click() {
    if (PlayerRunning(state_, ports_.players)) {
        stopPlaying();
    } else {
        CMD_DoPlay();
    }
}

void Launcher::stopPlaying() {
    StopPlayer(state_, ports_.players);
    showPlaying();
}

void Launcher::showPlaying() {
    const ProcessId player = state_.Playing.process;
    if (player == playerShown_) return;
    const bool stopsChanged = (player != 0) != (playerShown_ != 0);
    playerShown_ = player;
    showPanelOne();
    RefreshIcon();
    if (stopsChanged) showCommandState(LauncherCommand::PlayOrStop, player != 0);
}

void Launcher::ShowResult(int code) {
    ports_.view.showResult(code, watchCompiling_ ? LogWindowFocus::Leave : LogWindowFocus::Take);
    if (code == kCompileError || code == kCompileEmptyOutput) notifyUnseenFailure(code);
}

void Launcher::CMD_ShowLog() { ports_.view.showResult(0, LogWindowFocus::Take); }

void Launcher::notifyUnseenFailure(int code) {
    if (state_.InTray) {
        const std::string verdict = text(code == kCompileEmptyOutput ? s::kEmptyOutput : s::kCompileError);
        ports_.view.showTrayMessage(plainTitle(), FileName(state_.TargetFile) + "\n" + verdict);
    } else if (ports_.view.minimized()) {
        ports_.view.requestAttention();
    }
}

void Launcher::CMD_ShowHelp() {
    const std::string helpFile = ProgramFolder() + std::string(kProgramTitle) + ".CHM";
    if (!blnFileExists(helpFile)) {
        ports_.view.showAbout();
        return;
    }
    ShellRequest request;
    request.program = helpFile;
    request.owner = owner();
    RunProgram(state_, request);
}

void Launcher::hideLogWindow() { ports_.view.hideLogWindow(); }

void Launcher::refreshLogWindow() { ports_.view.refreshLogWindow(); }

void Launcher::showStatus(const std::string& text) { ViewChange_StatusBar(1, text, ""); }

void Launcher::minimizeWindow() {
    // With TaskTray the window goes to the tray at once. Iconified first and
    // then hidden, it would keep the hint to map it iconic, and some window
    // managers then showed it minimised again when it came out of the tray.
    if (readFlag(settings::TaskTray, state_.SettingsFile) && ports_.view.trayAvailable()) {
        AddIcon();
        return;
    }
    ports_.view.showWindow(WindowShow::Minimized);
}

}  // namespace kirvo
