#pragma once

// Path text of the Windows side: extensions and the ";"-separated lists of
// the environment (PATH, PATHEXT).

#include <string>
#include <string_view>
#include <vector>

namespace kirvo::platform {

// The entries of list, blanks around them and surrounding double quotes
// removed; empty entries dropped.
std::vector<std::string> splitPathList(const std::string& list);

// The extensions of PATHEXT with their dots; the system's default when unset.
std::vector<std::string> executableExtensions();

// The extension of the last component of path with its dot ("" when the
// name has none); "\", "/" and a drive's ":" end a folder part.
std::string_view dottedExtension(std::string_view path);

}  // namespace kirvo::platform
