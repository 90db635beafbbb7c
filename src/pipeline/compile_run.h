#pragma once

// The compile run: the configuration's script lines, macros expanded, run
// through the command interpreter; the outcome is judged by the log's error
// messages (DetectErrorInLog) and the generated file (DetectError). Two forms share the compile proper: CMD_DoCompile in window mode and
// DoCompile2 in command mode.

#include <cstdint>
#include <optional>
#include <string>

#include "pipeline/compile_stop.h"
#include "pipeline/process_runner.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"

namespace kirvo {

inline constexpr std::int32_t kCompileOk = 0;
inline constexpr std::int32_t kCompileError = 1;
inline constexpr std::int32_t kCompileEmptyOutput = 2;
// The user stopped the script: nothing was renamed or judged.
inline constexpr std::int32_t kCompileStopped = 3;

// What a window-mode run shows in the launcher and the log window.
class PlayerProcesses;

class CompileHooks {
public:
    virtual ~CompileHooks() = default;
    // Panel 1 of the launcher's status bar.
    virtual void showStatus(const std::string& text) = 0;
    virtual void ViewChange_LogView(bool logExists) = 0;
    virtual void ViewUpdate() = 0;
    // The log window with the result header (code 1, 2 or 3).
    virtual void ShowResult(int code) = 0;
    virtual void hideLogWindow() = 0;
    // The log window, when it shows, shows the log alone again, without
    // coming forward.
    virtual void refreshLogWindow() = 0;
    // A window-mode run whose script ran has ended with code (0 to 3), just
    // before compileRunning(false); a run that stopped before its script or
    // compiled nothing (no console compiler) has no verdict. For a compile
    // error, errors is the count of errors its log reports, when it names any.
    virtual void compileJudged(std::int32_t code, std::optional<int> errors) {
        (void)code;
        (void)errors;
    }
    // A window-mode run began (true) or has ended and shown its status (false).
    virtual void compileRunning(bool running) { (void)running; }
};

struct CompileContext {
    AppState& state;
    Prompter& prompter;
    EventPump pump;           // runs during the wait for the script
    WindowHandle owner = 0;   // the launcher window; 0 in command mode
    CompileHooks* hooks = nullptr;  // window mode only
    // Window mode: the launcher's stop button; a run starts with it reset.
    CompileStop* stop = nullptr;
    // The play after a compile starts its player through these; nullptr: the
    // machine's (see pipeline/play.h).
    PlayerProcesses* players = nullptr;
};

// Command mode: compiles TargetFile with preset (a configuration file path)
// when it exists, else with the file filter's choice for file, after asking
// when a named preset is missing. Returns 0, 1 or 2; 0 also when the run was
// stopped by a message. (Both forms: when every temporary name MML000 to
// MML999 is taken, the script runs with $temp$ as written and none of those
// files is deleted.)
std::int32_t DoCompile2(const std::string& file, const std::string& preset, bool play, CompileContext& context);

// The configuration file the file filter chooses for file, else the current
// one: command mode's choice when no preset is named.
std::string ConfigurationForFile(const std::string& file, const std::string& settingsFile);

// Window mode: compiles TargetFile with the current configuration, unless it
// does not exist or Compiling says a run is already in progress. Compiling is
// cleared at the end whatever happened, and the status panel shows the
// configuration name again; a run whose script ran is judged by the hooks.
void CMD_DoCompile(CompileContext& context, bool& Compiling);

// Moves the short-named result with extension ext (the short form of
// targetFile with ext) to its long name. False when the short-named file is
// missing or the move fails.
bool blnRenameShortToLong(const std::string& ext, const std::string& targetFile);

}  // namespace kirvo
