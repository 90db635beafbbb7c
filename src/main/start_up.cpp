/*
 * Takes a start from its parsed arguments to an exit status. RunStartUp fills in the settings path
 * and the language, which the later steps read from the shared state, checks that the settings can
 * be read, and enters one of three roads. Each road asks the ports about another instance before
 * it does its work, and records what happened in a StartUpOutcome. ExitStatus must be called after
 * the road has ended, with the number of messages shown by then.
 */
#include "main/start_up.h"

#include <cstdio>

#include "main/program_lists.h"
#include "pipeline/compile_run.h"
#include "pipeline/play.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// Kept apart from the compile results 1 and 2, so that a script can tell a stopped run from a
// failed compile.
constexpr int kStoppedByMessage = 3;
constexpr int kNoWindow = 64;

StartUpOutcome compileNow(const StartArguments& start, AppState& state, Prompter& prompter, StartUpPorts& ports,
                          const EventPump& pump) {
    StartUpOutcome outcome{Road::CompileNow};
    // The other instance is not brought forward here, because a compile from the command line
    // should not raise a window.
    if (ports.blnPrevInstance(false)) {
        outcome.previousInstance = true;
        prompter.MsgBoxCheck(0, LoadResString(strings::kAlreadyStarted, state.LanguageOffset), kButtonsInfoOk);
        return outcome;
    }
    if (!blnFileExists(start.file)) {
        // Name what was asked for: the argument that named no file.
        const std::string& named = start.file.empty() ? start.missingFile : start.file;
        prompter.MsgBoxCheck(0, named + "\n" + LoadResString(strings::kFileNotFound, state.LanguageOffset),
                             kButtonsInfoOk);
        // result is still 0 here; the message just shown is what makes the exit status 3.
        return outcome;
    }
    // Set before the compile and before ShowResult, which takes no file name and has to find the
    // target in the state.
    state.TargetFile = start.file;
    state.WindowMode = false;
    CompileContext context{state, prompter, pump};
    outcome.result = DoCompile2(start.file, start.presetPath, start.play, context);
    // These two results show the log whether or not it was asked for. Any other result shows it
    // only on request, and then with kCompileOk as the status.
    if (outcome.result == kCompileError || outcome.result == kCompileEmptyOutput) {
        ports.ShowResult(outcome.result);
        outcome.logShown = true;
    } else if (start.showLog) {
        ports.ShowResult(kCompileOk);
        outcome.logShown = true;
    }
    return outcome;
}

StartUpOutcome showLog(const StartArguments& start, AppState& state, StartUpPorts& ports) {
    StartUpOutcome outcome{Road::ShowLog};
    outcome.previousInstance = ports.blnPrevInstance(true);
    // Returns before the state is touched; the other instance has been asked to come forward.
    if (outcome.previousInstance) return outcome;
    state.TargetFile = start.file;
    state.WindowMode = false;
    ports.ShowResult(kCompileOk);
    outcome.logShown = true;
    return outcome;
}

StartUpOutcome windowMode(const StartArguments& start, AppState& state, Prompter& prompter, StartUpPorts& ports) {
    StartUpOutcome outcome{Road::Window};
    state.WindowMode = true;
    // Asked before the lists are rebuilt, since the rebuild can write the settings file that the
    // running instance uses too.
    outcome.previousInstance = ports.blnPrevInstance(true);
    if (outcome.previousInstance) return outcome;
    state.InTray = false;
    state.Terminating = false;
    state.StartedPrograms.clear();
    {
        const IniReadScope lists;  // the program lists read the settings once
        state.UseAltPopUp = readFlag(settings::UseAltPopUp, state.SettingsFile);
        RebuildPlayerList(state);
        RebuildEditorList(state);
    }
    outcome.launcherStarted = ports.startLauncher(start.file);
    // Playing needs a launcher that has started, so a console run ignores the play switch on this
    // road.
    if (outcome.launcherStarted && start.play) {
        std::string currentConfiguration;
        CMD_DoPlay(currentConfiguration, PlayContext{state, prompter});
    }
    return outcome;
}

}  // namespace

StartUpOutcome RunStartUp(const StartArguments& start, AppState& state, Prompter& prompter, StartUpPorts& ports,
                          const EventPump& pump) {
    state.SettingsFile = SettingsFilePath();
    {
        // The texts' code page and language: one decision, one read of the section.
        const IniReadScope texts;
        settings::chooseLegacyTextOf(state.SettingsFile);
        // Must come before the check below, whose message is already shown in the user's language.
        state.LanguageOffset = ReadLanguageOffset(state.SettingsFile);
    }
    // Every setting would read as its default, and a later save would put
    // the defaults in its place: say so and stop.
    if (start.compileNow || !start.showLog) {
        // Only a plain log view skips this check, so a log can still be shown when the settings
        // cannot be read.
        if (const FileResult readable = IniFileReadable(state.SettingsFile); !readable) {
            prompter.MsgBoxCheck(0,
                                 state.SettingsFile + "\n" +
                                     LoadResString(strings::kSettingsUnreadable, state.LanguageOffset) +
                                     readable.error().message(),
                                 kButtonsInfoOk);
            // The road is recorded although it was not taken, because ExitStatus chooses by it.
            // Both cases end with 3: a compile through the message counted above, window mode
            // through settingsUnreadable.
            StartUpOutcome outcome{start.compileNow ? Road::CompileNow : Road::Window};
            outcome.settingsUnreadable = true;
            return outcome;
        }
    }
    // Tested first, so when both switches are given the compile runs and showLog only asks for its
    // log afterwards.
    if (start.compileNow) return compileNow(start, state, prompter, ports, pump);
    if (start.showLog) return showLog(start, state, ports);
    return windowMode(start, state, prompter, ports);
}

int CommandModeExitStatus(const StartUpOutcome& outcome, int messagesShown) {
    // The compile's own result wins over the count: kCompileError with four messages shown still
    // returns kCompileError.
    if (outcome.result == kCompileError || outcome.result == kCompileEmptyOutput) return outcome.result;
    return messagesShown > 0 ? kStoppedByMessage : 0;
}

int ExitStatus(const StartUpOutcome& outcome, int messagesShown) {
    if (outcome.road != Road::Window) return CommandModeExitStatus(outcome, messagesShown);
    if (outcome.settingsUnreadable) return kStoppedByMessage;
    // Finding another instance is a success for window mode, as that instance was asked to come
    // forward. What remains is a launcher that could not be shown.
    if (outcome.launcherStarted || outcome.previousInstance) return 0;
    std::fputs("kirvo: the launcher window needs a display; without one use -compilenow or -showlog "
               "with a file (see kirvo --help).\n",
               stderr);
    return kNoWindow;
}

}  // namespace kirvo
