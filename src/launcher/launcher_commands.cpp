// The command table, and the small commands of the keys, buttons and menus:
// captions, the popup, the configuration window, the log file and the
// player menus.
#include <algorithm>
#include <limits>

#include "launcher/launcher.h"
#include "launcher/launcher_captions.h"
#include "launcher/launcher_command_table.h"
#include "pipeline/log_text.h"
#include "pipeline/play.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "view/key_codes.h"

namespace kirvo {

namespace {

using C = LauncherCommand;
namespace t = launcher_text;

constexpr CommandKeys key(int code, int shift = 0) { return {code, code, shift, false}; }
constexpr int kF(int n) { return kKeyF1 + n - 1; }

// With UseAltPopUp every key with Alt alone opens the popup, the Alt key too.
constexpr CommandKeys kAnyKeyWithAlt{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), kAltMask,
                                     true};

// F4 and F10 are free; Ctrl+F5 moves on to the next position, it never compiles.
const LauncherCommandRow kCommands[] = {
    {C::ShowHelp, [](Launcher& l) { l.CMD_ShowHelp(); }, {key(kF(1))}, 7, 0, t::kTipHelp, t::kMenuAbout, "Launcher", 1},
    {C::ShowAbout, [](Launcher& l) { l.CMD_ShowAbout(); }, {key(kF(1), kCtrlMask)}},
    {C::ShowFileDialog, [](Launcher& l) { l.CMD_ShowFileDialog(); }, {key(kF(2))}, 1, 2, t::kTipSetFile,
     t::kMenuSetFile, "SetFile", 2},
    // A click has toggled button 3 already; the indicator the core shows decides.
    {C::WatchOnOff, [](Launcher& l) { l.CMD_WatchOnOff(); }, {key(kF(3))}, 3, 5, t::kTipWatch, t::kMenuWatch, "OnOff",
     0, true},
    {C::Compile, [](Launcher& l) { l.CMD_DoCompile(); }, {key(kF(5))}},
    {C::CompileOrStop, [](Launcher& l) { l.compileCommand_Click(); }, {}, 4, 7, t::kTipCompile, t::kMenuCompile,
     "Compile", 6},
    {C::Play, [](Launcher& l) { l.CMD_DoPlay(); }, {key(kF(6))}, 5, 8, t::kTipPlay, t::kMenuPlay, "Play", 7},
    {C::ShowLog, [](Launcher& l) { l.CMD_ShowLog(); }, {key(kF(7))}, 6, 9, t::kTipLogView, t::kMenuLog, "Log", 8},
    {C::ShowConfig, [](Launcher& l) { l.CMD_ShowConfig(0); }, {key(kF(8))}, 2, 11, t::kTipConfigure,
     t::kMenuConfigure, "Config", 3},
    {C::ShowPopUp, [](Launcher& l) { l.CMD_ShowPopUp(); }, {key(kF(9)), kAnyKeyWithAlt}},
    {C::Minimize, [](Launcher& l) { l.minimizeWindow(); }, {key(kF(11))}},
    {C::Close, [](Launcher& l) { l.CMD_Close(); }, {key(kF(12))}, kNoSlot, 16, 0, t::kMenuExit},
    {C::NextLauncherPos, [](Launcher& l) { l.CMD_NextLauncherPos(); }, {CommandKeys{kF(2), kF(12), kCtrlMask}}},
    {C::ShowFromTray, [](Launcher& l) { l.CMD_OutIconFromTaskTray(); }, {}, kNoSlot, 15, 0, t::kMenuShow},
};

PopupSlot cmd(LauncherCommand id) { return {PopupSlotKind::Command, id, 0}; }
PopupSlot sep(int caption) { return {PopupSlotKind::Separator, {}, caption}; }

const std::array<PopupSlot, kPopupItems> kPopup{
    cmd(C::ShowHelp),
    sep(t::kMenuSeparator1),
    cmd(C::ShowFileDialog),
    PopupSlot{PopupSlotKind::Recent, {}, t::kMenuRecent},
    sep(t::kMenuSeparator2),
    cmd(C::WatchOnOff),
    sep(t::kMenuSeparator3),
    cmd(C::CompileOrStop),
    cmd(C::Play),
    cmd(C::ShowLog),
    sep(t::kMenuSeparator4),
    cmd(C::ShowConfig),
    PopupSlot{PopupSlotKind::Script, {}, t::kMenuScript},
    PopupSlot{PopupSlotKind::Player, {}, t::kMenuPlayer},
    sep(t::kMenuSeparator5),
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
    showCompileCommand(Compiling_);
}

void Launcher::ChangeLangKirvo() {
    showCaptions();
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
    kirvo::mnuPlayer_Click(index, state_, [this] { ViewUpdate_Player(); });
}

void Launcher::playerToolbarItem_Click(int item) {
    ChoosePlayerFromToolbar(item, state_, [this] { ViewUpdate_Player(); });
}

}  // namespace kirvo
