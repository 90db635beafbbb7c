#pragma once

// Starting, waiting for and ending other processes. One implementation per
// platform: posix/process_posix.cpp and windows/process_win32.cpp.
//
// The POSIX side keeps every child it starts in a table until the child has
// been reaped and released, so that a process started without waiting never
// stays a zombie for long: each spawn, wait and terminate reaps the children
// that have ended (their exit codes are kept for a later wait), and
// reapFinishedChildren() does the same on demand. A process id stays valid
// for waitForExit and terminateProcess until releaseProcess, even after the
// child was reaped, and is never signalled once it has ended (so a reused id
// is safe).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_handle.h"

namespace kirvo {

// A platform process handle: the process id on POSIX, a HANDLE on Windows.
using ProcessId = std::intptr_t;

namespace platform {

// The Windows show commands the program passes around.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowMinimized = 6;

// The exit code a wait reports while the process is still running.
inline constexpr int kStillActive = 259;

struct SpawnRequest {
    std::string program;                 // a path, or a bare name looked up on PATH
    std::vector<std::string> arguments;  // passed as they are, one element each
    std::string workingFolder;           // "" keeps the current folder
    int showCommand = kShowNormal;
    bool console = false;  // a console program: give it a terminal window when one is wanted
    WindowHandle owner = 0;  // Windows: the window that owns the shell's own messages
    // The program leads a process group of its own (POSIX) or runs in a job
    // of its own (Windows), so that endProcessGroup reaches everything it
    // starts. On Windows the job also ends with this program, however that
    // ends, until the process is released.
    bool ownProcessGroup = false;
    // Its standard error goes to an unlinked temporary file of its own, kept
    // with the process id until releaseProcess (see errorOutputStart). When
    // no such file can be made, the program starts with this program's.
    // Windows: for programs started by CreateProcess alone, not console ones.
    bool keepErrorOutput = false;
};

// The full path of the executable file a program names: the path itself when
// it holds a separator, else the first match on PATH; nullopt when none.
std::optional<std::string> findProgram(const std::string& program);

// Starts an executable file or a program on PATH. nullopt when it cannot be
// started (not found, not executable, working folder missing, exec refused).
std::optional<ProcessId> spawnProgram(const SpawnRequest& request);

// Opens a document or URL with the desktop's associated program; the id is
// that of the opener process.
// Windows uses showCommand and owner; the desktop opener on POSIX has neither.
// keepErrorOutput as in SpawnRequest (POSIX only: the shell has no error output).
std::optional<ProcessId> openWithAssociatedProgram(const std::string& documentOrUrl, int showCommand = kShowNormal,
                                                   WindowHandle owner = 0, bool keepErrorOutput = false);

// The first bytes (at most maxBytes) the process has written to its kept
// error output since it started or was last discarded; "" when none is kept.
std::string errorOutputStart(ProcessId process, std::size_t maxBytes);

// Empties the kept error output, so that a program that goes on writing
// there for hours does not fill the temporary folder.
void discardErrorOutput(ProcessId process);

enum class WaitResult { Exited, Running, Error };

// Waits at most timeoutMs for the process to end and returns as soon as it
// does (or, with Running, as soon as a signal arrives, so that the caller can
// look at what the signal asked). On Exited, exitCode holds its code (128 +
// signal number when a signal ended it). Error: the id is not a process this
// program started.
WaitResult waitForExit(ProcessId process, int timeoutMs, int& exitCode);

// Asks the process to end. False when it has already ended or is unknown.
bool terminateProcess(ProcessId process);

// Ends the process and, when it leads a group of its own, every process left
// in that group: asked to end first (SIGTERM; stopped ones are continued so
// that they can), killed (SIGKILL) when any of it is still there after
// graceMs. Returns once none of it is left, or shortly after the kill. False
// when nothing of it was running or the id is unknown. Windows: the job it
// runs in is terminated at once, graceMs bounding the wait until it is empty;
// a process without a job is terminated alone.
bool endProcessGroup(ProcessId process, int graceMs);

// Forgets the id and closes its kept error output. A child that is still
// running is reaped once it ends.
void releaseProcess(ProcessId process);

// Reaps every child that has ended; see the note at the top.
void reapFinishedChildren();

// What decides whether a console program gets a terminal window. Without a
// display no terminal is looked for: none would be used.
struct TerminalEnvironment {
    bool displayPresent = false;
    std::string configuredTerminal;  // full path of $KIRVO_TERMINAL, "" when unset or not found
    std::string xterm;               // full path of xterm on PATH, "" when absent
};

TerminalEnvironment currentTerminalEnvironment();

// The argv to execute for programPath and its arguments: wrapped in a
// terminal ("terminal -e program args...") when the request is a console
// program shown normal or maximized on a display and a terminal is known;
// else the program itself. Only terminals that stay in the foreground until
// their command ends are used, so a wait on the terminal is a wait on the
// program.
std::vector<std::string> spawnArgv(const std::string& programPath, const SpawnRequest& request,
                                   const TerminalEnvironment& environment);

#ifndef _WIN32
// For tests: later spawns use the polling wait instead of a process
// descriptor, as on kernels without pidfd_open.
void forcePollingWaitForTests(bool on);
#endif

}  // namespace platform
}  // namespace kirvo
