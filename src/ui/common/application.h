#pragma once

// The run with windows: message boxes, the log window, the event loop.

#include "main/command_line.h"

namespace kirvo {

// Runs the start-up roads with windows and returns the exit status.
int runWithWindows(const StartArguments& start, int argc, char** argv);

}  // namespace kirvo
