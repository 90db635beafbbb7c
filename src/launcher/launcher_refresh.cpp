// Commands, toolbar and menus: the refresh procedures (enabled commands,
// status panels, and the configuration and player menus).
#include <algorithm>
#include <string_view>

#include "launcher/launcher.h"
#include "launcher/launcher_captions.h"
#include "pipeline/log_text.h"
#include "pipeline/macros.h"
#include "pipeline/required_tools.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// This mark and the next travel in the same string as a player's path, so code that handles a
// player must compare with both before treating it as a file.
constexpr std::string_view kNoPlayer = "-";
constexpr std::string_view kAssociatedPlayer = "*";
constexpr std::size_t kPopupConfigurations = 32;
// One less than the configurations, because the associated program takes the popup's first row: 1
// + 31 makes 32 rows.
constexpr std::size_t kPopupPlayers = 31;

// A path as the menus show it, macros expanded for the existence test only.
bool namesExistingProgram(const std::string& path) { return blnFileExists(ExpandSystemMacros(path)); }

std::string playerPanelName(const std::string& player) {
    if (player == kNoPlayer || player == kAssociatedPlayer) return player;
    std::string name = FileName(player);
    // Drops the four characters of the extension in any case, so Play.EXE shows as Play; other
    // extensions stay.
    if (endsWithNoCase(name, ".exe")) name.resize(name.size() - 4);
    return name;
}

}  // namespace

void Launcher::ViewUpdate() {
    if (!state_.TargetFile.empty()) {
        ViewChange_OnOffButton(true);
        ViewChange_Compile(true);
        ViewChange_Play(true);
    } else {
        ViewChange_OnOffButton(false);
    }
    // The log command needs a target as well as its log file on disk; the empty test runs first,
    // so no log path is built from an empty name.
    ViewChange_LogView(!state_.TargetFile.empty() && blnFileExists(LogFilePath(state_.TargetFile)));
}

// Both menus depend on the current configuration, so this runs after a switch to another one;
// ViewUpdate_Player leaves the configuration menus as they are.
void Launcher::ViewUpdate_Configure() {
    ViewChange_DefinedScript();
    ViewChange_Player();
    ViewUpdate();
}

void Launcher::ViewUpdate_Player() {
    ViewChange_Player();
    ViewUpdate();
}

void Launcher::ViewChange_OnOffButton(bool enabled) {
    ports_.view.setCommandEnabled(LauncherCommand::WatchOnOff, enabled);
}

void Launcher::ViewChange_Compile(bool enabled) {
    ports_.view.setCommandEnabled(LauncherCommand::CompileOrStop, enabled);
}

void Launcher::ViewChange_LogView(bool enabled) { ports_.view.setCommandEnabled(LauncherCommand::ShowLog, enabled); }

// A non-zero playerShown_ keeps the command enabled even when the caller passes false, since the
// same command stops the player.
void Launcher::ViewChange_Play(bool enabled) { ports_.view.setCommandEnabled(LauncherCommand::PlayOrStop, enabled || playerShown_ != 0); }

// The file matters to panels 2 and 3 only; panel 1 keeps its text in panelOneText_, so that
// showPanelOne can draw it again without the caller.
void Launcher::ViewChange_StatusBar(int panel, const std::string& text, const std::string& file) {
    switch (panel) {
    case 1:
        panelOneText_ = text;
        showPanelOne();
        return;
    case 2:
        // The two marks name no file, so they count as enabled without the existence test.
        ports_.view.setStatusPanel(2, text, namesExistingProgram(file) || text == kNoPlayer || text == kAssociatedPlayer);
        return;
    case 3: {
        std::string word = "NoInfo.";
        if (!file.empty()) {
            std::string folder = file;
            std::string message;
            // A negative result leaves NoInfo., as an empty file does; 0 gives OK and a positive
            // one NG. With the text StepMode and a result of 0 the panel reads StepMode/OK.
            const std::int32_t missing =
                RequiredToolsCheck(currentConfigurationFile(), folder, message, state_.LanguageOffset);
            if (missing == 0) word = "OK";
            if (missing > 0) word = "NG";
        }
        ports_.view.setStatusPanel(3, text.empty() ? word : text + "/" + word, true);
        return;
    }
    default:
        return;
    }
}

namespace {

std::vector<std::string> configurationNames() {
    std::vector<std::string> names;
    ListFiles(ConfigurationFolder() + "*.ini", names, true);
    for (std::string& name : names) name = ConfigurationNameShown(name);
    // configurationMenusOpening compares this list element by element with the stored one, so the
    // order must not depend on how the folder was listed.
    ShellSort(names);
    std::erase(names, std::string());
    return names;
}

}  // namespace

void Launcher::configurationMenusOpening() {
    // Configurations made or removed by hand since the menus were built.
    if (configurationNames() != ConfigNames_) ViewChange_DefinedScript();
}

void Launcher::ViewChange_DefinedScript() {
    const std::vector<std::string> names = configurationNames();
    // scriptToolbarItem_Click looks up the clicked number here, so the stored list must be the one
    // the menus are built from.
    ConfigNames_ = names;
    const std::string current = ConfigurationPath(false, state_.SettingsFile);

    std::vector<MenuItem> toolbar;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The toolbar menu marks the current configuration by disabling it, the popup below by a
        // check mark.
        toolbar.push_back({numberedCaption(i + 1, " : ", names[i]), names[i] != current, false, true});
    }
    std::vector<MenuItem> popup;
    for (std::size_t k = 0; k < kPopupConfigurations; ++k) {
        const std::string name = k < names.size() ? names[k] : "";
        // The popup always gets 32 rows and hides the unused ones: with 3 configurations, rows 4
        // to 32 are invisible. A configuration past the 32nd appears only in the toolbar menu and
        // the selector.
        popup.push_back({numberedCaption(k + 1, " :", name), true, k < names.size() && name == current, k < names.size()});
    }
    ports_.view.setMenu(LauncherMenu::ScriptToolbar, toolbar);
    ports_.view.setMenu(LauncherMenu::ScriptPopup, popup);
    const auto currentAt = std::find(names.begin(), names.end(), current);
    ports_.view.showConfigurationSelector(
        names, currentAt == names.end() ? -1 : static_cast<int>(currentAt - names.begin()));

    ViewChange_StatusBar(1, current, "");
    const std::string configurationFile = currentConfigurationFile();
    const bool stepMode = readFlag(configuration::StepModeInScriptDisplay, configurationFile);
    const std::string console = ExpandSystemMacros(readString(configuration::Console, configurationFile));
    // An empty console setting makes panel 3 say NoInfo. without checking any tools.
    ViewChange_StatusBar(3, stepMode ? "StepMode" : "", console);
}

void Launcher::ViewChange_Player() {
    const std::string configurationFile = currentConfigurationFile();
    // The player stays at the no-player mark unless UseGUIInPlay is set; then UseAssociated takes
    // precedence over the stored player path.
    std::string player(kNoPlayer);
    if (readFlag(configuration::UseGUIInPlay, configurationFile)) {
        player = readFlag(configuration::UseAssociated, configurationFile)
                     ? std::string(kAssociatedPlayer)
                     : readString(configuration::Player, configurationFile);
    }
    ViewChange_StatusBar(2, playerPanelName(player), player);

    const std::string associated = text(strings::kUseAssociatedProgram);
    std::vector<MenuItem> toolbar{{numberedCaption(1, " : ", associated), player != kAssociatedPlayer, false, true}};
    std::vector<MenuItem> popup{{numberedCaption(1, " : ", associated), true, player == kAssociatedPlayer, true}};
    const std::vector<ProgramRecord>& players = state_.PlayerList;
    // Runs to the longer of the two lists, as one pass fills both menus: 3 players still give 31
    // passes for the popup's fixed rows, and 40 players give 40, of which the popup takes the
    // first 31.
    for (std::size_t i = 0; i < std::max(players.size(), kPopupPlayers); ++i) {
        const std::string path = i < players.size() ? players[i].Command : "";
        // Number 1 is the associated program, so players[0] is shown as 2.
        const std::string caption = numberedCaption(i + 2, " : ", ShortenPathForDisplay(path));
        if (i < players.size()) toolbar.push_back({caption, path != player, false, !path.empty()});
        // An empty path hides the row but keeps its place, so a row's position still matches its
        // index in PlayerList. The path test also keeps an empty player setting from checking an
        // empty row.
        if (i < kPopupPlayers) popup.push_back({caption, namesExistingProgram(path), !path.empty() && path == player, !path.empty()});
    }
    ports_.view.setMenu(LauncherMenu::PlayerToolbar, toolbar);
    ports_.view.setMenu(LauncherMenu::PlayerPopup, popup);
}

// The popup counts from 0 and the toolbar menu from 1: index 0 becomes item 1, which is
// ConfigNames_[0].
void Launcher::mnuScript_Click(int index) { scriptToolbarItem_Click(index + 1); }

void Launcher::scriptToolbarItem_Click(int item) {
    // Ignores numbers outside the stored list, such as those of the popup's unused rows.
    if (item < 1 || static_cast<std::size_t>(item) > ConfigNames_.size()) return;
    tellRefusedWrite(state_.SettingsFile, writeString(settings::CurrentConfiguration,
                                                      ConfigNames_[static_cast<std::size_t>(item) - 1],
                                                      state_.SettingsFile));
    // Must follow the write, because the refresh reads the current configuration back from the
    // settings file; after a refused write it therefore shows what the file still holds.
    ViewUpdate_Configure();
}

}  // namespace kirvo
