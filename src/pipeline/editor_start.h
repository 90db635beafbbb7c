#pragma once

// Starting the user's editor (Setting/Editor, Option/EditorWindowState,
// Option/UseAssociatedEditor): on the target file when it is set, and on a
// file a compiler message names, at the message's line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/macros.h"
#include "pipeline/process_runner.h"
#include "storage/app_state.h"

namespace kirvo {

// The request that opens file (a full path) in the editor of the settings,
// the file its one parameter (the program "" when no editor is set); with
// UseAssociatedEditor 1, the file opened with its associated program.
ShellRequest EditorRequest(const AppState& state, const std::string& file, WindowHandle owner);

// Where a message points: the file as the message names it ("" for the
// target file), its line and column from 1 (0 or less: unknown).
struct SourcePlace {
    std::string file;
    std::int64_t line = 0;
    std::int64_t column = 0;
    friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

// The editor's arguments for Setting/EditorGoToLine (a template without a
// word, empty or blanks only, is "$file$"): the template split into words at blanks outside double quotes
// (the quotes go), then in each word the system macros and then, in one pass,
// $line$, $col$ and $file$ replaced (a line or column below 1 is 1). A value
// is never split, quoted away or expanded again, whatever it holds (the
// process runner quotes each for Windows).
std::vector<std::string> GoToLineArguments(std::string_view pattern, const std::string& file, std::int64_t line,
                                           std::int64_t column, const MacroEnvironment& environment);

enum class EditorOpen {
    Started,
    FileMissing,  // the named file is not an existing file: nothing started
    IsProgram,    // to be opened with its associated program, but it is an executable: nothing started
    NotStarted,   // the editor could not be started
};
struct EditorOpenResult {
    EditorOpen outcome = EditorOpen::NotStarted;
    std::string file;     // the full path; as named when there is no target
    std::string program;  // what was started, or failed to start
};

// Starts a program; RunProgram by default, a recorder in the tests.
using ProgramStarter = std::function<ShellResult(AppState&, const ShellRequest&)>;

// Opens the file place names (resolved against targetFile as
// MessageFilePath resolves it; nothing without a target) at its line in
// the editor, with the parameters of Setting/EditorGoToLine, through start.
// With no editor set or UseAssociatedEditor 1 the file is opened with its
// associated program, without a line. Only a file that exists is opened, and
// it is only ever an argument or a document, never run.
EditorOpenResult OpenEditorAt(AppState& state, const std::string& targetFile, const SourcePlace& place,
                              WindowHandle owner, const ProgramStarter& start = RunProgram);

// The status-bar text for a result: "" for Started and NotStarted (a failed
// start is told when the started programs are reaped).
std::string EditorOpenMessage(const EditorOpenResult& result, int languageOffset);

}  // namespace kirvo
