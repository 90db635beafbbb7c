#pragma once

// The part of the freedesktop Desktop Entry format that tells which program a
// launcher starts. Pure text, so it is tested on every platform.

#include <string>
#include <string_view>

namespace kirvo::platform {

// The program word of Exec (string escapes and double quotes undone) when the
// first group is [Desktop Entry] and its Type is Application; "" otherwise,
// or when Exec is missing, empty or its quote is not closed.
std::string desktopLauncherProgram(std::string_view text);

}  // namespace kirvo::platform
