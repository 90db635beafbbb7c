// Settings files written in a legacy code page: Shift_JIS (code page 932),
// as a Japanese Windows writes them.
#ifdef _WIN32
#include "storage/ini_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/legacy_text.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

constexpr unsigned kShiftJis = 932;
// Three characters; the last one's second Shift_JIS byte is "\".
const std::string kSongTitle = "\xe6\x9b\xb2\xe5\x90\x8d\xe3\x82\xbd";
const std::string kSongTitleSjis = "\x8b\xc8\x96\xbc\x83\x5c";
const std::string kKyoku = "\xe6\x9b\xb2";
const std::string kKyokuSjis = "\x8b\xc8";

// Comment, a quoted value and a plain one, all in Shift_JIS.
const std::string kSjisFile = "; \x90\xdd\x92\xe8\r\n"
                              "[Setting]\r\n"
                              "Title=\"" + kSongTitleSjis + "\"\r\n"
                              "Default=mml\r\n"
                              "Last=" + kSongTitleSjis + "\r\n";

std::string replaceDefault(const std::string& bytes) {
    std::string file = kSjisFile;
    const std::string from = "Default=mml";
    return file.replace(file.find(from), from.size(), "Default=" + bytes);
}

TEST(IniLegacy, ShiftJisValuesReadAsUtf8) {
    std::string value;
    ASSERT_TRUE(ini::lookup(kSjisFile, "setting", "TITLE", value, kShiftJis));
    EXPECT_EQ(value, kSongTitle);
    ASSERT_TRUE(ini::lookup(kSjisFile, "Setting", "Default", value, kShiftJis));
    EXPECT_EQ(value, "mml");
    const auto values = ini::sectionValues(kSjisFile, "Setting", kShiftJis);
    EXPECT_EQ(values.at("title"), kSongTitle);
    EXPECT_EQ(values.at("last"), kSongTitle);
}

TEST(IniLegacy, RewriteKeepsTheFileInItsCodePage) {
    struct Case {
        IniWrite write;
        std::string expected;
    };
    const Case cases[] = {
        // Another key: every Shift_JIS byte stays as it was.
        {{"Setting", "Default", "abc"}, replaceDefault("abc")},
        // A Japanese value, section and key are stored in Shift_JIS.
        {{"Setting", "Default", kKyoku}, replaceDefault(kKyokuSjis)},
        {{kKyoku, kKyoku, kSongTitle},
         kSjisFile + "[" + kKyokuSjis + "]\r\n" + kKyokuSjis + "=" + kSongTitleSjis + "\r\n"},
    };
    for (const auto& c : cases) {
        const std::string written = ini::applyWrites(kSjisFile, {c.write}, kShiftJis);
        EXPECT_EQ(written, c.expected) << c.write.key;
        std::string value;
        ASSERT_TRUE(ini::lookup(written, c.write.section, c.write.key, value, kShiftJis)) << c.write.key;
        EXPECT_EQ(value, c.write.value);
    }
}

TEST(IniLegacy, BatchWriteEqualsSequentialWrites) {
    // The first write removes the only Shift_JIS bytes: the second sees UTF-8.
    const std::string content = "[S]\r\nk=" + kKyokuSjis + "\r\n";
    const std::vector<IniWrite> writes = {{"S", "k", "1"}, {"S", "j", kKyoku}};
    const std::string batch = ini::applyWrites(content, writes, kShiftJis);
    EXPECT_EQ(batch, ini::applyWrites(ini::applyWrites(content, {writes[0]}, kShiftJis), {writes[1]}, kShiftJis));
    EXPECT_EQ(batch, "[S]\r\nk=1\r\nj=" + kKyoku + "\r\n");
}

TEST(IniLegacy, Utf8FilesAreNeverConverted) {
    struct Case {
        std::string content;
        std::string value;
    };
    const Case cases[] = {
        {"[S]\r\nk=" + kKyoku + "\r\n", kKyoku},
        {"[S]\r\nk=1\r\n", "1"},
        // A BOM says UTF-8: bytes that are not stay as they are.
        {"\xEF\xBB\xBF[S]\r\nk=" + kKyokuSjis + "\r\n", kKyokuSjis},
    };
    for (const auto& c : cases) {
        std::string value;
        ASSERT_TRUE(ini::lookup(c.content, "S", "k", value, kShiftJis)) << c.value;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(ini::applyWrites(c.content, {{"S", "j", kSongTitle}}, kShiftJis),
                  c.content + "j=" + kSongTitle + "\r\n");
    }
}

// The file functions use the system's ANSI code page.
TEST(IniLegacy, FileFunctionsUseTheAnsiCodePage) {
    const std::string latin = "caf\xe9";  // not UTF-8: a legacy file in most ANSI code pages
    const std::string asUtf8 = platform::legacyToUtf8(latin);
    if (asUtf8 == latin || !platform::isValidUtf8(asUtf8)) GTEST_SKIP() << "the ANSI code page does not read it";
    test::TempProgramFolder temp;
    const std::string file = temp.writeFile("Kirvo.ini", "[Setting]\r\nName=" + latin + "\r\n");
    EXPECT_EQ(ReadIniString("Setting", "Name", "", file), asUtf8);
    ASSERT_TRUE(WriteIniString("Setting", "Other", asUtf8, file));
    EXPECT_EQ(test::TempProgramFolder::readFile(file),
              "[Setting]\r\nName=" + latin + "\r\nOther=" + latin + "\r\n");
}

}  // namespace
}  // namespace kirvo

#endif  // _WIN32
