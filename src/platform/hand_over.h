#pragma once

// This run's arguments as the system handed them over, and the handing over
// of the run to another program with them unchanged: how kirvo becomes
// kirvo-gui when windows are needed. The text rules are shared
// (hand_over.cpp); one implementation per platform of the rest:
// posix/hand_over_posix.cpp and windows/hand_over_win32.cpp.

#include <optional>
#include <string>
#include <string_view>

namespace kirvo::platform {

// The part of a full process command line (as Windows hands it over) that
// follows the program's own path, quoted or not.
std::string_view commandLineAfterProgram(std::string_view fullCommandLine);

// The command line that starts program with argumentText, the text that
// followed the program's path in this process's own command line: the path
// quoted, then that text as it is, every blank and quote kept, so that the
// program reads the very arguments this one read.
std::string handOverCommandLine(const std::string& program, std::string_view argumentText);

// This run's argument text without the program's own path, as the system
// handed it over: on Windows the rest of the process's command line, blanks
// and quotes as typed; nullopt on POSIX, where the arguments arrive split
// already (argv).
std::optional<std::string> rawArgumentText();

// Hands this run over to program with this run's arguments unchanged (argv:
// this process's own, argv[0] included), and gives its exit status.
// POSIX: program takes this process's place (its id, standard handles,
// current folder and, once it ends, its exit status), so this returns only
// when program cannot be started. Windows: program is started with
// handOverCommandLine(program, rawArgumentText()), this process's standard
// handles, environment and current folder; this waits for it to end and
// returns its exit code. nullopt when program cannot be started.
std::optional<int> handOverRun(const std::string& program, char** argv);

}  // namespace kirvo::platform
