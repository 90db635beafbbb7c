#pragma once

// The launcher items of the settings file and the starts they make, as rules
// without a window: the launcher calls them and passes the requests to the
// runner.

#include <string>
#include <vector>

#include "pipeline/process_runner.h"
#include "storage/app_state.h"

namespace kirvo {

// `AddExternalProgram`'s records, from one read of the settings file, with the
// target-independent macros of Command, Option and StartUpFolder expanded.
// Items run from 1 to ItemCount, but never past the highest item number that
// has a key of its own (nor past kMaxListItems): a damaged count must neither
// stall the program nor fill its memory with empty rows.
std::vector<ProgramRecord> loadLauncherItems(const std::string& settingsFile);
// The same in two steps: the records as stored (no macro expanded), read
// only from the section ExternalProgram, then with the system macros
// expanded, which asks the machine afresh.
std::vector<ProgramRecord> launcherItemTexts(const std::string& settingsFile);
std::vector<ProgramRecord> withSystemMacrosExpanded(const std::vector<ProgramRecord>& stored);

// `ExternalProgramStartUp`: one request for each item whose AutoRun, read
// again, is exactly 1, with its texts as loaded (no target-file macros) and
// its window state as the show command (0 hidden, 2 minimised, 3 maximised,
// anything else normal).
std::vector<ShellRequest> startUpRequests(const std::vector<ProgramRecord>& items, const std::string& settingsFile);

// `CMD_RunLauncherItem`: the item of the selected row (0-based) when the row
// is one of items, else the typed command line ("program|parameters", split
// at the first "|", run in the program folder). Every text gets the full
// macro expansion with long names for the current configuration and the
// target file. The request is never checked here: the runner reports a
// program that cannot start, an empty one included.
ShellRequest launcherItemRequest(const std::vector<ProgramRecord>& items, int selectedRow,
                                 const std::string& typedText, const AppState& state);

}  // namespace kirvo
