// Settings files written in a legacy code page: Shift_JIS (code page 932),
// as a Japanese Windows writes them.
#include "storage/ini_store.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

#include "platform/legacy_text.h"
#include "storage/settings_keys.h"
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

// A save writes every key again with the values it read: those must keep
// their bytes, even where a conversion there and back would change them.
TEST(IniLegacy, ASaveOfUnchangedValuesKeepsTheirBytes) {
    const std::string because = "\xfa\x5b";        // U+2235, also 81 E6 in the same code page
    const std::string softTable = "\x83\x5c\x83\x74\x83\x67\x95\x5c";  // second bytes "\"
    const std::string content = "[Configure]\r\n"
                                "Player=C:\\" + softTable + "\\play.exe  \r\n"
                                "Note=" + because + "\r\n"
                                "Raw=a\xa0" "b\r\n"  // a byte the code page lacks
                                "[Option]\r\n"
                                "UseCUI=0\r\n";
    std::vector<IniWrite> save;
    for (const char* key : {"Player", "Note", "Raw"}) {
        std::string value;
        ASSERT_TRUE(ini::lookup(content, "Configure", key, value, kShiftJis)) << key;
        save.push_back({"Configure", key, value});
    }
    save.push_back({"Option", "UseCUI", "1"});
    std::string expected = content;
    expected.replace(expected.find("UseCUI=0"), 8, "UseCUI=1");
    EXPECT_EQ(ini::applyWrites(content, save, kShiftJis), expected);
}

// A Japanese user's short file in code page 932 can be valid UTF-8 by
// chance: ﾐｸ in Shift_JIS is the bytes of U+0438 in UTF-8.
TEST(IniLegacy, Utf8ByChanceIsTheCodePageWhenTheUserPrefersIt) {
    const std::string miku = "\xef\xbe\x90\xef\xbd\xb8";
    const std::string mikuSjis = "\xd0\xb8";
    struct Case {
        std::string content;
        bool prefer;
        std::string value;
        std::string afterWrite;  // the content after Other=テスト is added
    };
    const std::string test = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";
    const std::string testSjis = "\x83\x65\x83\x58\x83\x67";
    const std::string short932 = "[Setting]\r\nDefault=" + mikuSjis + "\r\n";
    const std::string utf8Japanese = "[Setting]\r\nDefault=" + test + "\r\n";
    const Case cases[] = {
        {short932, true, miku, short932 + "Other=" + testSjis + "\r\n"},
        {short932, false, "\xd0\xb8", short932 + "Other=" + test + "\r\n"},
        // UTF-8 of Japanese text has three-byte sequences: never a code page.
        {utf8Japanese, true, test, utf8Japanese + "Other=" + test + "\r\n"},
        // A BOM says UTF-8.
        {"\xEF\xBB\xBF" + short932, true, "\xd0\xb8", "\xEF\xBB\xBF" + short932 + "Other=" + test + "\r\n"},
    };
    for (const auto& c : cases) {
        platform::chooseLegacyText(kShiftJis, c.prefer);
        std::string value;
        ASSERT_TRUE(ini::lookup(c.content, "Setting", "Default", value, kShiftJis));
        EXPECT_EQ(value, c.value) << c.prefer;
        EXPECT_EQ(ini::sectionValues(c.content, "Setting", kShiftJis).at("default"), c.value);
        EXPECT_EQ(ini::applyWrites(c.content, {{"Setting", "Other", test}}, kShiftJis), c.afterWrite) << c.prefer;
    }
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// "é" in UTF-8 (C3 A9) is also two half-width katakana in code page 932: a
// file that holds only such text gets a BOM when Kirvo writes it, so that it
// reads back as written; "à" (C3 A0) is no Shift_JIS text and needs none.
TEST(IniLegacy, WrittenUtf8ThatWouldReadAsTheCodePageGetsABom) {
    const std::string e = "caf\xc3\xa9";
    const std::string a = "\xc3\xa0";
    const std::string bom = "\xEF\xBB\xBF";
    const std::string content = "[S]\r\nk=1\r\n";
    platform::chooseLegacyText(kShiftJis, true);
    struct Case {
        std::vector<IniWrite> writes;
        std::string expected;
    };
    const Case cases[] = {
        {{{"S", "k", e}}, bom + "[S]\r\nk=" + e + "\r\n"},
        {{{"S", "k", a}}, "[S]\r\nk=" + a + "\r\n"},
        {{{"S", "k", e}, {"S", "j", "\xef\xbe\x90"}}, bom + "[S]\r\nk=" + e + "\r\nj=\xef\xbe\x90\r\n"},
        {{{"S", "k", e}, {"S", "k", "1"}}, bom + content},
    };
    for (const auto& c : cases) {
        const std::string batch = ini::applyWrites(content, c.writes, kShiftJis);
        EXPECT_EQ(batch, c.expected);
        std::string sequential = content;
        for (const auto& w : c.writes) sequential = ini::applyWrites(sequential, {w}, kShiftJis);
        EXPECT_EQ(batch, sequential);
        std::string value;
        ASSERT_TRUE(ini::lookup(batch, "S", "k", value, kShiftJis));
        EXPECT_EQ(value, c.writes.back().key == "k" ? c.writes.back().value : c.writes.front().value);
    }
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

TEST(IniLegacy, TheSettingsChooseTheCodePage) {
    test::TempProgramFolder temp;
    struct Case {
        std::string settings;
        unsigned posixCodePage;  // kAnsiCodePage: the system's
        bool prefer;
    };
    const Case cases[] = {
        {"[Setting]\r\nLanguage=Japanese\r\n", 932, true},
        {"[Setting]\r\nLanguage=Japanese\r\nLegacyCodePage=936\r\n", 936, false},
        {"[Setting]\r\nLanguage=English\r\nLegacyCodePage=932\r\n", 932, false},
        {"[Setting]\r\nLanguage=English\r\n", platform::kAnsiCodePage, false},
    };
    for (const auto& c : cases) {
        settings::chooseLegacyTextOf(temp.writeFile("Kirvo.ini", c.settings));
#ifdef _WIN32
        // Windows keeps its ANSI code page unless the key names another.
        const unsigned expected = c.settings.find("LegacyCodePage") == std::string::npos ? platform::kAnsiCodePage
                                                                                           : c.posixCodePage;
        EXPECT_EQ(platform::chosenLegacyCodePage(), expected) << c.settings;
        EXPECT_EQ(platform::prefersLegacyForAmbiguousText(), c.prefer && ::GetACP() == 932) << c.settings;
#else
        EXPECT_EQ(platform::chosenLegacyCodePage(), c.posixCodePage) << c.settings;
        EXPECT_EQ(platform::prefersLegacyForAmbiguousText(), c.prefer) << c.settings;
#endif
    }
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

}  // namespace
}  // namespace kirvo
