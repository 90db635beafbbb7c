#include "pipeline/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/fs_path.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

const std::string kFixtures = KIRVO_TEST_FIXTURES;
// Has to stay below kFixtures, because constants of one source file are initialized in the order
// they are written.
const std::string kBin = kFixtures + "/bin/";

using test::recordedLines;

// A quick program that ends with the code it is given.
#ifdef _WIN32
const std::string kExitCodeName = "exit-code.bat";
// The batch file lives in the caller's temporary folder, so that folder must outlast the program.
std::string exitCodeProgram(test::TempProgramFolder& temp) { return temp.writeFile(kExitCodeName, "@exit %1\r\n"); }
#else
const std::string kExitCodeName = "exit-code";
// The folder is not needed here; the parameter keeps the calls the same on both platforms.
std::string exitCodeProgram(test::TempProgramFolder&) { return kBin + kExitCodeName; }
#endif

// Writes the text after the code to its standard error, then ends with the code.
#ifdef _WIN32
const std::string kErrorThenExit = KIRVO_ERROR_THEN_EXIT;
const char* const kTempVariable = "TMP";
#else
const std::string kErrorThenExit = kBin + "error-then-exit";
// Names the variable that decides where temporary files go, so that a test can direct the error
// output file into its own folder or make its creation fail.
const char* const kTempVariable = "TMPDIR";
#endif

TEST(FirstErrorLine, TakesTheFirstLineThatIsNotBlankAndMakesItSafeForTheStatusBar) {
    const std::string e = "\xC3\xA9";  // one character of two bytes
    std::string accents = "a";
    // One byte and 150 characters of two bytes make 301 bytes. Character ends fall on odd counts,
    // so a cut at an even count would split a character.
    for (int i = 0; i < 150; ++i) accents += e;
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string output;
        std::string line;
    } cases[] = {
        {"nothing", "", ""},
        {"only blank lines", "\n  \r\n\t\n", ""},
        {"first of several", "first\nsecond\n", "first"},
        {"blank lines and blanks before it", "\n\r\n   timidity: no device  \r\nnext", "timidity: no device"},
        {"no line break at the end", "partial", "partial"},
        {"control characters become blanks", "\x1b[31mred\tcolumn\x7f", "[31mred column"},
        {"invalid bytes each become U+FFFD", "a\xFF" "b\xC0\xAF" "c\xE3\x81", "a" + replacement + "b" + replacement +
                                                                               replacement + "c" + replacement +
                                                                               replacement},
        {"a surrogate is invalid", "\xED\xA0\x80!", replacement + replacement + replacement + "!"},
        {"valid UTF-8 stays", "\xE3\x81\x82 \xF0\x9F\x8E\xB5", "\xE3\x81\x82 \xF0\x9F\x8E\xB5"},
        {"exactly the limit stays whole", std::string(kErrorLineBytes, 'x'), std::string(kErrorLineBytes, 'x')},
        {"longer is cut", std::string(kErrorLineBytes + 1, 'x'), std::string(kErrorLineBytes, 'x') + "..."},
        // 1 + 99 * 2 = 199 bytes fit; the hundredth character would end past the limit.
        {"cut at the end of a character", accents + "\nnext", accents.substr(0, 199) + "..."},
    };
    // Streaming the case's name tells which row failed, since the loop goes on after a failed
    // EXPECT.
    for (const auto& c : cases) {
        EXPECT_EQ(FirstErrorLine(c.output), c.line) << c.what;
    }
}

TEST(ShowCommandFromState, MapsMinimizedAndMaximizedAndEverythingElseToNormal) {
    const struct {
        int state;
        // State 2 becomes 6 and state 3 stays 3. The other values, including 4 and -1, become 1,
        // so an unexpected state still gives a usable command.
        int command;
    } cases[] = {{0, 1}, {1, 1}, {4, 1}, {-1, 1}, {2, 6}, {3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShowCommandFromState(c.state), c.command) << "state " << c.state;
    }
}

// Blanks do not split the text: it is one argument or, when empty, none at all. The Windows form
// wraps a text with blanks or quotes in another pair of quotes and leaves inner quotes as they
// are, while the POSIX form passes the text unchanged because no command line is parsed again.
TEST(ParameterArguments, AParameterTextIsOneArgumentQuotedOnlyWhereTheCommandLineNeedsIt) {
    struct Case {
        const char* parameters;
        std::vector<std::string> windows;
        std::vector<std::string> posix;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"plain", {"plain"}, {"plain"}},
        {"/C C:\\KIRVO~1\\KIRVO.BAT", {"\"/C C:\\KIRVO~1\\KIRVO.BAT\""}, {"/C C:\\KIRVO~1\\KIRVO.BAT"}},
        {"\"already quoted\"", {"\"\"already quoted\"\""}, {"\"already quoted\""}},
    };
    // Both columns stay in the table on every platform, and the build picks the one to compare.
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(ParameterArguments(c.parameters), c.windows) << c.parameters;
#else
        EXPECT_EQ(ParameterArguments(c.parameters), c.posix) << c.parameters;
#endif
    }
}

// Starts and waits through ShellX; the pump counts its calls.
struct WaitedRun {
    bool started = false;
    // The -1 defaults differ from the 0 that ShellX gives for a program that did not start, so a
    // result that was never filled in stands out.
    ProcessId handle = -1;
    int exitCode = -1;
    int pumpCalls = 0;
};

// Each call uses a runner of its own, so no state passes from one run to the next. The pump refers
// to the local run, which is valid because ShellX calls it during the wait.
WaitedRun runAndWait(const std::string& program, const std::string& parameters = "",
                     const std::string& folder = "") {
    WaitedRun run;
    clsExecute runner;
    const ShellResult result = runner.ShellX(
        {.program = program, .parameters = parameters, .workingFolder = folder, .wait = true, .pump = [&] {
             ++run.pumpCalls;
         }});
    run.started = result.started;
    run.handle = result.handle;
    run.exitCode = result.exitCode;
    return run;
}

// A program recorded in a temporary folder: record-args and friends write there.
class RunnerTest : public ::testing::Test {
protected:
    // Reads the record without polling, so call it after a waited run, when the program has
    // finished writing.
    std::vector<std::string> recorded() const { return recordedLines(test::TempProgramFolder::readFile(record_)); }

    // The order of these members matters: record_ takes its path from temp_, and recordTo_ puts
    // the value of record_ into the environment. Members are initialized in the order of their
    // declaration.
    test::TempProgramFolder temp_;
    std::string record_ = temp_.path("record");
    test::ScopedEnv recordTo_{"KIRVO_RECORD", record_};
};

#ifndef _WIN32  // the recording fixtures are shell scripts
// The first recorded line counts the arguments. An empty parameter text must give "0", not "1"
// with an empty line, and quotes in the text must arrive as part of the argument.
TEST_F(RunnerTest, ParametersArriveAsOneArgumentOrNone) {
    struct Case { std::string parameters; std::vector<std::string> expected; };
    const Case cases[] = {
        {"two words", {"1", "two words"}},
        {"/C " + temp_.path("a b/Kirvo.sh"), {"1", "/C " + temp_.path("a b/Kirvo.sh")}},
        {"single", {"1", "single"}},
        {"\"already quoted\"", {"1", "\"already quoted\""}},
        {"", {"0"}},
    };
    for (const auto& c : cases) {
        const WaitedRun run = runAndWait(kBin + "record-args", c.parameters);
        ASSERT_TRUE(run.started) << c.parameters;
        EXPECT_EQ(run.exitCode, 0) << c.parameters;
        // The record is not removed between cases, so this also relies on each run replacing what
        // the last one wrote.
        EXPECT_EQ(recorded(), c.expected) << c.parameters;
    }
}

TEST_F(RunnerTest, WorkingFolderIsHonoured) {
    const std::string folder = temp_.path("with blank/");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(runAndWait(kBin + "record-pwd", "", folder).started);
    // Both sides are resolved first, because the same folder can have two spellings when a
    // symbolic link lies on the way to it.
    EXPECT_EQ(std::filesystem::canonical(recorded().at(0)), std::filesystem::canonical(folder));
}

TEST_F(RunnerTest, RefusedStartFallsBackToThePathAlone) {
    // A missing working folder makes the full start fail; the plain start
    // runs the program without its parameters in the current folder.
    const WaitedRun run = runAndWait(kBin + "record-args", "dropped", temp_.path("missing"));
    ASSERT_TRUE(run.started);
    EXPECT_GT(run.handle, 0);
    // The count of 0 proves that the second, plain start ran: the full start would have passed
    // "dropped" on.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"0"}));
}

#endif

TEST_F(RunnerTest, ExitCodeOfProgramsByPathAndOnPath) {
    struct Case { std::string program; std::string parameters; int exitCode; };
    const Case cases[] = {
#ifdef _WIN32
        {"cmd", "/C exit 0", 0},
        {"cmd", "/C exit 1", 1},
#else
        {"true", "", 0},
        {"false", "", 1},
#endif
        {exitCodeProgram(temp_), "5", 5},
    };
    for (const auto& c : cases) {
        const WaitedRun run = runAndWait(c.program, c.parameters);
        ASSERT_TRUE(run.started) << c.program;
        EXPECT_GT(run.handle, 0) << c.program;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.program;
    }
}

#ifndef _WIN32  // the fake opener is a shell script on PATH
TEST_F(RunnerTest, DocumentsAndUrlsOpenWithTheAssociatedProgram) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    test::ScopedEnv opener("PATH", kFixtures + "/bin-xdg:" + path);
    const std::string document = temp_.writeFile("song list.txt", "c d e");
    for (const std::string& target : {document, std::string("https://example.org/a?b=c")}) {
        const WaitedRun run = runAndWait(target, "ignored");
        ASSERT_TRUE(run.started) << target;
        EXPECT_EQ(recorded(), (std::vector<std::string>{"1", target}));
    }
}

TEST_F(RunnerTest, ADocumentOnlyIsOpenedNeverRunAndArgumentsArriveOneEach) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    test::ScopedEnv opener("PATH", kFixtures + "/bin-xdg:" + path);
    const std::string program = kBin + "record-args";
    clsExecute runner;
    // Run, record-args would record no argument; the opener records the path.
    ASSERT_TRUE(runner.ShellX({.program = program, .documentOnly = true, .wait = true}).started);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"1", program}));
    ASSERT_TRUE(runner.ShellX({.program = program, .parameters = "ignored", .arguments = {"+3", "a b;c", ""},
                               .wait = true})
                    .started);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"3", "+3", "a b;c", ""}));
    // Without an opener nothing is tried in its place.
    test::ScopedEnv noOpener("PATH", temp_.folder());
    EXPECT_FALSE(runner.ShellX({.program = program, .documentOnly = true, .wait = true}).started);
}

#endif

TEST_F(RunnerTest, NothingThatCanStartGivesNoHandleAndNoRecord) {
    // One full path and one bare name, so both ways of finding a program have to fail.
    std::vector<std::string> programs = {temp_.path("missing.exe"), "no-such-program-kirvo"};
#ifndef _WIN32
    // Without an opener on PATH a document cannot be opened either; Windows
    // always has an associated program for .txt.
    programs.push_back(temp_.writeFile("plain.txt", "x"));
    // The search path is now the temporary folder alone, which holds no opener. The variable stays
    // changed for the whole loop because the object lives until the test ends.
    test::ScopedEnv noOpener("PATH", temp_.folder());
#endif
    for (const std::string& program : programs) {
        AppState state;
        state.WindowMode = true;
        const ShellResult unwaited = RunProgram(state, {.program = program, .parameters = "a b"});
        EXPECT_FALSE(unwaited.started) << program;
        EXPECT_EQ(unwaited.handle, 0) << program;
        // Window mode is on, so the empty list shows that a failed start is not recorded, rather
        // than that recording was off.
        EXPECT_TRUE(state.StartedPrograms.empty()) << program;

        clsExecute runner;
        const ShellResult waited = runner.ShellX({.program = program, .wait = true});
        EXPECT_FALSE(waited.started) << program;
        EXPECT_EQ(waited.handle, 0) << program;
        EXPECT_EQ(waited.exitCode, 0) << program;  // no wait ran
    }
}

#ifndef _WIN32  // the slow fixture is a shell script; ::kill ends the sleeper
TEST(ShellXWait, EndsAsSoonAsTheProgramEnds) {
    const WaitedRun instant = runAndWait("true");
    ASSERT_TRUE(instant.started);
    // A program that ends at once may be over before the first pump call, so zero calls are as
    // valid as one.
    EXPECT_LE(instant.pumpCalls, 1);

    const WaitedRun slow = runAndWait(kBin + "slow", "0.3");
    ASSERT_TRUE(slow.started);
    EXPECT_EQ(slow.exitCode, 0);
    EXPECT_GE(slow.pumpCalls, 2);
    // The bounds hold the wait to a moderate pace: over 0.3 seconds the pump has to be called more
    // than once, yet nine calls at most, which is about 33 milliseconds apart on average. A busy
    // loop would go far past that.
    EXPECT_LT(slow.pumpCalls, 10);
}

// Calling terminate from the pump ends the wait, not the program. The wait stops after that same
// pump call, and the exit code says that the program is still active, so the test has to end the
// sleeper itself.
TEST(ShellXWait, TerminatedFromThePumpEndsTheWait) {
    clsExecute runner;
    int pumpCalls = 0;
    const ShellResult run = runner.ShellX({.program = kBin + "slow", .parameters = "30", .wait = true, .pump = [&] {
                                               ++pumpCalls;
                                               runner.terminate();
                                           }});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(pumpCalls, 1);
    EXPECT_EQ(run.exitCode, platform::kStillActive);
    ::kill(static_cast<pid_t>(run.handle), SIGTERM);  // not reaped yet, so the id is still the sleeper's
}

#endif

TEST(RunProgram, RecordsOnlyInWindowMode) {
    test::TempProgramFolder temp;
    const std::string program = exitCodeProgram(temp);
    for (const bool windowMode : {false, true}) {
        AppState state;
        state.WindowMode = windowMode;
        int exitCode = 0;
        // Each run ends before the test does: the batch file goes with the
        // temporary folder.
        const bool wait = !windowMode;
        // Outside window mode no record is left to wait on, so ShellX does the waiting. In window
        // mode the start returns at once and the test waits through the recorded handle below.
        ASSERT_TRUE(RunProgram(state, {.program = program, .wait = wait}).started);
        if (!windowMode) {
            EXPECT_TRUE(state.StartedPrograms.empty());
            continue;
        }
        ASSERT_EQ(state.StartedPrograms.size(), 1u);
        const ProgramRecord& record = state.StartedPrograms[0];
        // The name keeps the file's extension, as in exit-code.bat, and drops the folder.
        EXPECT_EQ(record.Name, kExitCodeName);
        EXPECT_EQ(record.Command, program);
        EXPECT_GT(record.ProcessHandle, 0);
        EXPECT_TRUE(record.Option.empty());
        EXPECT_TRUE(record.StartUpFolder.empty());
        EXPECT_EQ(platform::waitForExit(record.ProcessHandle, 10000, exitCode), platform::WaitResult::Exited);
        // Nothing reaps this state, so the handle is given back here.
        platform::releaseProcess(record.ProcessHandle);
    }
}

TEST(ReapStartedPrograms, AFailedStartIsReportedWithTheFirstLineOfItsErrorOutput) {
    // Longer than the limit by 100 bytes, so the reported line has to be cut and end in three
    // dots.
    const std::string longLine(kErrorLineBytes + 100, 'x');
    const struct {
        const char* what;
        std::string parameters;  // the code, then what the program writes to its standard error
        bool reported;
        std::string line;
        bool noTemporaryFolder = false;
    } cases[] = {
        {"its first line", "1 Couldn't open output device\\nsecond line\\n", true, "Couldn't open output device"},
        {"no error output", "2", true, ""},
        {"a long line, cut", "1 " + longLine + "\\nnext", true, longLine.substr(0, kErrorLineBytes) + "..."},
        {"invalid UTF-8, made safe", "1 bad \\0377 byte", true, "bad \xEF\xBF\xBD byte"},
        {"succeeded despite error output", "0 warning: slow disk", false, ""},
        // Without a temporary folder the program starts as it would without one.
        {"no file for the error output", "1 lost", true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempProgramFolder temp;
        // The error output file is created in the folder this variable names. Pointing it at the
        // case's own folder lets the test look for leftovers, and pointing it at a missing folder
        // makes the creation fail.
        const test::ScopedEnv tempFolder(kTempVariable, c.noTemporaryFolder
                                                            ? std::optional<std::string>(temp.path("missing"))
                                                            : std::optional<std::string>(temp.folder()));
        AppState state;
        state.WindowMode = true;
        ASSERT_TRUE(RunProgram(state, {.program = kErrorThenExit, .parameters = c.parameters}).started);
        // A copy, because reaping removes the entry from the list while the handle and the start
        // time are still needed.
        const ProgramRecord record = state.StartedPrograms.at(0);
        int code = 0;
        ASSERT_EQ(platform::waitForExit(record.ProcessHandle, 20000, code), platform::WaitResult::Exited);
        // Half a second after the start still counts as soon, however long the wait above really
        // took.
        const std::vector<FailedStart> failed = ReapStartedPrograms(state, record.StartedAtMs + 500);
        EXPECT_TRUE(state.StartedPrograms.empty());
        if (!c.reported) {
            EXPECT_TRUE(failed.empty());
            continue;
        }
        ASSERT_EQ(failed.size(), 1u);
        // atoi stops at the first character that is not a digit, so "1 lost" gives 1.
        EXPECT_EQ(failed[0].exitCode, std::atoi(c.parameters.c_str()));
        EXPECT_EQ(failed[0].errorLine, c.line);
        // The file is unlinked from the start and closed with the record.
        EXPECT_TRUE(std::filesystem::is_empty(platform::toFsPath(temp.folder()))) << "a file was left";
    }
}

TEST(ReapStartedPrograms, EmptiesTheErrorOutputOfAProgramStillRunningAfterItsStart) {
    test::TempProgramFolder temp;
    const test::ScopedEnv tempFolder(kTempVariable, temp.folder());
    AppState state;
    state.WindowMode = true;
    ASSERT_TRUE(RunProgram(state, {.program = kErrorThenExit, .parameters = "run early"}).started);
    const ProgramRecord record = state.StartedPrograms.at(0);
    // The deleter works as a guard that ends the program on every way out, including a failed
    // ASSERT. The pointer to state is there because a deleter runs only for a pointer that is not
    // null; state itself is not deleted. The guard refers to record and is declared after it, so
    // it is destroyed first.
    const std::unique_ptr<void, std::function<void(void*)>> stop(&state, [&record](void*) {
        TerminateProgram(record.ProcessHandle);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The program keeps running, so there is no exit to wait for; its text is polled until it
    // appears or 20 seconds have passed.
    while (platform::errorOutputStart(record.ProcessHandle, 100).empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ReapStartedPrograms(state, record.StartedAtMs + 500);
    EXPECT_EQ(platform::errorOutputStart(record.ProcessHandle, 100), "early") << "kept while it may still fail";
    // One millisecond past the limit. A program that has run this long can no longer be reported
    // as a failed start, so its error text is dropped.
    ReapStartedPrograms(state, record.StartedAtMs + kFailedStartMs + 1);
    EXPECT_EQ(platform::errorOutputStart(record.ProcessHandle, 100), "") << "not emptied once it runs";
    // Emptying the error output does not remove the record, because the program still runs.
    EXPECT_EQ(state.StartedPrograms.size(), 1u);
}

#ifndef _WIN32  // the slow fixture; zombies are a POSIX matter
TEST(TerminateProgram, EndsARecordedProgramAndLeavesNoZombie) {
    AppState state;
    state.WindowMode = true;
    ASSERT_TRUE(RunProgram(state, {.program = kBin + "slow", .parameters = "30"}).started);
    const ProcessId handle = state.StartedPrograms.at(0).ProcessHandle;
    // The handle is released by this call while the record stays in state, so the number must not
    // be used as a live process afterwards.
    EXPECT_TRUE(TerminateProgram(handle));
    EXPECT_FALSE(TerminateProgram(handle));  // released: never signalled again
    EXPECT_TRUE(test::processGoneWithin(handle, std::chrono::seconds(10)));
}

TEST(ReapStartedPrograms, TellsWhichProgramsFailedSoonAfterTheirStart) {
    const struct {
        const char* what;
        std::string code;
        // The age is measured at reaping, not at the program's end. Both rows with code 3 end at
        // once, yet the one reaped a second past the limit reports nothing.
        std::int64_t reapedAfterMs;
        std::vector<int> reported;
    } cases[] = {
        {"failed at once", "3", 500, {3}},
        {"failed, found late", "3", kFailedStartMs + 1000, {}},
        {"succeeded", "0", 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempProgramFolder temp;
        AppState state;
        state.WindowMode = true;
        ASSERT_TRUE(RunProgram(state, {.program = exitCodeProgram(temp), .parameters = c.code}).started);
        const ProgramRecord record = state.StartedPrograms.at(0);
        int code = 0;
        ASSERT_EQ(platform::waitForExit(record.ProcessHandle, 10000, code), platform::WaitResult::Exited);
        const std::vector<FailedStart> failed = ReapStartedPrograms(state, record.StartedAtMs + c.reapedAfterMs);
        std::vector<int> codes;
        for (const FailedStart& f : failed) {
            EXPECT_EQ(f.name, kExitCodeName);
            codes.push_back(f.exitCode);
        }
        EXPECT_EQ(codes, c.reported);
        // Every ended program is dropped from the list, whether or not it was reported.
        EXPECT_TRUE(state.StartedPrograms.empty());
    }
}

TEST(ReapStartedPrograms, ForgetsEndedProgramsWithoutLeavingAZombieAndKeepsRunningOnes) {
    test::TempProgramFolder temp;
    AppState state;
    state.WindowMode = true;
    // The running one first: a start reaps what has ended before it.
    ASSERT_TRUE(RunProgram(state, {.program = kBin + "slow", .parameters = "30"}).started);
    const ProcessId running = state.StartedPrograms.at(0).ProcessHandle;
    // Without this guard the sleeper would outlive a failed ASSERT for up to 30 seconds.
    const std::unique_ptr<void, std::function<void(void*)>> stopRunning(&state, [running](void*) {
        TerminateProgram(running);
    });
    ASSERT_TRUE(RunProgram(state, {.program = exitCodeProgram(temp)}).started);
    const ProcessId ended = state.StartedPrograms.at(1).ProcessHandle;
    // Looks at the process from outside through /proc, so the child stays unreaped and the
    // cleaning up is left to ReapStartedPrograms. A missing file leaves the line empty and gives
    // false.
    const auto zombie = [ended] {
        std::ifstream stat("/proc/" + std::to_string(ended) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state letter follows the program's name, which stands in parentheses and may itself
        // contain blanks or a parenthesis, so the last one is searched for. A line such as "123
        // (exit-code) Z 1" matches from there.
        const auto nameEnd = line.rfind(')');
        return nameEnd != std::string::npos && line.compare(nameEnd, 3, ") Z") == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!zombie() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes sure there is a zombie to clean up; otherwise the check after reaping would prove
    // nothing.
    ASSERT_TRUE(zombie()) << "the program that ends at once did not end";
    ReapStartedPrograms(state);
    // Signal 0 sends nothing and just asks whether the process exists. A zombie still counts as
    // existing, so a failure here means it has been reaped.
    EXPECT_NE(::kill(static_cast<pid_t>(ended), 0), 0) << "still there as a zombie";
    ASSERT_EQ(state.StartedPrograms.size(), 1u);
    EXPECT_EQ(state.StartedPrograms[0].ProcessHandle, running);
}
#endif

}  // namespace
}  // namespace kirvo
