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

#ifdef _WIN32
TEST(LegacyText, ShiftJisBothWays) {
    const std::string kyoku = "\xe6\x9b\xb2";                       // U+66F2
    const std::string settei = "\xe8\xa8\xad\xe5\xae\x9a";          // U+8A2D U+5B9A
    const std::string so = "\xe3\x82\xbd";                          // U+30BD: its second byte is "\"
    EXPECT_EQ(legacyToUtf8("\x8b\xc8", 932), kyoku);
    EXPECT_EQ(legacyToUtf8("a=\x90\xdd\x92\xe8", 932), "a=" + settei);
    EXPECT_EQ(utf8ToLegacy(kyoku + ".mml", 932), "\x8b\xc8.mml");
    EXPECT_EQ(utf8ToLegacy(so, 932), "\x83\x5c");
    EXPECT_EQ(legacyToUtf8(utf8ToLegacy(settei + so, 932), 932), settei + so);
    EXPECT_EQ(utf8ToLegacy("caf\xc3\xa9", 437), "caf\x82");
}

TEST(LegacyText, MissingCharactersBecomeAQuestionMarkNeverALookAlike) {
    EXPECT_EQ(utf8ToLegacy("\xe6\x9b\xb2", 437), "?");
    // A full-width quote must not close a quoted word of a batch file.
    EXPECT_EQ(utf8ToLegacy("a\xef\xbc\x82" "b", 437), "a?b");
}
#else
TEST(LegacyText, PosixKeepsTheBytes) {
    for (const std::string bytes : {"\x8b\xc8", "\xe6\x9b\xb2", "caf\xe9", ""}) {
        EXPECT_EQ(legacyToUtf8(bytes, 932), bytes);
        EXPECT_EQ(utf8ToLegacy(bytes, 932), bytes);
        EXPECT_EQ(utf8ToLegacy(bytes), bytes);
    }
}
#endif

}  // namespace
}  // namespace kirvo::platform
