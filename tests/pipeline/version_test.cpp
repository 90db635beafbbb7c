/*
 * Checks how three version numbers become text: revisions 1 to 26 add a letter from a to z, while
 * 0 and 27 add nothing.
 */
#include "pipeline/version.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(VersionString, RevisionBecomesALetter) {
    struct Case { int major, minor, revision; const char* expected; };
    const Case cases[] = {
        {1, 5, 2, "1.5b"}, {1, 5, 0, "1.5"}, {1, 5, 1, "1.5a"}, {2, 10, 26, "2.10z"}, {0, 1, 0, "0.1"},
        {1, 0, 27, "1.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionString(c.major, c.minor, c.revision), c.expected);
    }
}

}  // namespace
}  // namespace kirvo
