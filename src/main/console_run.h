#pragma once

// A run without any window: messages go to standard error (questions take
// their safe answer), the log text to standard output, and the exit status
// tells the result.

#include "main/command_line.h"

namespace kirvo {

// Runs the start-up roads in the console and returns the exit status.
int runConsole(const StartArguments& start);

}  // namespace kirvo
