#include "pipeline/play.h"

#include <string_view>
#include <utility>

#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/unexpected_error.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

constexpr std::string_view kGeneratedMacro = "$generated$";

class SystemPlayerProcesses : public PlayerProcesses {
public:
    ShellResult start(AppState& state, const ShellRequest& request) override { return RunProgram(state, request); }
    bool running(ProcessId process) override {
        int code = 0;
        return platform::waitForExit(process, 0, code) == platform::WaitResult::Running;
    }
    bool end(ProcessId process) override { return EndProgramGroup(process); }
    void release(ProcessId process) override { platform::releaseProcess(process); }
};

PlayerProcesses& processesOf(PlayerProcesses* processes) {
    return processes ? *processes : systemPlayerProcesses();
}

void play(std::string& configurationFile, const PlayContext& context) {
    if (configurationFile.empty()) configurationFile = ConfigurationPath(true, context.state.SettingsFile);
    const std::string& c = configurationFile;
    if (!readFlag(configuration::UseGUIInPlay, c)) return;
    const std::string player = ExpandSystemMacros(readString(configuration::Player, c));
    const std::string ext = readString(configuration::Extension, c);
    AppState& state = context.state;
    const std::string& target = state.TargetFile;
    const std::string file =
        readFlag(configuration::UseCUI, c) && !ext.empty() ? ChangeExtension(target, ext) : target;
    if (!blnFileExists(file)) return;
    const int show = ShowCommandFromState(readInt(configuration::GUIWindowState, c));
    const auto report = [&](const std::string& path, int message) {
        context.prompter.MsgBoxCheck(0, path + "\n" + LoadResString(message, state.LanguageOffset),
                                     kButtonsInfoOk);
    };
    PlayerProcesses& processes = processesOf(context.processes);
    // One song at a time: the last play's player goes before this one starts.
    if (readFlag(configuration::PlayerExclusive, c)) StopPlayer(state, &processes);
    // A start that fails is said, so that playing never silently does nothing.
    if (readFlag(configuration::UseAssociated, c)) {
        // The opener hands the file over and ends: nothing of it is the
        // player, and nothing is remembered to stop.
        if (!processes.start(state, {.program = file, .showCommand = show}).started) {
            report(file, strings::kCannotOpenWithAssociated);
        }
        return;
    }
    if (!blnFileExists(player)) {
        report(player, strings::kPlayerNotFound);
        return;
    }
    std::string macrosConfiguration = c;
    const auto expand = [&](const std::string& text) {
        return ExpandMacros(text, MacroOptions{}, macrosConfiguration, target, state.SettingsFile);
    };
    // A blank value is taken as none, so that an emptied field still plays.
    std::string parameters = readString(configuration::PlayerParameters, c);
    if (trimSpace(parameters).empty()) parameters = configuration::PlayerParameters.defaultValue;
    ShellRequest request{.program = player,
                         .arguments = PlayerArguments(parameters, file, expand),
                         .showCommand = show};
    request.ownProcessGroup = state.WindowMode;
    const ShellResult started = processes.start(state, request);
    if (!started.started) {
        report(player, strings::kPlayerNotFound);
    } else if (state.WindowMode && started.handle != 0) {
        state.Playing = {started.handle, file};
    }
}

}  // namespace

PlayerProcesses& systemPlayerProcesses() {
    static SystemPlayerProcesses processes;
    return processes;
}

std::vector<std::string> PlayerArguments(const std::string& parameters, const std::string& file,
                                         const std::function<std::string(const std::string&)>& expand) {
    std::vector<std::string> arguments;
    for (const std::string& word : TemplateWords(parameters)) {
        // The file is put in after the macros, so that nothing in its path is
        // taken for one.
        std::string argument;
        std::size_t from = 0;
        for (std::size_t at = findNoCase(word, kGeneratedMacro); at != std::string::npos;
             at = findNoCase(word, kGeneratedMacro, from)) {
            argument += expand(word.substr(from, at - from)) + file;
            from = at + kGeneratedMacro.size();
        }
        arguments.push_back(argument + expand(word.substr(from)));
    }
    return arguments;
}

bool PlayerRunning(AppState& state, PlayerProcesses* processes) {
    if (state.Playing.process == 0) return false;
    if (processesOf(processes).running(state.Playing.process)) return true;
    state.Playing = {};
    return false;
}

bool StopPlayer(AppState& state, PlayerProcesses* processes) {
    const ProcessId process = std::exchange(state.Playing, {}).process;
    if (process == 0) return false;
    PlayerProcesses& p = processesOf(processes);
    // One that has ended by itself is left to the reaping, which reports a
    // failed start.
    if (!p.end(process)) return false;
    std::erase_if(state.StartedPrograms, [&](const ProgramRecord& record) { return record.ProcessHandle == process; });
    p.release(process);
    return true;
}

namespace {

// position 0: the associated program; k: the player at PlayerList position k.
// Both keys in one rewrite: a player the file's code page cannot hold leaves
// the choice as it was.
FileResult choosePlayer(int position, const AppState& state, const std::function<void()>& viewUpdatePlayer) {
    if (position < 0 || position > static_cast<int>(state.PlayerList.size())) return {};  // no such menu item
    const std::string file = ConfigurationPath(true, state.SettingsFile);
    std::vector<IniWrite> writes{iniWrite(configuration::UseAssociated, position == 0)};
    if (position > 0) {
        writes.push_back(
            iniWrite(configuration::Player, state.PlayerList[static_cast<std::size_t>(position - 1)].Command));
    }
    const FileResult written = WriteIniStrings(writes, file);
    if (viewUpdatePlayer) viewUpdatePlayer();
    return written;
}

}  // namespace

void CMD_DoPlay(std::string& configurationFile, const PlayContext& context) {
    if (const auto error = catchUnexpected([&] { play(configurationFile, context); })) {
        context.prompter.ShowErrorMessage(0, error->number, error->description, "Play");
    }
}

FileResult ChoosePlayerFromToolbar(int item, const AppState& state,
                                   const std::function<void()>& viewUpdatePlayer) {
    return choosePlayer(item - 1, state, viewUpdatePlayer);
}

FileResult mnuPlayer_Click(int index, const AppState& state, const std::function<void()>& viewUpdatePlayer) {
    return choosePlayer(index, state, viewUpdatePlayer);
}

}  // namespace kirvo
