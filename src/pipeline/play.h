#pragma once

// Playing: the generated file (or the target itself) goes to the
// configuration's player or to the program associated with its type.

#include <functional>
#include <string>

#include "pipeline/prompter.h"
#include "storage/app_state.h"

namespace kirvo {

struct PlayContext {
    AppState& state;
    Prompter& prompter;
};

// configurationFile "" means the current configuration; the variable then
// receives its path. Does nothing when playing is off or the file to play is
// missing. Never throws: unexpected errors are shown with the place "Play".
void CMD_DoPlay(std::string& configurationFile, const PlayContext& context);

// Player choice, written to the current configuration file; then
// viewUpdatePlayer (may be empty) refreshes the launcher's player display.
// Toolbar drop-down of the Play button: item 1 is the associated program,
// item k >= 2 the player at PlayerList position k - 1.
void ChoosePlayerFromToolbar(int item, const AppState& state, const std::function<void()>& viewUpdatePlayer);
// Popup submenu: index 0 is the associated program, index k the player at
// PlayerList position k.
void mnuPlayer_Click(int index, const AppState& state, const std::function<void()>& viewUpdatePlayer);

}  // namespace kirvo
