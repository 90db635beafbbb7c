#pragma once

// What both program entries share: reading the arguments, the answers to
// --help and --version, and the choice between windows and the console.

#include <optional>

#include "main/command_line.h"

namespace kirvo {

// The arguments of this process read as switches and a target file; the
// target is made a full path.
StartArguments readStartArguments(int argc, char** argv);

// The exit status when the arguments ask only for the usage or the version
// (printed on standard output); nullopt otherwise.
std::optional<int> answerInformationSwitches(const StartArguments& start);

// True when windows can be shown: on POSIX a display server is named (or Qt
// is given a platform explicitly); always on Windows.
bool displayAvailable();

// True when this run must not open any window.
bool runsInConsole(const StartArguments& start);

}  // namespace kirvo
