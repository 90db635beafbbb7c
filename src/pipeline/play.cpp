#include "pipeline/play.h"

#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/unexpected_error.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

void play(std::string& configurationFile, const PlayContext& context) {
    if (configurationFile.empty()) configurationFile = ConfigurationPath(true, context.state.SettingsFile);
    const std::string& c = configurationFile;
    if (!readFlag(configuration::UseGUIInPlay, c)) return;
    const std::string player = ExpandSystemMacros(readString(configuration::Player, c));
    const std::string ext = readString(configuration::Extension, c);
    const std::string& target = context.state.TargetFile;
    const std::string file =
        readFlag(configuration::UseCUI, c) && !ext.empty() ? ChangeExtension(target, ext) : target;
    if (!blnFileExists(file)) return;
    const int show = ShowCommandFromState(readInt(configuration::GUIWindowState, c));
    const auto report = [&](const std::string& path, int message) {
        context.prompter.MsgBoxCheck(0, path + "\n" + LoadResString(message, context.state.LanguageOffset),
                                     kButtonsInfoOk);
    };
    // A start that fails is said, so that playing never silently does nothing.
    if (readFlag(configuration::UseAssociated, c)) {
        if (!RunProgram(context.state, {.program = file, .showCommand = show}).started) {
            report(file, strings::kCannotOpenWithAssociated);
        }
    } else if (!blnFileExists(player) ||
               !RunProgram(context.state, {.program = player, .parameters = file, .showCommand = show}).started) {
        report(player, strings::kPlayerNotFound);
    }
}

// position 0: the associated program; k: the player at PlayerList position k.
void choosePlayer(int position, const AppState& state, const std::function<void()>& viewUpdatePlayer) {
    if (position < 0 || position > static_cast<int>(state.PlayerList.size())) return;  // no such menu item
    const std::string file = ConfigurationPath(true, state.SettingsFile);
    if (position == 0) {
        writeFlag(configuration::UseAssociated, true, file);
    } else {
        writeFlag(configuration::UseAssociated, false, file);
        writeString(configuration::Player, state.PlayerList[static_cast<std::size_t>(position - 1)].Command, file);
    }
    if (viewUpdatePlayer) viewUpdatePlayer();
}

}  // namespace

void CMD_DoPlay(std::string& configurationFile, const PlayContext& context) {
    if (const auto error = catchUnexpected([&] { play(configurationFile, context); })) {
        context.prompter.ShowErrorMessage(0, error->number, error->description, "Play");
    }
}

void ChoosePlayerFromToolbar(int item, const AppState& state, const std::function<void()>& viewUpdatePlayer) {
    choosePlayer(item - 1, state, viewUpdatePlayer);
}

void mnuPlayer_Click(int index, const AppState& state, const std::function<void()>& viewUpdatePlayer) {
    choosePlayer(index, state, viewUpdatePlayer);
}

}  // namespace kirvo
