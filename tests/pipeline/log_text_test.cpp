/*
 * Checks how the text shown after a compile is built from a status number and a log file.
 * LogFilePath derives the log's path from the target, and ResultText reads that log, normalizes
 * its line ends, puts a header before it for error statuses and cuts the whole at a limit. The
 * small helpers are tested alone first; the fixture then runs the full path against real files in
 * a temporary folder. An empty optional means the log could not be read, which differs from a log
 * that does not exist.
 */
#include "pipeline/log_text.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "pipeline/string_table.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

// The line of dashes between header and log; it appears only when a log was read, even an empty
// one.
const std::string kRule(78, '-');

class ResultTextTest : public ::testing::Test {
protected:
    test::TempProgramFolder home_;
    // Members are initialized in declaration order, and each of these needs the one before it:
    // home_, then target_, then log_. The log is therefore song.log in the temporary folder, the
    // name the tests write to.
    std::string target_ = home_.path("song.mml");
    std::string log_ = LogFilePath(target_);

    // For calls that must give a text. A missing one fails the expectation and returns a marker,
    // so the caller's comparison still runs; an ASSERT could not be used in a function that
    // returns a value.
    std::string text(int status, int offset = kEnglishOffset) {
        std::optional<std::string> t = ResultText(status, log_, offset);
        EXPECT_TRUE(t.has_value());
        return t.value_or("<kept>");
    }
};

TEST(LogFilePath, ChangesTheExtensionAndKeepsNoTargetEmpty) {
    EXPECT_EQ(LogFilePath("/music/song.mml"), "/music/song.log");
    EXPECT_EQ(LogFilePath("/music/song"), "/music/song.log");
    EXPECT_EQ(LogFilePath(""), "");
}

// CR is what ends a line, alone or with LF, and a last line without an end gets one. A lone LF is
// content: "\n" is one unfinished line holding an LF, so it comes out as "\n\n".
TEST(JoinLogLines, EndsLinesAtCrOrCrLfAndKeepsLoneLf) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"a", "a\n"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"a\r\n\r\nb", "a\n\nb\n"},
        {"a\r\r\nb", "a\n\nb\n"},
        {"a\nb\r\n", "a\nb\n"},
        {"\n", "\n\n"},
        {"\r", "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinLogLines(c.bytes), c.text) << "bytes " << ::testing::PrintToString(std::string(c.bytes));
    }
}

// The limit counts units, not bytes: two three-byte hiragana fit a limit of 2, while "a" plus an
// emoji needs 3. Bytes that form no complete sequence count one each, so a cut may fall between
// them.
TEST(CutToUtf16Units, CountsUtf16UnitsAndNeverSplitsASequence) {
    const std::string hiragana = "\xE3\x81\x82";     // one unit
    const std::string emoji = "\xF0\x9F\x98\x80";    // two units
    const struct {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"short text unchanged", "abc", 5, "abc"},
        {"ascii cut", "abcdef", 4, "abcd"},
        {"three-byte characters count one each", hiragana + hiragana + hiragana, 2, hiragana + hiragana},
        {"a pair that does not fit is dropped whole", "a" + emoji, 2, "a"},
        {"a pair that fits is kept", "a" + emoji, 3, "a" + emoji},
        {"stray bytes count one each", "\xFF\xFE" "ab", 3, "\xFF\xFE" "a"},
        {"truncated sequence at the end", "a\xE3\x81", 2, "a\xE3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToUtf16Units(c.text, c.limit), c.expected) << c.what;
    }
}

TEST_F(ResultTextTest, HeadsTheLogForErrorResults) {
    home_.writeFile("song.log", "line 1\r\nline 2\r\nline 3\r\n");
    EXPECT_EQ(text(0), "line 1\nline 2\nline 3\n");
    EXPECT_EQ(text(1), "Kirvo:Detect compiling error.\n" + kRule + "\nline 1\nline 2\nline 3\n");
    EXPECT_EQ(text(2), "Kirvo:Generated 0 byte file.\n" + kRule + "\nline 1\nline 2\nline 3\n");
    EXPECT_EQ(text(3), "Kirvo:The compile was stopped.\n" + kRule + "\nline 1\nline 2\nline 3\n");
    EXPECT_EQ(text(1, kJapaneseOffset),
              "Kirvo:コンパイルエラーが発生しました。\n" + kRule + "\nline 1\nline 2\nline 3\n");
}

// The console writes Kirvo's own part in its code page and the log's bytes
// as they are: the two must be told apart.
TEST_F(ResultTextTest, SaysWhereItsOwnTextEnds) {
    const std::string log = "\x8b\xc8\r\n";  // a Shift_JIS log line
    const std::string header = "Kirvo:\xe3\x82\xb3\xe3\x83\xb3\xe3\x83\x91\xe3\x82\xa4\xe3\x83\xab"
                               "\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc\xe3\x81\x8c\xe7\x99\xba\xe7\x94\x9f"
                               "\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82\n" + kRule + "\n";
    struct Case {
        int status;
        bool logExists;
        std::string own;
        std::string rest;
    };
    // Own text is the header when a log follows it, nothing for status 0 with a log, and the
    // entire message when there is no log.
    const Case cases[] = {
        {1, true, header, "\x8b\xc8\n"},
        {0, true, "", "\x8b\xc8\n"},
        {0, false, "Kirvo:\xe3\x83\xad\xe3\x82\xb0\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"
                   "\xe3\x81\x8c\xe8\xa6\x8b\xe3\x81\xa4\xe3\x81\x8b\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b"
                   "\xe3\x82\x93\xe3\x80\x82\n", ""},
    };
    for (const auto& c : cases) {
        // The folder is shared by all cases, so the log left by an earlier case has to be removed
        // for the last one.
        if (c.logExists) home_.writeFile("song.log", log);
        else std::filesystem::remove(log_);
        // Far beyond any of these texts: if ResultText left it unset, substr(own) below would
        // throw instead of passing by chance.
        std::size_t own = 12345;
        const auto t = ResultText(c.status, log_, kJapaneseOffset, &own);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->substr(0, own), c.own) << c.status << c.logExists;
        EXPECT_EQ(t->substr(own), c.rest) << c.status << c.logExists;
    }
}

TEST_F(ResultTextTest, ReportsAMissingLogOnOneLine) {
    EXPECT_EQ(text(0), "Kirvo:Log file not found.\n");
    EXPECT_EQ(text(1), "Kirvo:Detect compiling error.(Log file not found.)\n");
    EXPECT_EQ(text(2), "Kirvo:Generated 0 byte file.(Log file not found.)\n");
    EXPECT_EQ(text(3), "Kirvo:The compile was stopped.(Log file not found.)\n");
    EXPECT_EQ(text(3, kJapaneseOffset), "Kirvo:コンパイルを中止しました。(ログファイルが見つかりません。)\n");
    EXPECT_EQ(text(2, kJapaneseOffset), "Kirvo:0バイトのファイルが生成されました。(ログファイルが見つかりません。)\n");
}

// An empty path and a folder in the log's place both count as a missing log and give a message,
// not an empty optional.
TEST_F(ResultTextTest, NoTargetOrAFolderNamedLikeTheLogIsNotFound) {
    EXPECT_EQ(ResultText(0, LogFilePath(""), kEnglishOffset), "Kirvo:Log file not found.\n");
    std::filesystem::create_directory(log_);
    EXPECT_EQ(text(0), "Kirvo:Log file not found.\n");
}

// An empty result is still a value: status 0 shows an empty text, and status 2 keeps the header
// and rule without the not-found note.
TEST_F(ResultTextTest, EmptyLogShowsNothingWithoutError) {
    home_.writeFile("song.log", "");
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(2), "Kirvo:Generated 0 byte file.\n" + kRule + "\n");
}

// The header uses up part of the limit: 30 characters of message and line end plus 79 of rule and
// line end leave kLogTextLimit - 109 for the log.
TEST_F(ResultTextTest, CutsHeaderAndLogTogetherAtTheLimit) {
    home_.writeFile("song.log", std::string(70000, 'x'));
    const std::string plain = text(0);
    EXPECT_EQ(plain, std::string(kLogTextLimit, 'x'));

    const std::string headed = text(1);
    const std::string header = "Kirvo:Detect compiling error.\n" + kRule + "\n";
    ASSERT_EQ(headed.size(), kLogTextLimit);
    EXPECT_EQ(headed, header + std::string(kLogTextLimit - header.size(), 'x'));
}

// Each line shrinks from 20 bytes to 19 when its CR goes, so the expected text holds only if the
// limit is applied to the joined lines and not to the raw bytes.
TEST_F(ResultTextTest, ReadsAMegabyteLogWithManyLines) {
    std::string bytes;
    std::string expected;
    while (bytes.size() < 1024 * 1024) {
        bytes += "warning: something\r\n";
        expected += "warning: something\n";
    }
    home_.writeFile("song.log", bytes);
    EXPECT_EQ(text(0), expected.substr(0, kLogTextLimit));
}

#ifndef _WIN32  // Windows permissions cannot deny the owner reading
// A log that exists but cannot be opened yields no text at all, even for an error status that
// would otherwise have a header.
TEST_F(ResultTextTest, UnreadableLogKeepsTheOldText) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    home_.writeFile("song.log", "secret\r\n");
    std::filesystem::permissions(log_, std::filesystem::perms::none);
    EXPECT_FALSE(ResultText(1, log_, kEnglishOffset).has_value());
    std::filesystem::permissions(log_, std::filesystem::perms::owner_all);
}
#endif

}  // namespace
}  // namespace kirvo
