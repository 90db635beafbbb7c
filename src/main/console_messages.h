#pragma once

// The compiler's messages as console mode repeats them on standard error,
// one a line, in the form terminals and other editors' error matchers read:
// FILE:LINE:COL: SEVERITY: MESSAGE, or FILE:LINE: SEVERITY: MESSAGE without a
// column. FILE is a full path (the target's when the message names none).

#include <string>

#include "pipeline/log_messages.h"

namespace kirvo {

std::string ConsoleMessageLines(const LogMessages& found, const std::string& targetFile);

}  // namespace kirvo
