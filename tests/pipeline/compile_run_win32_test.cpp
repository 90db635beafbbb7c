// Real cmd.exe runs of generated batch files, under Windows or Wine. The
// "compilers" are cmd's own commands in the script lines.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "pipeline/compile_run_fixture.h"
#include "platform/fs_path.h"
#include "platform/legacy_text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"

namespace kirvo {
namespace {

using test::Config;
using test::TempProgramFolder;

class CompileRunWin32Test : public test::CompileRunFixture {
protected:
    std::string read(const std::string& relative) const { return TempProgramFolder::readFile(temp_.path(relative)); }

    // The long names in a folder of the program folder.
    std::set<std::string> entries(const std::string& relative) const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(platform::toFsPath(temp_.path(relative)))) {
            names.insert(platform::fromFsPath(entry.path().filename()));
        }
        return names;
    }
};

TEST_F(CompileRunWin32Test, GeneratedFileDecidesTheResult) {
    struct Case {
        std::string line;
        bool outputBefore;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"echo music> \"$filepath$$filename2$.mid\"", false, kCompileOk},
        // Rewritten within the same second as the old output: only the full
        // resolution of the time stamp tells the two apart.
        {"echo music> \"$filepath$$filename2$.mid\"", true, kCompileOk},
        {"type nul > \"$filepath$$filename2$.mid\"", false, kCompileEmptyOutput},
        {"echo no output", false, kCompileError},
        {"echo no output", true, kCompileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + (c.outputBefore ? " after an old output" : ""));
        std::filesystem::remove(platform::toFsPath(generated()));
        if (c.outputBefore) temp_.writeFile("songs/song.mid", "old music");
        Config config;
        config.lines = {c.line};
        config.options.push_back({"DetectError", "1"});
        useConfig("mml", config);
        EXPECT_EQ(compileCommand(), c.expected);
        EXPECT_TRUE(prompter_.shown.empty());
    }
    EXPECT_EQ(read("songs/song.mid"), "old music");
    EXPECT_EQ(TempProgramFolder::readFile(scriptFile()), "echo no output\r\n\r\n");
}

TEST_F(CompileRunWin32Test, BlankInTheNameRunsOnShortNamesAndKeepsTheLongOnes) {
    state_.TargetFile = temp_.writeFile("songs/my song.mml", "abc\n");
    const std::string shortName = FileName(ShortPath(state_.TargetFile));
    ASSERT_NE(shortName.find('~'), std::string::npos) << "the file system gives no short names: " << shortName;
    Config config;
    config.options.push_back({"DetectError", "1"});

    // A result of an earlier run under the short name goes first, so a
    // compiler that writes nothing fails instead of passing it off as new.
    temp_.writeFile("songs/" + ChangeExtension(shortName, "mid"), "stale");
    config.lines = {"echo nothing"};
    useConfig("mml", config);
    EXPECT_EQ(compileCommand(), kCompileError);
    EXPECT_FALSE(exists(temp_.path("songs/my song.mid")));

    config.lines = {"echo $filename$> \"$filepath$name.txt\"",
                    "copy \"$filepath$$filename$\" \"$filepath$$filename2$.mid\" >nul",
                    "echo log> \"$filepath$$filename2$.log\""};
    useConfig("mml", config);
    ASSERT_EQ(compileCommand(), kCompileOk);

    EXPECT_EQ(read("songs/name.txt"), shortName + "\r\n");
    EXPECT_EQ(read("songs/my song.mid"), "abc\n");
    EXPECT_EQ(read("songs/my song.log"), "log\r\n");
    // Nothing is left under a short name.
    EXPECT_EQ(entries("songs"),
              (std::set<std::string>{"song.mml", "my song.mml", "my song.mid", "my song.log", "name.txt"}));
}

TEST_F(CompileRunWin32Test, TempMacroNamesAFreeFileInTheConsoleFolderAndRemovesIt) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        if (taken) temp_.writeFile("tools/MML000", "someone else's");
        Config config;
        config.lines = {"echo data> \"$pp$$temp$\"", "copy \"$pp$$TEMP$\" \"$filepath$copy\" >nul",
                        "echo $Temp$> \"$filepath$name\""};
        useConfig("mml", config);
        ASSERT_EQ(compileCommand(), kCompileOk);
        EXPECT_EQ(read("songs/name"), taken ? "MML001\r\n" : "MML000\r\n");
        EXPECT_EQ(read("songs/copy"), "data\r\n");  // the same file in both lines
        EXPECT_EQ(entries("tools"),
                  taken ? (std::set<std::string>{"mmlc", "MML000"}) : (std::set<std::string>{"mmlc"}));
    }
    EXPECT_EQ(read("tools/MML000"), "someone else's");
}

TEST_F(CompileRunWin32Test, StepModeWritesAPauseAfterEveryLine) {
    // The first line ends cmd before any pause could wait for a key: the run
    // shows the script was read as written and ends on its own.
    Config config;
    config.lines = {"echo ran> \"$filepath$ran.txt\" & exit", "echo never"};
    config.options.push_back({"StepMode", "1"});
    useConfig("mml", config);

    compileWindow();
    EXPECT_EQ(read("songs/ran.txt"), "ran \r\n");
    EXPECT_EQ(TempProgramFolder::readFile(scriptFile()),
              "echo ran> \"" + ShortPath(temp_.path("songs")) + "\\ran.txt\" & exit\r\npause\r\n"
              "echo never\r\npause\r\n\r\n");
    EXPECT_FALSE(compiling_);
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"status Now Converting to song.mid", "logView 0", "hideLog",
                                                       "viewUpdate", "status mml"}));
}

TEST_F(CompileRunWin32Test, NonAsciiTargetReachesCmdInItsConsoleCodePage) {
    // cmd.exe reads the batch file in the console's code page, not UTF-8.
    const std::string name = "caf\xc3\xa9";
    if (platform::legacyToUtf8(platform::utf8ToLegacy(name, platform::kOemCodePage), platform::kOemCodePage) != name) {
        GTEST_SKIP() << "the console code page has no e acute";
    }
    state_.TargetFile = temp_.writeFile("songs/" + name + ".mml", "abc\n");
    Config config;
    config.lines = {"copy \"$filepath$$filename$\" \"$filepath$$filename2$.mid\" >nul"};
    config.options.push_back({"DetectError", "1"});
    useConfig("mml", config);
    ASSERT_EQ(compileCommand(), kCompileOk);
    EXPECT_EQ(read("songs/" + name + ".mid"), "abc\n");
    const std::string folder = ShortPath(temp_.path("songs")) + "\\";
    EXPECT_EQ(TempProgramFolder::readFile(scriptFile()),
              platform::utf8ToLegacy("copy \"" + folder + name + ".mml\" \"" + folder + name + ".mid\" >nul\r\n\r\n",
                                     platform::kOemCodePage));
}

// A character the console's code page lacks would reach cmd.exe as "?", a
// wildcard: del "<folder>\?.old" takes every one-letter .old file. Such a
// target runs on its short name; a script that still holds one is refused
// before anything is deleted or run.
TEST_F(CompileRunWin32Test, NamesTheConsoleCodePageLacksNeverReachTheBatchFile) {
    const std::string kyoku = "\xe6\x9b\xb2";  // U+66F2
    if (platform::codePageHolds(kyoku, platform::kOemCodePage)) GTEST_SKIP() << "the console code page has it";
    const std::string song = temp_.writeFile("songs/" + kyoku + ".mml", "abc\n");
    struct Case {
        std::string line;
        bool refused;
    };
    const Case cases[] = {
        // The target's own name: its short name goes in, the result gets the long one.
        {"copy \"$filepath$$filename$\" \"$filepath$$filename2$.mid\" >nul & del \"$filepath$$filename2$.old\"",
         false},
        // Written in the script itself: there is no short form of it.
        {"del \"$filepath$" + kyoku + ".old\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        temp_.writeFile("songs/a.old", "keep");
        temp_.writeFile("songs/b.old", "keep");
        std::filesystem::remove(platform::toFsPath(temp_.path("songs/" + kyoku + ".mid")));
        std::filesystem::remove(platform::toFsPath(scriptFile()));
        prompter_.shown.clear();
        state_.TargetFile = song;
        Config config;
        config.lines = {c.line};
        useConfig("mml", config);
        if (!c.refused && FileName(ShortPath(song)) == kyoku + ".mml") {
            GTEST_SKIP() << "the file system gives no short names";
        }
        EXPECT_EQ(compileCommand(), kCompileOk);
        EXPECT_EQ(read("songs/a.old"), "keep");
        EXPECT_EQ(read("songs/b.old"), "keep");
        if (c.refused) {
            ASSERT_EQ(prompter_.shown.size(), 1u);
            EXPECT_EQ(prompter_.shown[0].text,
                      text(580) + "del \"" + ShortPath(temp_.path("songs")) + "\\" + kyoku + ".old\"");
            EXPECT_FALSE(exists(scriptFile())) << "nothing was written";
        } else {
            EXPECT_TRUE(prompter_.shown.empty());
            EXPECT_EQ(read("songs/" + kyoku + ".mid"), "abc\n");
            EXPECT_TRUE(platform::codePageHolds(TempProgramFolder::readFile(scriptFile()), platform::kOemCodePage));
        }
    }
}

}  // namespace
}  // namespace kirvo

#endif  // _WIN32
