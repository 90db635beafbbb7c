/*
 * Checks the ASCII text helpers with plain and UTF-8 input. Expected strings are compared byte for
 * byte.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(Text, CaseFoldingTouchesAsciiOnly) {
    EXPECT_TRUE(equalsNoCase("Setting", "sETTING"));
    EXPECT_FALSE(equalsNoCase("\xc3\xa4", "\xc3\x84"));  // ä and Ä stay distinct bytes
    EXPECT_EQ(toLowerAscii("AbC\xc3\x84"), "abc\xc3\x84");
}

TEST(Text, ReplaceAllNoCaseNeverRescansInsertedText) {
    struct Case { const char* text; const char* needle; const char* replacement; const char* expected; };
    // The scan goes left to right and resumes behind each insertion: in "aaa" the first two
    // letters become "b", the third alone is no match, so "ba" results.
    const Case cases[] = {
        {"$FN$ and $fn$", "$fn$", "song", "song and song"},
        {"$a$", "$a$", "$a$$a$", "$a$$a$"},
        {"no macro", "$x$", "y", "no macro"},
        {"aaa", "aa", "b", "ba"},
        {"", "x", "y", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceAllNoCase(c.text, c.needle, c.replacement), c.expected) << c.text;
    }
}

TEST(Text, TrimBlanksKeepsTabs) {
    EXPECT_EQ(trimBlanks("  a b \t "), "a b \t");
    EXPECT_EQ(trimSpace(" \t a b \r\n"), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
}

}  // namespace
}  // namespace kirvo
