#pragma once

// The compiler messages of a target's log as its configuration reads them:
// with the configuration's ErrorPattern, or the built-in forms when it has
// none or one that cannot be used.

#include <string>
#include <string_view>

#include "pipeline/log_messages.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"

namespace kirvo {

// The matcher for configurationFile's ErrorPattern. A pattern it cannot use
// is told through prompter's ShowNotice (naming the key and the configuration) once a
// session for each configuration and pattern, and the built-in forms are
// used.
LogMessageMatcher ConfigurationMessageMatcher(const std::string& configurationFile, AppState& state,
                                              Prompter& prompter, WindowHandle owner);

// The full path of the file a message names: the target for "", else the
// name resolved against the target's folder (an absolute name stays). It is
// only ever shown or opened, never run.
std::string MessageFilePath(std::string_view file, const std::string& targetFile);

// The messages of targetFile's log, holding the text they view; none when
// there is no log or it cannot be read.
LogMessages TargetLogMessages(const std::string& targetFile, const LogMessageMatcher& matcher);

}  // namespace kirvo
