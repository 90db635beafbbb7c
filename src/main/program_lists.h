#pragma once

// The start-up rebuild of the known players and editors: the stored list plus
// what the configurations and settings name now, sorted, without duplicates
// and without entries whose program file does not exist.

#include "storage/app_state.h"

namespace kirvo {

// PlayerList from PlayerList/Item<i> plus the Player of every configuration in
// cfg/; the cleaned list is written back to the settings file.
void RebuildPlayerList(AppState& state);
// EditorList from EditorList/Item<i> plus Setting/Editor; written back likewise.
void RebuildEditorList(AppState& state);

}  // namespace kirvo
