/*
 * Checks wildcardMatch with a table of patterns where case counts, then with calls that switch its
 * third argument, the one that makes ASCII letters match whatever their case.
 */
#include "storage/wildcard.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(Wildcard, StarAndQuestionMark) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The names are picked so that a shortcut fails: "a*b" takes "abab" only if the star gives up
    // the first b and stretches over "ba", and "*?x" refuses "x" because the question mark must
    // use up one character.
    const Case cases[] = {
        {"*.ini", "default.ini", true},
        {"*.ini", ".ini", true},
        {"*.ini", "default.ini.bak", false},
        {"*.ini", "default.inix", false},
        {"*", "", true},
        {"*", "anything", true},
        {"?", "", false},
        {"?.mml", "a.mml", true},
        {"?.mml", "ab.mml", false},
        {"?.mml", "\xc3\xa9.mml", true},  // one character of two bytes
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*b", "abab", true},
        {"**x", "x", true},
        {"*?x", "x", false},
        {"song", "song", true},
        {"song", "songs", false},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcardMatch(c.pattern, c.name, false), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(Wildcard, CaseIsIgnoredOnlyWhenAsked) {
    EXPECT_TRUE(wildcardMatch("*.ini", "DEFAULT.INI", true));
    EXPECT_FALSE(wildcardMatch("*.ini", "DEFAULT.INI", false));
    EXPECT_TRUE(wildcardMatch("S?NG.mml", "song.MML", true));
    // Only ASCII letters fold: the bytes of other characters stay distinct.
    EXPECT_FALSE(wildcardMatch("\xc3\xa9", "\xc3\x89", true));
}

}  // namespace
}  // namespace kirvo
