/*
 * Writes version numbers as text; revision 2 becomes 'a' + 2 - 1, which is 'b'.
 */
#include "pipeline/version.h"

namespace kirvo {

// Stops the build for a revision that VersionString would silently leave out.
static_assert(KIRVO_VERSION_REVISION >= 0 && KIRVO_VERSION_REVISION <= 26,
              "the revision is written as one letter a to z");

std::string VersionString(int major, int minor, int revision) {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (revision >= 1 && revision <= 26) text += static_cast<char>('a' + revision - 1);
    return text;
}

std::string VersionString() {
    return VersionString(KIRVO_VERSION_MAJOR, KIRVO_VERSION_MINOR, KIRVO_VERSION_REVISION);
}

}  // namespace kirvo
