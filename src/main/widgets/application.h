#pragma once

// Runs the program once its arguments are read: with windows when a display
// is there, or as a console program (no window, no modal box, messages on
// standard error and the log on standard output).

#include "main/command_line.h"

namespace kirvo {

// True when windows can be shown: on POSIX a display server is named (or Qt
// is given a platform explicitly); always on Windows.
bool displayAvailable();

// The process's exit status.
int runKirvo(const StartArguments& start, int argc, char** argv);

}  // namespace kirvo
