#pragma once

// Playing: the generated file (or the target itself) goes to the
// configuration's player or to the program associated with its type. In
// window mode the player the last play started is remembered, so that the
// next play can end it first and the user can stop it.

#include <functional>
#include <string>
#include <vector>

#include "pipeline/process_runner.h"
#include "pipeline/prompter.h"
#include "platform/file_result.h"
#include "storage/app_state.h"

namespace kirvo {

// What a play does with processes, behind a seam so that its rules are tested
// without real players.
class PlayerProcesses {
public:
    virtual ~PlayerProcesses() = default;
    // RunProgram.
    virtual ShellResult start(AppState& state, const ShellRequest& request) = 0;
    // False once the program has ended (or is no program of ours).
    virtual bool running(ProcessId process) = 0;
    // EndProgramGroup: asked to end, killed after the grace, with everything
    // it has started. False when nothing of it was running.
    virtual bool end(ProcessId process) = 0;
    // Forgets an ended program's handle.
    virtual void release(ProcessId process) = 0;
};

// The processes of this machine.
PlayerProcesses& systemPlayerProcesses();

struct PlayContext {
    AppState& state;
    Prompter& prompter;
    PlayerProcesses* processes = nullptr;  // nullptr: systemPlayerProcesses()
};

// configurationFile "" means the current configuration; the variable then
// receives its path. Does nothing when playing is off or the file to play is
// missing. With PlayerExclusive (the default) the player the last play
// started is ended first when it still runs. Never throws: unexpected errors
// are shown with the place "Play".
void CMD_DoPlay(std::string& configurationFile, const PlayContext& context);

// The player the last play started still runs. Once it has ended it is
// forgotten.
bool PlayerRunning(AppState& state, PlayerProcesses* processes = nullptr);

// Ends the player the last play started, with everything it has started,
// when it still runs. Its record goes with it, so that its end is never taken
// for a failed start. True when it was running.
bool StopPlayer(AppState& state, PlayerProcesses* processes = nullptr);

// The player's parameters (Configure/PlayerParameters) as its arguments: the
// text is split at blanks outside double quotes first (the quotes go; "" is
// an empty argument), then each word's macros are expanded by expand and each
// $generated$ becomes file. So a path with blanks or any other character
// stays one argument, quoted or not.
std::vector<std::string> PlayerArguments(const std::string& parameters, const std::string& file,
                                         const std::function<std::string(const std::string&)>& expand);

// Player choice, written to the current configuration file; then
// viewUpdatePlayer (may be empty) refreshes the launcher's player display.
// Fails, the file unchanged, when the write fails (a player command the
// file's code page cannot hold: FileResult::outsideCodePage).
// Toolbar drop-down of the Play button: item 1 is the associated program,
// item k >= 2 the player at PlayerList position k - 1.
FileResult ChoosePlayerFromToolbar(int item, const AppState& state,
                                   const std::function<void()>& viewUpdatePlayer);
// Popup submenu: index 0 is the associated program, index k the player at
// PlayerList position k.
FileResult mnuPlayer_Click(int index, const AppState& state, const std::function<void()>& viewUpdatePlayer);

}  // namespace kirvo
