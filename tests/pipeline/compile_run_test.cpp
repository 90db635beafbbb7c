// Real /bin/sh runs of generated scripts with the fake compilers.
#ifndef _WIN32
#include "pipeline/compile_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pipeline/command_interpreter.h"
#include "pipeline/compile_run_fixture.h"
#include "pipeline/string_table.h"
#include "storage/file_utils.h"
#include "support/child_process.h"
#include "support/scoped_current_folder.h"

namespace kirvo {
namespace {

using test::compilerLine;
using test::Config;
using test::kFixtureBin;

using test::kLauncher;
using CompileRunTest = test::CompileRunFixture;

// With DetectError at 1 the generated file is the judge: a new or rewritten one passes, a missing
// or untouched one is an error, and an empty one has a code of its own. With 0 or 2 the same
// compilers pass.
TEST_F(CompileRunTest, GeneratedFileDecidesTheResult) {
    struct Case {
        const char* compiler;
        const char* detectError;
        bool outputBefore;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"fake-compiler-writes", "1", false, kCompileOk},
        {"fake-compiler-writes", "1", true, kCompileOk},
        {"fake-compiler-nothing", "1", false, kCompileError},
        {"fake-compiler-empty", "1", false, kCompileEmptyOutput},
        {"fake-compiler-nothing", "0", false, kCompileOk},
        {"fake-compiler-empty", "0", false, kCompileOk},
        // DetectError is tested for exactly 1.
        {"fake-compiler-nothing", "2", false, kCompileOk},
        // The compiler leaves an older output alone: its time stamp did not change.
        {"fake-compiler-nothing", "1", true, kCompileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.compiler) + " DetectError=" + c.detectError + " before=" + (c.outputBefore ? "1" : "0"));
        // Both leftovers would blur the next case: an old .mid turns "no output" into "output not
        // changed", and an old log would satisfy the check that the compiler ran.
        std::filesystem::remove(generated());
        std::filesystem::remove(generated("log"));
        // Written just before the compile, so the case where the compiler rewrites it also asks
        // that a very recent file is seen as changed.
        if (c.outputBefore) temp_.writeFile("songs/song.mid", "old music");
        Config config;
        config.lines = {compilerLine(c.compiler)};
        config.options.push_back({"DetectError", c.detectError});
        useConfig("mml", config);
        EXPECT_EQ(compileCommand(), c.expected);
        EXPECT_TRUE(exists(generated("log")));  // the compiler did run
        EXPECT_TRUE(prompter_.shown.empty());
    }
}

// A compiler that writes its output and reports errors in the log all the
// same: the log decides when DetectErrorInLog is 1, whatever the output says.
TEST_F(CompileRunTest, AnErrorTheLogReportsFailsTheRun) {
    struct Case {
        const char* detectErrorInLog;
        const char* compiler;
        const char* log;
        const char* pattern;  // nullptr: no ErrorPattern key
        std::int32_t expected;
    };
    // The built-in forms tell errors from warnings, notes and plain chatter. With a pattern of the
    // configuration, a match counts as an error unless its severity group says otherwise: "BAD 4
    // loop" fails the run through the line group alone, while "BAD 4 warn" passes because severity
    // captures "warn". The pattern also switches the built-in forms off, so "error: x" no longer
    // counts beside it.
    const Case cases[] = {
        {"1", "fake-compiler-writes", "Error in line-char 7-7 : Attempt to nest chords", nullptr, kCompileError},
        {"1", "fake-compiler-writes", "song.mml:3:1: error: unknown command", nullptr, kCompileError},
        {"1", "fake-compiler-writes", "Warning in line-char 6-20 : Bar 1 is short", nullptr, kCompileOk},
        {"1", "fake-compiler-writes", "song.mml:2: note: see here", nullptr, kCompileOk},
        {"1", "fake-compiler-writes", "writing MIDI file song.mid", nullptr, kCompileOk},
        // Before DetectError: an error beats an empty output.
        {"1", "fake-compiler-empty", "song.mml(4) : error: loop", nullptr, kCompileError},
        {"0", "fake-compiler-writes", "song.mml:3:1: error: unknown command", nullptr, kCompileOk},
        {"2", "fake-compiler-writes", "song.mml:3:1: error: unknown command", nullptr, kCompileOk},
        // The configuration's pattern replaces the built-in forms.
        {"1", "fake-compiler-writes", "BAD 4 loop", "^BAD (?P<line>[0-9]+)", kCompileError},
        {"1", "fake-compiler-writes", "song.mml:3:1: error: x", "^BAD (?P<line>[0-9]+)", kCompileOk},
        {"1", "fake-compiler-writes", "BAD 4 warn", "^BAD (?P<line>[0-9]+) (?P<severity>[a-z]+)", kCompileOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.compiler) + " DetectErrorInLog=" + c.detectErrorInLog + " log " + c.log);
        Config config;
        // The second script line writes the log after the compiler has run, so it holds the case's
        // text and nothing else. The text stands in single quotes for the shell and must not
        // contain one itself.
        config.lines = {compilerLine(c.compiler), std::string("printf '%s\\n' '") + c.log + "' > \"$filepath$song.log\""};
        config.options.push_back({"DetectError", "1"});
        config.options.push_back({"DetectErrorInLog", c.detectErrorInLog});
        // Without a pattern the key is left out altogether, which is not the same as an empty
        // value.
        if (c.pattern) config.options.push_back({"ErrorPattern", c.pattern});
        useConfig("mml", config);
        EXPECT_EQ(compileCommand(), c.expected);
        EXPECT_EQ(test::TempProgramFolder::readFile(generated("log")), std::string(c.log) + "\n");
        EXPECT_TRUE(prompter_.shown.empty());
    }

    // In the window a failed run shows its result (and the last case, which
    // passed, none).
    compileWindow();
    // The configuration of the last case, "BAD 4 warn", is still the current one. It passes, and
    // since no AutoClose is stored the log window is hidden once.
    EXPECT_EQ(std::count(hooks_.calls.begin(), hooks_.calls.end(), "hideLog"), 1) << ::testing::PrintToString(hooks_.calls);
    hooks_.calls.clear();
    Config failing;
    failing.lines = {compilerLine("fake-compiler-writes"), "echo 'song.mml:1: error: x' > \"$filepath$song.log\""};
    failing.options.push_back({"DetectErrorInLog", "1"});
    useConfig("mml", failing);
    compileWindow();
    // A failed run goes from the converting status straight to its result: no log state, no view
    // update and no hiding of the log window come between.
    EXPECT_EQ(hooks_.calls,
              (std::vector<std::string>{"status Now Converting to song.mid", "result 1", "status mml"}));

    // The verdict carries the count of errors the log reports, warnings and
    // notes aside; an error the log names none of has no count.
    const struct {
        const char* log;
        bool detectErrorInLog;
        std::optional<int> errors;
    } counts[] = {
        {"song.mml:1: error: x\\nsong.mml:2: warning: y\\nsong.mml:3: error: z", true, 2},
        {"nothing to say", false, std::nullopt},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.log);
        Config counted;
        // The shell's "true" succeeds without writing. The .mid from the case before may still lie
        // there, but untouched, and DetectError treats that as an error too.
        counted.lines = {c.detectErrorInLog ? compilerLine("fake-compiler-writes") : "true",
                         std::string("printf '") + c.log + "\\n' > \"$filepath$song.log\""};
        counted.options.push_back({"DetectError", "1"});
        counted.options.push_back({"DetectErrorInLog", c.detectErrorInLog ? "1" : "0"});
        useConfig("mml", counted);
        // Emptied for each case, since the checks below expect exactly one verdict.
        hooks_.judged.clear();
        hooks_.judgedErrors.clear();
        compileWindow();
        EXPECT_EQ(hooks_.judged, std::vector<int>{kCompileError});
        EXPECT_EQ(hooks_.judgedErrors, std::vector<std::optional<int>>{c.errors});
    }
}

// A pattern that cannot be used is told once a session for its
// configuration; the built-in forms judge the log meanwhile.
TEST_F(CompileRunTest, AnUnusablePatternIsToldOnceAndTheBuiltInFormsJudge) {
    Config config;
    config.lines = {compilerLine("fake-compiler-writes"), "echo 'song.mml:1: error: x' > \"$filepath$song.log\""};
    config.options.push_back({"DetectErrorInLog", "1"});
    // The group is never closed, so the pattern cannot be compiled. The expected kCompileError can
    // then come only from the built-in forms, as DetectError is not set here.
    config.options.push_back({"ErrorPattern", "(?P<line>[0-9]+"});
    useConfig("mml", config);
    EXPECT_EQ(compileCommand(), kCompileError);
    EXPECT_EQ(compileCommand(), kCompileError);
    // Two compiles, one message: the second run remembers that this pattern was already reported.
    ASSERT_EQ(prompter_.shown.size(), 1u);
    const std::string& told = prompter_.shown[0].text;
    EXPECT_NE(told.find("mml.ini\n"), std::string::npos) << told;
    EXPECT_NE(told.find("ErrorPattern"), std::string::npos) << told;
    EXPECT_NE(told.find("missing )"), std::string::npos) << told;

    // ErrorPattern was added last, so back() is its entry.
    config.options.back().second = "([0-9]+)";  // another pattern: told again
    useConfig("mml", config);
    EXPECT_EQ(compileCommand(), kCompileError);
    ASSERT_EQ(prompter_.shown.size(), 2u);
    // This pattern is well formed but has no group named line, and the message has to mention that
    // name.
    EXPECT_NE(prompter_.shown[1].text.find("line"), std::string::npos);
}

TEST_F(CompileRunTest, ScriptFileHoldsExactlyTheExpandedLines) {
    Config config;
    // Three lines for the script: one with the compiler, one with macros and one that is empty.
    // The macro $fn2$ becomes "song", the target's name without its extension, and $PP$ becomes
    // the console folder with its closing slash.
    config.lines = {compilerLine("fake-compiler-writes"), "echo $fn2$ at $PP$", ""};
    useConfig("mml", config);
    ASSERT_EQ(compileCommand(), kCompileOk);
    const std::string songs = temp_.path("songs/");
    // Each configured line ends with a line break, the empty one included, and one more break
    // closes the script. That is why the text ends in three breaks.
    const std::string expected = "\"" + kFixtureBin + "fake-compiler-writes\" \"" + songs + "song.mml\" mid\n" +
                                 "echo song at " + temp_.path("tools/") + "\n" + "\n" + "\n";
    EXPECT_EQ(test::TempProgramFolder::readFile(scriptFile()), expected);
    EXPECT_EQ(test::TempProgramFolder::readFile(generated()), "music data of " + songs + "song.mml\n");
}

// The window run comes first on purpose: it leaves state_.WindowMode at true and nothing here sets
// it back, yet the command run after it must write the same three lines without pauses.
TEST_F(CompileRunTest, StepModeAddsAPauseAfterEveryLineInWindowModeOnly) {
    Config config;
    config.lines = {"echo one", "echo two", "echo three"};
    config.options.push_back({"StepMode", "1"});
    useConfig("mml", config);
    const std::string pause = pauseLine();

    compileWindow();
    EXPECT_EQ(test::TempProgramFolder::readFile(scriptFile()),
              "echo one\n" + pause + "\necho two\n" + pause + "\necho three\n" + pause + "\n\n");

    compileCommand();
    EXPECT_EQ(test::TempProgramFolder::readFile(scriptFile()), "echo one\necho two\necho three\n\n");
}

TEST_F(CompileRunTest, TempMacroNamesOneFreeFileInTheConsoleFolderAndRemovesIt) {
    // Takes the first name, so the macro has to move on from MML000 to MML001. The file belongs to
    // someone else and must survive the clean-up.
    const std::string taken = temp_.writeFile("tools/MML000", "someone else's");
    Config config;
    // Three spellings of one macro. All of them must give the same name within a run, or the copy
    // would look for a file the first line never wrote.
    config.lines = {"echo data > \"$pp$$temp$\"", "cp \"$pp$$TEMP$\" \"$filepath$copy\"",
                    "echo $Temp$ > \"$filepath$name\""};
    useConfig("mml", config);
    ASSERT_EQ(compileCommand(), kCompileOk);
    EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/name")), "MML001\n");
    EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/copy")), "data\n");  // the same file twice
    // The temporary file is gone once the run is over, though the script itself does not delete
    // it.
    EXPECT_FALSE(exists(temp_.path("tools/MML001")));
    EXPECT_EQ(test::TempProgramFolder::readFile(taken), "someone else's");
}

TEST_F(CompileRunTest, AllTempNamesTakenRunsWithTheMacroAsWrittenAndDeletesNothing) {
    // Occupies the thousand names from MML000 to MML999, so that none is free for the macro.
    for (int n = 0; n <= 999; ++n) {
        char name[16];
        // Twelve characters and the closing NUL, which fit the buffer of 16.
        std::snprintf(name, sizeof name, "tools/MML%03d", n);
        temp_.writeFile(name, "taken");
    }
    Config config;
    // The single quotes keep the shell from expanding $temp as a variable of its own, so the file
    // shows what the script really contained.
    config.lines = {"echo '$temp$' > \"$filepath$name\""};
    useConfig("mml", config);
    ASSERT_EQ(compileCommand(), kCompileOk);
    EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/name")), "$temp$\n");
    // With no name of its own, the run has nothing to remove. A clean-up that deleted by pattern
    // or by the last name tried would be caught here.
    for (int n = 0; n <= 999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "tools/MML%03d", n);
        ASSERT_TRUE(exists(temp_.path(name))) << name;
    }
}

// Every refusal returns kCompileOk, so the return value cannot tell it from a good run. The
// message, the absent script and the absent log are what prove that nothing ran.
TEST_F(CompileRunTest, ChecksBeforeTheRunStopItWithAMessage) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // Empty for the path that is too long: its message contains the target, which exists only
        // after arrange has run, so the loop puts it together.
        std::string message;
        int languageOffset = 0;
    };
    Config base;
    base.lines = {compilerLine("fake-compiler-writes")};
    const auto noConfiguration = [&] { writeString(settings::CurrentConfiguration, "none", state_.SettingsFile); };
    const std::string noConfigurationFile = temp_.path("cfg/none.ini");
    // A script that ran would leave the payload in the current folder.
    const std::string runFolder = temp_.path("run/");
    std::filesystem::create_directories(runFolder);
    const test::ScopedCurrentFolder inRunFolder(runFolder);
    const Case cases[] = {
        {"configuration missing", noConfiguration, noConfigurationFile + "\n" + text(309)},
        {"configuration missing, in Japanese", noConfiguration,
         noConfigurationFile + "\n" + LoadResString(309, kJapaneseOffset), kJapaneseOffset},
        {"console folder missing",
         [&] {
             Config c = base;
             // The folder is missing, not just the program in it, and the check must notice that
             // before a script is written.
             c.console = temp_.folder() + "absent/mmlc";
             useConfig("mml", c);
         },
         text(306)},
        {"required tools missing",
         [&] {
             Config c = base;
             // The message names the last two and joins them with " / "; mmlc is found in the
             // console folder and is not mentioned.
             c.required = {"mmlc", "lib/drv.dat", "mml.cfg"};
             useConfig("mml", c);
         },
         "lib/drv.dat / mml.cfg " + text(502)},
        {"unsafe target path",
         [&] {
             useConfig("mml", base);
             // The folder name holds a command substitution. If the path reached the shell inside
             // double quotes, the shell would still run the touch.
             state_.TargetFile = temp_.writeFile("songs$(touch pwned)/song.mml", "cde");
         },
         text(507) + "\"$\""},
        {"a name made from the target is longer than the system's paths",
         [&] {
             Config c = base;
             // The target itself fits, at 4 characters below the limit. Replacing "mml" with the
             // 11 characters of "midi-result" adds 8, which puts the generated name 4 above it.
             c.extension = "midi-result";
             useConfig("mml", c);
             // Folders of 200 characters up to a target 4 short of the limit.
             std::string folder = temp_.folder() + "long";
             while (folder.size() + 201 + 9 < PathLimit()) folder += "/" + std::string(200, 'a');
             // The last folder takes up what is left. The 10 characters of "//song.mml" stand for
             // the slash before this folder, the slash before the file and the file name.
             folder += "/" + std::string(PathLimit() - 4 - folder.size() - std::string("//song.mml").size(), 'b');
             state_.TargetFile = temp_.writeFile(folder.substr(temp_.folder().size()) + "/song.mml", "cde");
             ASSERT_EQ(state_.TargetFile.size(), PathLimit() - 4);
         },
         "", 0},
        {"target is a FIFO",
         [&] {
             useConfig("mml", base);
             state_.TargetFile = temp_.path("songs/pipe.mml");
             // Opening a FIFO for reading waits until someone writes to it, so the target's kind
             // has to be checked without opening it.
             ASSERT_EQ(::mkfifo(state_.TargetFile.c_str(), 0600), 0);
         },
         temp_.path("songs/pipe.mml") + "\n" + text(524)},
        {"target is its own log file",
         [&] {
             useConfig("mml", base);
             // The log name is the target with the extension log, which here is the song itself: a
             // run would overwrite it.
             state_.TargetFile = temp_.writeFile("songs/own.log", "song");
         },
         temp_.path("songs/own.log") + "\n" + text(520)},
        {"target is its own generated file, in Japanese",
         [&] {
             useConfig("mml", base);
             state_.TargetFile = temp_.writeFile("songs/own.mid", "song");
         },
         temp_.path("songs/own.mid") + "\n" + LoadResString(521, kJapaneseOffset), kJapaneseOffset},
        // Read as defaults these would skip the compile and call it a success.
        {"configuration is binary data",
         [&] {
             useConfig("mml", base);
             // The length is given because the NUL bytes would otherwise end the string. The
             // literal is in two pieces because E is a hexadecimal digit and would be read as part
             // of \x7f.
             temp_.writeFile("cfg/mml.ini", std::string("\x7f" "ELF\0\0[Option]\nUseCUI=1\n", 20));
             state_.TargetFile = temp_.path("songs/song.mml");
         },
         temp_.path("cfg/mml.ini") + "\n" + text(522) + "Not a text file"},
        {"configuration is a FIFO (never opened)",
         [&] {
             // The regular file has to go first, as mkfifo fails on a name that exists.
             std::filesystem::remove(temp_.path("cfg/mml.ini"));
             ASSERT_EQ(::mkfifo(temp_.path("cfg/mml.ini").c_str(), 0600), 0);
         },
         temp_.path("cfg/mml.ini") + "\n" + text(522) + "Not a regular file"},

        {"target is the script file",
         [&] {
             // Removes the FIFO of the case before, since writing the new configuration into it
             // would wait for a reader.
             std::filesystem::remove(temp_.path("cfg/mml.ini"));
             useConfig("mml", base);
             state_.TargetFile = temp_.writeFile(scriptFileName(), "song");
         },
         scriptFile() + "\n" + text(508)},
    };
    // The cases run in this order on one state_ and one folder. What one arranges stays for the
    // next, so a case that needs a certain configuration or target sets it itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter_.shown.clear();
        state_.LanguageOffset = c.languageOffset;
        c.arrange();
        EXPECT_EQ(compileCommand(), kCompileOk);
        ASSERT_EQ(prompter_.shown.size(), 1u);
        // Built after arrange, when state_.TargetFile holds the long path.
        const std::string tooLong = state_.TargetFile + "\n" + text(525) + std::to_string(PathLimit());
        EXPECT_EQ(prompter_.shown[0].text, c.message.empty() ? tooLong : c.message);
        EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOk);
        EXPECT_EQ(prompter_.shown[0].owner, 0u);
        // The last case puts its song where the script would go, so there alone the file may
        // exist.
        EXPECT_TRUE(!exists(scriptFile()) || state_.TargetFile == scriptFile());
        EXPECT_FALSE(exists(generated("log")));
    }
    // A refusal must also leave the songs as they were, in the three cases where the run would
    // have written over the target.
    EXPECT_EQ(test::TempProgramFolder::readFile(scriptFile()), "song");
    EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/own.log")), "song");
    EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/own.mid")), "song");
    EXPECT_FALSE(exists(runFolder + "pwned"));
}

TEST_F(CompileRunTest, CommandModeChoosesTheConfiguration) {
    // Each configuration leaves its name in songs/ran.
    const auto marker = [](const std::string& name) {
        Config c;
        c.lines = {"echo " + name + " > \"$filepath$ran\""};
        return c;
    };
    const std::string preset = writeConfig("preset", marker("preset"));
    writeConfig("Mixed", marker("Mixed"));
    // These two names differ in letter case only and must be two files, so the test needs a file
    // system that tells case apart.
    writeConfig("twin", marker("twin"));
    writeConfig("TWIN", marker("TWIN"));
    writeConfig("filtered", marker("filtered"));
    useConfig("default", marker("default"));
    const std::string& settingsFile = state_.SettingsFile;
    // Stores a filter with a single entry that sends targets ending in mml to the named
    // configuration. An empty name leaves the entry without one.
    const auto filter = [&](const std::string& configurationName) {
        writeString({"Filter", "ItemCount", ""}, "1", settingsFile);
        writeString({"Filter", "Extension1", ""}, "mml", settingsFile);
        writeString({"Filter", "Default1", ""}, configurationName, settingsFile);
    };
    struct Case {
        std::string preset;
        std::string filterConfiguration;
        int answer;
        std::string ran;  // "" nothing ran
    };
    const Case cases[] = {
        {preset, "filtered", kAnswerYes, "preset"},
        {"", "filtered", kAnswerYes, "filtered"},
        {"", "absent", kAnswerYes, "default"},  // code 2: the current configuration
        {"", "", kAnswerYes, "default"},        // code 4
        {temp_.path("cfg/gone.ini"), "filtered", kAnswerYes, "filtered"},
        {temp_.path("cfg/gone.ini"), "filtered", kAnswerNo, ""},
        {temp_.path("cfg/gone.ini"), "filtered", kAnswerCancel, ""},
        // Letter case: the exact name first, else the one match ignoring case;
        // two matches are asked about as a missing preset.
        {temp_.path("cfg/MIXED.ini"), "filtered", kAnswerYes, "Mixed"},
        {temp_.path("cfg/TWIN.ini"), "filtered", kAnswerYes, "TWIN"},
        {temp_.path("cfg/Twin.ini"), "filtered", kAnswerNo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset + " / " + c.filterConfiguration + " / " + std::to_string(c.answer));
        std::filesystem::remove(temp_.path("songs/ran"));
        // Removed so that a script left by an earlier case does not hide whether this one wrote
        // its own.
        std::filesystem::remove(scriptFile());
        prompter_.shown.clear();
        prompter_.answer = c.answer;
        filter(c.filterConfiguration);
        EXPECT_EQ(compileCommand(c.preset), kCompileOk);
        if (c.ran.empty()) {
            EXPECT_FALSE(exists(scriptFile()));
            EXPECT_FALSE(exists(temp_.path("songs/ran")));
        } else {
            EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/ran")), c.ran + "\n");
        }
        // The search respects letter case: it finds "Twin" but not "TWIN", which is an exact name
        // and is therefore taken without a question.
        const bool asked = c.preset.find("gone") != std::string::npos || c.preset.find("Twin") != std::string::npos;
        ASSERT_EQ(prompter_.shown.size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(prompter_.shown[0].text, FileName(c.preset) + text(506));
            EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoYesNo);
            EXPECT_EQ(prompter_.shown[0].owner, 0u);
        }
    }
}

TEST_F(CompileRunTest, ShortNamesReplaceOldResultsAndNeedTheGeneratedFile) {
    struct Case {
        std::string target;
        const char* force;
        const char* compiler;
        std::int32_t expected;
    };
    // A blank in the name puts short names in force as ForceShortName=1 does. The result must then
    // exist after the run even with DetectError off: fake-compiler-nothing fails for "my song.mml"
    // but passes for "song.mml" with force 0.
    const Case cases[] = {
        {"songs/my song.mml", "0", "fake-compiler-writes", kCompileOk},
        {"songs/my song.mml", "0", "fake-compiler-nothing", kCompileError},  // DetectError is 0
        {"songs/song.mml", "1", "fake-compiler-nothing", kCompileError},
        {"songs/song.mml", "0", "fake-compiler-nothing", kCompileOk},
        // A "~" of the name's own must not make the result delete itself.
        {"songs/so~ng.mml", "1", "fake-compiler-writes", kCompileOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " force=" + c.force + " " + c.compiler);
        state_.TargetFile = temp_.writeFile(c.target, "cde");
        const std::string output = ChangeExtension(state_.TargetFile, "mid");
        // Cuts the three letters of "mml" off the target and puts "mid" there, which is the same
        // file as output.
        temp_.writeFile(c.target.substr(0, c.target.size() - 3) + "mid", "old music");
        Config config;
        config.lines = {compilerLine(c.compiler)};
        config.options.push_back({"ForceShortName", c.force});
        useConfig("mml", config);
        EXPECT_EQ(compileCommand(), c.expected);
        // The same rule in the test's own words: forced by the option or needed because of a
        // blank. With fake-compiler-nothing it decides whether the old music is gone or still
        // there.
        const bool shortNames = std::string(c.force) == "1" || c.target.find(' ') != std::string::npos;
        const bool compiled = std::string(c.compiler) == "fake-compiler-writes";
        // In force, the old result is deleted before the run.
        EXPECT_EQ(exists(output), compiled || !shortNames);
        // Existence alone would not tell a fresh result from the old one, so the content is
        // compared as well.
        if (compiled) {
            EXPECT_NE(test::TempProgramFolder::readFile(output), "old music");
        }
    }
}

TEST_F(CompileRunTest, ResultsNamedLikeTheTargetNeverTouchTheSong) {
    // The configuration's extension makes the result's name the song's own,
    // with and without short names in force: refused before the script runs.
    // A log name that differs in letter case only is another file on POSIX:
    // the run goes on, the song survives, and the compiler still finds it.
    struct Case {
        std::string target;
        const char* extension;
        const char* force;
        bool refused;
        std::int32_t expected;
    };
    // A refused run still returns kCompileOk, as the other checks before a run do; the message
    // tells the difference. The third case runs and fails, because its script only reads the song
    // and makes no .mid.
    const Case cases[] = {
        {"songs/My Song.mml", "mml", "0", true, kCompileOk},
        {"songs/song.mml", "mml", "1", true, kCompileOk},
        // Judged as usual: no short-named .mid came out.
        {"songs/My Song.LOG", "mid", "0", false, kCompileError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " Extension=" + c.extension + " force=" + c.force);
        prompter_.shown.clear();
        std::filesystem::remove(temp_.path("songs/seen"));
        state_.TargetFile = temp_.writeFile(c.target, "the song\n");
        Config config;
        config.extension = c.extension;
        // Copies the song as the script finds it. The copy proves that the target was still in
        // place and readable under the name the macros gave.
        config.lines = {"cat \"$filepath$$filename$\" > \"$filepath$seen\""};
        config.options.push_back({"ForceShortName", c.force});
        useConfig("mml", config);
        EXPECT_EQ(compileCommand(), c.expected);
        EXPECT_EQ(test::TempProgramFolder::readFile(state_.TargetFile), "the song\n");
        if (c.refused) {
            ASSERT_EQ(prompter_.shown.size(), 1u);
            EXPECT_EQ(prompter_.shown[0].text, state_.TargetFile + "\n" + text(521));
            EXPECT_FALSE(exists(temp_.path("songs/seen")));
        } else {
            EXPECT_EQ(test::TempProgramFolder::readFile(temp_.path("songs/seen")), "the song\n");
        }
    }
}

TEST_F(CompileRunTest, ShortNamesThatDeleteTheOldResultForgetItsTimeStamp) {
    // The fresh result carries the old result's time (a coarse file system, or
    // a compiler that keeps times): it is new all the same, since the old one
    // was deleted before the run.
    state_.TargetFile = temp_.writeFile("songs/my song.mml", "cde");
    const std::string output = temp_.writeFile("songs/my song.mid", "old music");
    // A full day back, so that no coarse clock could make the old time look like the time of the
    // run.
    const auto oldTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(output, oldTime);
    temp_.writeFile("old.mid", "");
    std::filesystem::last_write_time(temp_.path("old.mid"), oldTime);
    Config config;
    // The second line copies the time of old.mid onto the fresh result, so the time stamp says
    // "unchanged" although the content is new.
    config.lines = {compilerLine("fake-compiler-writes"),
                    "touch -r \"" + temp_.path("old.mid") + "\" \"$filepath$$filename2$.mid\""};
    config.options.push_back({"DetectError", "1"});
    useConfig("mml", config);
    EXPECT_EQ(compileCommand(), kCompileOk);
    // Confirms that the time really is the old one; otherwise the OK above could come from a newer
    // stamp.
    EXPECT_EQ(std::filesystem::last_write_time(output), oldTime);
    EXPECT_NE(test::TempProgramFolder::readFile(output), "old music");
}

TEST_F(CompileRunTest, WindowModeSuccessShowsTheLogStateHidesTheLogWindowAndPlays) {
    // With exec the recorder takes the place of the shell, and "$@" passes the arguments on
    // unchanged, blanks included.
    temp_.writeFile("player", "#!/bin/sh\nexec \"" + kFixtureBin + "record-args\" \"$@\"\n");
    // Gives the script its execute permission, without which it could not be started.
    std::filesystem::permissions(temp_.path("player"), std::filesystem::perms::owner_all);
    struct Case {
        std::optional<std::string> autoClose;
        bool hides;
    };
    // Just the value 0 keeps the log window open, which is then refreshed instead. A missing key,
    // 1 and 5 all hide it.
    const Case cases[] = {{std::nullopt, true}, {"1", true}, {"5", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoClose.value_or("missing"));
        hooks_.calls.clear();
        hooks_.judged.clear();
        state_.StartedPrograms.clear();
        // Drops the AutoClose of the case before, which matters if the key is to be missing.
        // useConfig below stores the current configuration again.
        std::filesystem::remove(state_.SettingsFile);
        if (c.autoClose) writeString({"ResultWindow", "AutoClose", ""}, *c.autoClose, state_.SettingsFile);
        Config config;
        config.player = temp_.path("player");
        config.lines = {compilerLine("fake-compiler-writes")};
        config.options.push_back({"DetectError", "1"});
        config.options.push_back({"UseGUI", "1"});
        useConfig("mml", config);
        compileWindow();
        std::vector<std::string> expected = {"status Now Converting to song.mid", "logView 1"};
        expected.push_back(c.hides ? "hideLog" : "refreshLog");
        expected.push_back("viewUpdate");
        expected.push_back("status mml");
        EXPECT_EQ(hooks_.calls, expected);
        EXPECT_EQ(hooks_.judged, std::vector<int>{kCompileOk});
        EXPECT_FALSE(compiling_);
        ASSERT_EQ(state_.StartedPrograms.size(), 1u);
        // One argument, the generated file: after a compile the player gets the result and not the
        // source.
        EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
        // The next case waits for a record, and this one would satisfy it before the new player
        // had written anything.
        std::filesystem::remove(record_);
    }
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(CompileRunTest, WindowModeErrorShowsTheResultAndNothingElse) {
    Config config;
    config.lines = {compilerLine("fake-compiler-empty")};
    config.options.push_back({"DetectError", "1"});
    config.options.push_back({"UseGUI", "1"});
    useConfig("mml", config);
    compileWindow();
    // The converting status, the result and the configuration's name make up the whole sequence.
    // Although UseGUI is 1, a failed compile leads neither to a view update nor to a started
    // player.
    EXPECT_EQ(hooks_.calls,
              (std::vector<std::string>{"status Now Converting to song.mid", "result 2", "status mml"}));
    EXPECT_EQ(hooks_.judged, std::vector<int>{kCompileEmptyOutput});
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

TEST_F(CompileRunTest, WindowModeWithoutConsoleCompilerOnlyPlaysTheTarget) {
    Config config;
    config.player = kFixtureBin + "record-args";
    config.lines = {"echo ran > \"$filepath$ran\""};
    // With UseCUI at 0 the script line must be ignored, so the file it would write is looked for
    // below.
    config.options = {{"UseCUI", "0"}, {"UseGUI", "1"}};
    useConfig("direct", config);
    compileWindow();
    EXPECT_FALSE(exists(scriptFile()));
    EXPECT_FALSE(exists(temp_.path("songs/ran")));
    // The converting status appears although nothing is converted. There is no log state and no
    // hiding of the log window, as both belong to a script run.
    EXPECT_EQ(hooks_.calls,
              (std::vector<std::string>{"status Now Converting to song.mid", "viewUpdate", "status direct"}));
    EXPECT_TRUE(hooks_.judged.empty()) << "nothing was compiled";
    // With no compile there is no result to play, so the player gets the target itself.
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", state_.TargetFile}));
}

TEST_F(CompileRunTest, WindowModeMessagesHaveTheLauncherAsOwner) {
    writeString(settings::CurrentConfiguration, "none", state_.SettingsFile);
    compileWindow();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, temp_.path("cfg/none.ini") + "\n" + text(309));
    EXPECT_EQ(prompter_.shown[0].owner, kLauncher);
    // The check fails before the converting status, yet the status line still ends with the name
    // of the configuration, even one that has no file.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"status none"}));
    EXPECT_TRUE(hooks_.judged.empty()) << "no script ran";
    EXPECT_FALSE(compiling_);
}

TEST_F(CompileRunTest, MissingTargetOnlyShowsTheConfigurationName) {
    Config config;
    config.lines = {compilerLine("fake-compiler-writes")};
    useConfig("mml", config);
    state_.TargetFile = temp_.path("songs/absent.mml");
    compiling_ = true;  // a run in progress keeps its flag
    compileWindow();
    // A target that does not exist ends the call early: no message and no converting status, just
    // the name. The flag is left as it was, neither set nor cleared.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"status mml"}));
    EXPECT_TRUE(compiling_);
    EXPECT_FALSE(exists(scriptFile()));
}

TEST_F(CompileRunTest, SecondCompileDuringTheWaitReturnsAtOnce) {
    Config config;
    // The compiler takes about 0.3 seconds, which leaves the wait time to call the pump at least
    // once.
    config.lines = {"\"" + kFixtureBin + "fake-compiler-slow\" 0.3 \"$filepath$$filename$\" mid"};
    useConfig("mml", config);
    CompileContext context = windowContext();
    int nested = 0;
    std::vector<bool> compilingSeen;
    // Takes the place of the counting pump and starts the second compile from inside the wait, as
    // a click during a run would.
    context.pump = [&] {
        compilingSeen.push_back(compiling_);
        // The pump is called many times, but one nested attempt is enough.
        if (nested++ == 0) {
            const std::size_t before = hooks_.calls.size();
            CMD_DoCompile(context, compiling_);
            // No hook call was added: the nested call sees the flag and returns before it shows a
            // status.
            EXPECT_EQ(hooks_.calls.size(), before);
        }
    };
    CMD_DoCompile(context, compiling_);
    EXPECT_GE(nested, 1);
    // The flag is already set at the first pump call, so there is no moment in the wait when a
    // second compile could slip in.
    EXPECT_EQ(compilingSeen.front(), true);
    EXPECT_FALSE(compiling_);
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"status Now Converting to song.mid", "logView 1", "hideLog",
                                                      "viewUpdate", "status mml"}));
    EXPECT_TRUE(exists(generated()));
}

TEST_F(CompileRunTest, StopRequestedDuringTheWaitEndsTheWholeScriptAndIsJudgedStopped) {
    // The script's own sleep, a child shell and the grandchild that shell
    // starts: each writes its pid, and none would end by itself. Were the
    // stopped run renamed or judged, it would count as an error.
    const std::string pids = temp_.path("pids");
    temp_.writeFile("player", "#!/bin/sh\nexec \"" + kFixtureBin + "record-args\" \"$@\"\n");
    std::filesystem::permissions(temp_.path("player"), std::filesystem::perms::owner_all);
    Config config;
    config.player = temp_.path("player");
    // Three pids come together: the first line writes that of the child shell from outside, that
    // shell writes its own background sleep, and the second line writes the script's sleep. The
    // closing wait keeps the script running.
    config.lines = {"sh -c 'sleep 1000 & echo $! >> \"" + pids + "\"; sleep 1000' & echo $! >> \"" + pids + "\"",
                    "sleep 1000 & echo $! >> \"" + pids + "\"; wait"};
    config.options.push_back({"DetectError", "1"});
    config.options.push_back({"ForceShortName", "1"});
    config.options.push_back({"UseGUI", "1"});
    useConfig("mml", config);
    const auto pidsWritten = [&] {
        // The script creates the file, so it may be missing in the first pump calls, and that
        // counts as no pids yet.
        return exists(pids) ? test::recordedLines(test::TempProgramFolder::readFile(pids)) : std::vector<std::string>{};
    };

    CompileStop stop;
    stop.request();  // left over from an earlier run: forgotten when this one starts
    CompileContext context = windowContext();
    context.stop = &stop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    context.pump = [&] {
        // Stops after the third pid is written, so that every process to be ended is known. Later
        // pump calls may repeat the request.
        if (pidsWritten().size() == 3) stop.request();
        // A stop that does not work fails the test instead of hanging it.
        if (std::chrono::steady_clock::now() > deadline) EndWaitedPrograms();
    };
    CMD_DoCompile(context, compiling_);

    EXPECT_FALSE(compiling_);
    // The stop is reported as result 3 and then the name returns. No log state and no view update
    // appear, so the stopped run was not treated as finished.
    EXPECT_EQ(hooks_.calls,
              (std::vector<std::string>{"status Now Converting to song.mid", "result 3", "status mml"}));
    EXPECT_EQ(hooks_.judged, std::vector<int>{kCompileStopped});
    const std::vector<std::string> written = pidsWritten();
    ASSERT_EQ(written.size(), 3u);
    for (const std::string& pid : written) {
        // Ended by the time the run returns; an orphan's zombie may wait a
        // moment for its new parent to reap it.
        EXPECT_FALSE(test::processRunning(std::stoi(pid))) << pid;
        EXPECT_TRUE(test::processGoneWithin(std::stoi(pid), std::chrono::seconds(10))) << pid;
        // Clears up after a failure, so that no sleep of 1000 seconds outlives the test.
        if (test::processRunning(std::stoi(pid))) ::kill(std::stoi(pid), SIGKILL);
    }
    // UseGUI is 1 and a player is named, but a stopped run must not play.
    EXPECT_TRUE(state_.StartedPrograms.empty());
    EXPECT_FALSE(exists(record_));
}

TEST_F(CompileRunTest, UnwritableScriptFileIsAnUnexpectedError) {
    Config config;
    config.lines = {compilerLine("fake-compiler-writes")};
    useConfig("mml", config);
    // A folder under the script's name makes opening it for writing fail with EISDIR, even for
    // root, whom missing permissions would not stop.
    std::filesystem::create_directory(scriptFile());  // the file cannot be created
    const std::string description = scriptFile() + ": " + std::generic_category().message(EISDIR);

    // The failure is not passed on as a result: command mode returns kCompileOk and tells of it in
    // a message, with the error number put into the text.
    EXPECT_EQ(compileCommand(), kCompileOk);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, description + " (errorcode:" + std::to_string(EISDIR) + ")");
    EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOk);

    prompter_.shown.clear();
    compileWindow();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // In window mode the prompter gets place, number and description apart, so the text carries no
    // error code.
    EXPECT_EQ(prompter_.shown[0].errorPlace, "Compile");
    EXPECT_EQ(prompter_.shown[0].errorNumber, EISDIR);
    EXPECT_EQ(prompter_.shown[0].text, description);
    EXPECT_EQ(prompter_.shown[0].owner, kLauncher);
    // The converting status was already shown when the script could not be written, so the run
    // must still put the name back and clear the flag afterwards.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"status Now Converting to song.mid", "status mml"}));
    EXPECT_FALSE(compiling_);
    EXPECT_FALSE(exists(generated()));
}

TEST_F(CompileRunTest, CommandModePlaysOnlyWhenAsked) {
    // A player that appends, so that every start leaves a line.
    const std::string played = temp_.path("played");
    // Appending keeps a trace of every start: if the first compile played as well, the file would
    // hold two lines.
    temp_.writeFile("player", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + played + "\"\n");
    std::filesystem::permissions(temp_.path("player"), std::filesystem::perms::owner_all);
    Config config;
    config.player = temp_.path("player");
    config.lines = {compilerLine("fake-compiler-writes")};
    config.options.push_back({"UseGUI", "1"});
    useConfig("mml", config);
    // Both runs compile, but just the second asks to play. UseGUI=1 alone must not start the
    // player in command mode.
    EXPECT_EQ(compileCommand("", false), kCompileOk);
    EXPECT_EQ(compileCommand("", true), kCompileOk);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The player runs on its own after the compile has returned, so its file is awaited for up to
    // ten seconds.
    while (!exists(played) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time for a wrong second start
    EXPECT_EQ(test::TempProgramFolder::readFile(played), generated() + "\n");
    // A player started in command mode is not entered in the list, unlike one started from the
    // window.
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

}  // namespace
}  // namespace kirvo

#endif  // _WIN32
