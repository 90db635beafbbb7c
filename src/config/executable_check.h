#pragma once

// Whether a file dropped on the console, player or editor frame is a program.
// Windows names programs by .exe and follows .lnk shortcuts; POSIX looks at
// the execute permission and follows desktop launchers (.desktop).

#include <string>

#include "pipeline/prompter.h"
#include "storage/app_state.h"
#include "storage/paths.h"

namespace kirvo::config {

// path when it names a program (a shortcut to one counts, and is kept as the
// shortcut's own path, as is a symbolic link); "" when it does not. style
// picks the rule set; shortcuts are always read by this platform's reader.
std::string strExecutableFile(const std::string& path, Prompter& prompter, WindowHandle owner,
                              PathStyle style = kNativePathStyle);

// What the shortcut at path starts; "" when nothing is there or it cannot be
// read. Only a failure of the system itself is reported (an error box).
std::string strShortcutTarget(const std::string& path, Prompter& prompter, WindowHandle owner);

}  // namespace kirvo::config
