// Settings files written in a legacy code page: Shift_JIS (code page 932),
// as a Japanese Windows writes them.
#include "storage/ini_store.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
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

// A text the file's code page lacks is refused, never stored as "?": the
// content stays as it was and the refusal names the character and the code
// page. Characters the code page has are written in it.
TEST(IniLegacy, ATextTheCodePageLacksIsRefused) {
    constexpr unsigned kWestern = 1252;
    const std::string emoji = "\xf0\x9f\x8e\xb5";  // U+1F3B5
    const std::string hangul = "\xed\x95\x9c";     // U+D55C
    const std::string eAcute = "\xc3\xa9";          // U+00E9
    const std::string kana = "\xe3\x81\x82";       // U+3042
    const std::string western = "[Setting]\r\nName=caf\xe9\r\n";
    struct Case {
        std::string content;
        unsigned codePage;
        IniWrite write;
        std::string refused;  // the character named; "" when written
    };
    const Case cases[] = {
        {kSjisFile, kShiftJis, {"Setting", "Default", "a" + emoji + "b"}, emoji},
        {kSjisFile, kShiftJis, {"Setting", "Default", kKyoku + hangul + emoji}, hangul},
        {kSjisFile, kShiftJis, {"Setting", "Default", "caf" + eAcute}, eAcute},
        {kSjisFile, kShiftJis, {"Setting", hangul, "1"}, hangul},
        {kSjisFile, kShiftJis, {emoji, "Key", "1"}, emoji},
        {kSjisFile, kShiftJis, {"New", "Key", emoji}, emoji},
        {kSjisFile, kShiftJis, {"Setting", "Default", kSongTitle}, ""},
        {western, kWestern, {"Setting", "Name", kana}, kana},
        {western, kWestern, {"Setting", "Other", "x" + emoji}, emoji},
        {western, kWestern, {"Setting", "Name", "caf" + eAcute + "!"}, ""},
    };
    for (const auto& c : cases) {
        std::string result = "untouched";
        const FileResult applied = ini::applyWrites(c.content, {c.write}, result, c.codePage);
        if (c.refused.empty()) {
            ASSERT_TRUE(applied) << c.write.value;
            std::string value;
            ASSERT_TRUE(ini::lookup(result, c.write.section, c.write.key, value, c.codePage));
            EXPECT_EQ(value, c.write.value);
            EXPECT_FALSE(platform::isValidUtf8(result)) << "stays in its code page";
            continue;
        }
        ASSERT_FALSE(applied) << c.write.section << c.write.key << c.write.value;
        EXPECT_EQ(applied.error(), make_error_code(FileFailure::OutsideCodePage));
        EXPECT_EQ(applied.character(), c.refused);
        EXPECT_EQ(applied.codePage(), c.codePage);
        EXPECT_EQ(result, "untouched");
        EXPECT_EQ(ini::applyWrites(c.content, {c.write}, c.codePage), c.content);
    }
}

#ifndef _WIN32
// The wave dash a Japanese input method types on POSIX (U+301C) is written
// as the code page's tilde, which reads back as U+FF5E: a like character,
// not a refusal. (Windows writes no such near character.)
TEST(IniLegacy, ALikeCharacterOfTheCodePageIsWrittenNotRefused) {
    const std::string waveDash = "\xe3\x80\x9c";       // U+301C
    const std::string fullwidthTilde = "\xef\xbd\x9e";  // U+FF5E
    std::string result;
    ASSERT_TRUE(ini::applyWrites(kSjisFile, {{"Setting", "Default", "a" + waveDash + "b"}}, result, kShiftJis));
    EXPECT_NE(result.find("Default=a\x81\x60" "b"), std::string::npos);
    std::string value;
    ASSERT_TRUE(ini::lookup(result, "Setting", "Default", value, kShiftJis));
    EXPECT_EQ(value, "a" + fullwidthTilde + "b");
}
#endif

// One refused write refuses its whole batch: the writes before it are not
// made either. A UTF-8 file takes any character.
TEST(IniLegacy, ARefusedWriteRefusesItsBatch) {
    const std::string emoji = "\xf0\x9f\x8e\xb5";
    const std::vector<IniWrite> batch = {{"Setting", "Default", "abc"}, {"Setting", "Last", emoji}};
    std::string result;
    EXPECT_FALSE(ini::applyWrites(kSjisFile, batch, result, kShiftJis));
    EXPECT_EQ(ini::applyWrites(kSjisFile, batch, kShiftJis), kSjisFile);
    const std::string utf8 = "[Setting]\r\nLast=" + kKyoku + "\r\n";
    ASSERT_TRUE(ini::applyWrites(utf8, batch, result, kShiftJis));
    EXPECT_EQ(result, "[Setting]\r\nLast=" + emoji + "\r\nDefault=abc\r\n");
}

// The file functions: a refused write leaves every byte of the file, and no
// temporary beside it; the save's preparation is refused the same way.
TEST(IniLegacy, ARefusedWriteLeavesTheFileUnchanged) {
    platform::chooseLegacyText(kShiftJis, false);
    test::TempProgramFolder temp;
    const std::string file = temp.writeFile("Kirvo.ini", kSjisFile);
    const std::string emoji = "\xf0\x9f\x8e\xb5";
    const FileResult written = WriteIniStrings({{"Setting", "Default", "x"}, {"Setting", "Last", emoji}}, file);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.character(), emoji);
    EXPECT_EQ(written.codePage(), kShiftJis);
    IniRewrite rewrite;
    EXPECT_FALSE(PrepareIniWrites({{"Setting", "Last", emoji}}, file, rewrite));
    EXPECT_EQ(test::TempProgramFolder::readFile(file), kSjisFile);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.folder())) ++entries;
    EXPECT_EQ(entries, 1u);
    ASSERT_TRUE(WriteIniString("Setting", "Default", kKyoku, file));
    EXPECT_EQ(test::TempProgramFolder::readFile(file), replaceDefault(kKyokuSjis));
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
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
