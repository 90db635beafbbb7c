#pragma once

#include <string>

namespace kirvo {

// major "." minor, then the revision as a lower-case letter when it is not 0
// (1 gives "a"): 1.5 with revision 2 gives "1.5b". A revision outside 1 to 26
// adds no letter.
std::string VersionString(int major, int minor, int revision);
// The version of this build.
std::string VersionString();

}  // namespace kirvo
