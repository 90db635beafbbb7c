#include "platform/legacy_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kirvo::platform {
namespace {

TEST(LegacyText, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain [Section] key=value", true},
        {"\xe6\x9b\xb2", true},          // U+66F2
        {"\xf0\x9f\x8e\xb5", true},      // U+1F3B5
        {"\x8b\xc8", false},             // the same character in Shift_JIS
        {"\x90\xdd\x92\xe8", false},
        {"caf\xe9", false},              // Latin-1
        {"\xe6\x9b", false},             // cut short
        {"\xc0\xaf", false},             // overlong "/"
        {"\xe0\x80\xaf", false},         // overlong "/"
        {"\xed\xa0\x80", false},         // a surrogate
        {"\xf4\x90\x80\x80", false},     // beyond U+10FFFF
        {"\xf5\x80\x80\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(LegacyText, ShiftJisBothWays) {
    struct Case {
        std::string sjis;
        std::string utf8;
    };
    const Case cases[] = {
        {"\x8b\xc8", "\xe6\x9b\xb2"},                                  // U+66F2
        {"a=\x90\xdd\x92\xe8", "a=\xe8\xa8\xad\xe5\xae\x9a"},          // U+8A2D U+5B9A
        {"\x83\x65\x83\x58\x83\x67", "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"},
        // Second bytes that are "\": a shell would take them for escapes.
        {"\x83\x5c\x83\x74\x83\x67\x95\x5c", "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe8\xa1\xa8"},
        {"\xd0\xb8", "\xef\xbe\x90\xef\xbd\xb8"},                      // half-width katakana
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legacyToUtf8(c.sjis, 932), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToLegacy(c.utf8, 932), c.sjis) << c.utf8;
    }
    EXPECT_EQ(utf8ToLegacy("caf\xc3\xa9", 437), "caf\x82");
}

TEST(LegacyText, MissingCharactersBecomeAQuestionMarkNeverALookAlike) {
    EXPECT_EQ(utf8ToLegacy("\xe6\x9b\xb2", 437), "?");
    EXPECT_EQ(utf8ToLegacy("\xe6\x9b\xb2.mml", 1252), "?.mml");
    // A full-width quote must not close a quoted word of a batch file.
    EXPECT_EQ(utf8ToLegacy("a\xef\xbc\x82" "b", 437), "a?b");
}

TEST(LegacyText, ChosenCodePageStandsForTheAnsiOne) {
    chooseLegacyText(932, false);
    EXPECT_EQ(resolvedCodePage(kAnsiCodePage), 932u);
    EXPECT_EQ(legacyToUtf8("\x8b\xc8"), "\xe6\x9b\xb2");
    chooseLegacyText(kAnsiCodePage, false);
    EXPECT_NE(resolvedCodePage(kAnsiCodePage), kAnsiCodePage);
}

#ifndef _WIN32
TEST(LegacyText, PosixConsoleIsUtf8AndUndefinedBytesAreReplaced) {
    for (const std::string bytes : {"\x8b\xc8", "\xe6\x9b\xb2", "caf\xe9", ""}) {
        EXPECT_EQ(utf8ToLegacy(bytes, kOemCodePage), bytes);
        EXPECT_EQ(legacyToUtf8(bytes, kOemCodePage), bytes);
    }
    // 0xA0 and a lead byte at the end mean nothing in code page 932.
    EXPECT_EQ(legacyToUtf8("a\xa0" "b\x83", 932), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}
#endif

}  // namespace
}  // namespace kirvo::platform
