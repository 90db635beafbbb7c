#pragma once

// The process runner: every external program (the compile's interpreter,
// players, the editor, launcher items, documents and links) is started here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/compile_stop.h"
#include "platform/process.h"
#include "storage/app_state.h"

namespace kirvo {

// Handles pending user-interface events; called between the steps of a wait.
using EventPump = std::function<void()>;

// The parameters text as program arguments. A text with a blank is one
// argument: Windows passes it enclosed in double quotes on the command line,
// POSIX passes the text itself as one argv element (an argv element needs no
// quotes), so the program sees the same single argument on both. Quotes the
// caller wrote stay. An empty text is no argument.
std::vector<std::string> ParameterArguments(const std::string& parameters);

// The words of a parameters template (the player's parameters, the editor's
// go-to-line template): blanks and tabs outside double quotes separate them,
// the quotes go; "" is an empty word.
std::vector<std::string> TemplateWords(std::string_view text);

// An argument as the program sees it whole: on Windows one with a blank,
// or an empty one, enclosed in double quotes; elsewhere the text itself.
std::string QuotedArgument(const std::string& argument);

// Arguments already split, as the program is to receive them: POSIX passes
// each as it is; Windows quotes each as QuotedArgument does, so that the
// command line splits back into the same list.
std::vector<std::string> QuotedArguments(const std::vector<std::string>& arguments);

// Stored window-state code to Windows show command: 2 -> 6 (minimize),
// 3 -> 3 (maximize), anything else -> 1 (normal).
int ShowCommandFromState(int windowState);

// What to start, and how. Every member has an initializer, so that callers
// name only what they set.
struct ShellRequest {
    std::string program{};        // a program, a document or a URL
    std::string parameters{};     // one text; see ParameterArguments
    // When not empty, the arguments in place of parameters, each received
    // whole by the program: one argv element on POSIX; on Windows each is
    // quoted as QuotedArguments quotes it.
    std::vector<std::string> arguments{};
    // The program is a document: it is only ever opened with its associated
    // program, never run itself (not even when it is an executable file), and
    // nothing else is tried when that fails.
    bool documentOnly = false;
    std::string workingFolder{};  // "" keeps the current folder
    int showCommand = platform::kShowNormal;
    WindowHandle owner = 0;
    bool wait = false;  // wait until the program ends
    EventPump pump{};   // runs between the steps of a wait; may be empty
    // A console program: it gets a terminal window when the show command asks
    // for one and a display is present.
    bool console = false;
    // Looked at between the steps of a wait: once requested, the program and
    // everything it has started are ended and the wait returns.
    const CompileStop* stop = nullptr;
    // The program's error output is kept for the report of a failed start
    // (see platform::SpawnRequest); RunProgram sets it for what it records.
    bool keepErrorOutput = false;
    // POSIX: it leads a process group of its own without a wait too, so that
    // EndProgramGroup ends it with everything it has started. Windows: no
    // effect (a job of its own would end it when this program ends), so
    // EndProgramGroup ends the program alone.
    bool ownProcessGroup = false;
};

struct ShellResult {
    bool started = false;
    ProcessId handle = 0;  // 0 when nothing started
    // Set by a wait alone: the program's exit code (also after a stop, when
    // it is known), or kStillActive when the wait ended first.
    int exitCode = 0;
    bool stopped = false;  // the wait ended the program for the stop request
};

class clsExecute {
public:
    // Ends a running wait of ShellX at its next step (the pump may set it).
    bool Terminated = false;
    void terminate() { Terminated = true; }

    // Starts a program (an executable file or a program on PATH, with the
    // parameters) or opens a document or URL with its associated program.
    // When that fails, the program path alone is started in a normal window.
    // With wait, the pump runs between waits of at most 100 ms until the
    // program ends, Terminated is set or the request's stop is requested (the
    // program is then ended as EndWaitedPrograms ends it). A program waited
    // for leads a process group of its own (POSIX) or a job (Windows), and a
    // request to stop this program during the wait (Ctrl+C, SIGTERM) ends
    // that group before this program ends (see platform/stop_request.h).
    ShellResult ShellX(const ShellRequest& request);

private:
    // True when the stop request ended the program.
    bool waitForProcess(ProcessId process, int& exitCode, const EventPump& pump, const CompileStop* stop) const;
};

// ShellX through a fresh clsExecute; in window mode a started program is
// appended to state.StartedPrograms so the launcher can end it at exit.
ShellResult RunProgram(AppState& state, const ShellRequest& request);

// Milliseconds of a steady clock: the start times of StartedPrograms.
std::int64_t steadyNowMs();

// A started program that ended with a failure status soon after its start.
struct FailedStart {
    std::string name;
    int exitCode = 0;
    std::string errorLine;  // the first line of its error output; "" when none
};
// How soon after its start a program's failure counts as a failed start
// (the reaping runs about once a second).
inline constexpr std::int64_t kFailedStartMs = 2000;

// Forgets the started programs that have ended, reaping them (no zombie
// stays): a record is kept for AutoShutDown only while its program runs.
// Returns those that ended with a failure status within kFailedStartMs of
// their start, as of nowMs.
// The kept error output of a program still running after that time is
// emptied (only a failed start reads it).
// A forgotten player is no longer state.Playing.
std::vector<FailedStart> ReapStartedPrograms(AppState& state, std::int64_t nowMs = steadyNowMs());

// How much of a program's error output is read, and how long its first line
// may be in the status bar.
inline constexpr std::size_t kErrorOutputReadBytes = 512;
inline constexpr std::size_t kErrorLineBytes = 200;

// The first line of error output that is not blank, as the status bar can
// show it: trimmed, each invalid UTF-8 byte and control character replaced
// (U+FFFD, a blank), cut after at most kErrorLineBytes at a character's end
// with "..." added.
std::string FirstErrorLine(std::string_view output);

// Ends every program a ShellX wait is waiting for, with everything it has
// started: asked to end, killed after a grace time of 2 s when anything of it
// is left. Each of those waits then returns as for a program that ended.
void EndWaitedPrograms();

// Ends a program started with ownProcessGroup, with everything it has
// started, as a stopped compile is ended (asked to end, killed after the
// grace). False when nothing of it was running.
bool EndProgramGroup(ProcessId process);

// Ends a program recorded in StartedPrograms and releases its handle. False
// when it had already ended (it is left alone) or could not be ended.
bool TerminateProgram(ProcessId processHandle);

}  // namespace kirvo
