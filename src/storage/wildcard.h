#pragma once

#include <string_view>

namespace kirvo {

// True when name matches pattern, in which "*" stands for any run of
// characters and "?" for exactly one (one UTF-8 sequence). ignoreCase folds
// ASCII letters only, as file names are compared on Windows; POSIX names are
// matched case-sensitively.
bool wildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase);

}  // namespace kirvo
