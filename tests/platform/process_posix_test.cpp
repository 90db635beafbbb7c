/*
 * Checks how child processes are found, started, waited for, ended and forgotten on POSIX. The
 * tests start small fixture programs that exit with a given code, sleep, or record what they were
 * given. A started process is followed by its id: spawnProgram() returns it, waitForExit() reports
 * on it, terminateProcess() signals it, and after releaseProcess() the id is unknown. Recorded
 * output is read only after the child has ended, since it may be incomplete before that.
 */
#ifndef _WIN32

#include "platform/process.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

// Ends with a slash, so a program name can be appended directly.
const std::string kBin = std::string(KIRVO_TEST_FIXTURES) + "/bin/";

using test::processGoneWithin;
using test::recordedLines;
// Waits long enough for any fixture; a test that needs longer is broken.
WaitResult waitLong(ProcessId pid, int& code) { return waitForExit(pid, 10000, code); }


TEST(SpawnArgv, TerminalOnlyForConsoleProgramsShownOnADisplay) {
    const std::string term = "/opt/term";
    const std::string xterm = "/usr/bin/xterm";
    struct Case {
        bool console;
        int show;
        bool display;
        std::string configured;
        std::string xtermPath;
        std::vector<std::string> expected;
    };
    // A terminal needs a console program, a visible window and a display; if one is missing, the
    // program is started directly. The configured terminal goes before xterm, and -maximized is
    // passed to xterm alone. With neither terminal at hand the program again runs directly.
    const Case cases[] = {
        {true, kShowNormal, true, term, xterm, {term, "-e", "/p", "a b"}},
        {true, kShowMaximized, true, term, "", {term, "-e", "/p", "a b"}},
        {true, kShowNormal, true, "", xterm, {xterm, "-e", "/p", "a b"}},
        {true, kShowMaximized, true, "", xterm, {xterm, "-maximized", "-e", "/p", "a b"}},
        {true, kShowMinimized, true, term, xterm, {"/p", "a b"}},
        {true, kShowHide, true, term, xterm, {"/p", "a b"}},
        {true, kShowNormal, false, term, xterm, {"/p", "a b"}},
        {true, kShowNormal, true, "", "", {"/p", "a b"}},
        {false, kShowNormal, true, term, xterm, {"/p", "a b"}},
    };
    for (const auto& c : cases) {
        // The request says "p" while the resolved path is "/p"; the expected lists show that the
        // resolved one is used.
        SpawnRequest request{"p", {"a b"}, "", c.show, c.console};
        const TerminalEnvironment environment{c.display, c.configured, c.xtermPath};
        EXPECT_EQ(spawnArgv("/p", request, environment), c.expected)
            << "console " << c.console << " show " << c.show << " display " << c.display << " configured '"
            << c.configured << "' xterm '" << c.xtermPath << "'";
    }
}

TEST(FindProgram, ResolvesExecutablesOnly) {
    test::TempProgramFolder temp;
    const std::string document = temp.writeFile("notes.txt", "text");
    EXPECT_EQ(findProgram(kBin + "slow"), kBin + "slow");
    // A bare name is searched for in PATH and comes back as an absolute path.
    const auto sh = findProgram("sh");
    ASSERT_TRUE(sh.has_value());
    EXPECT_EQ(sh->front(), '/');
    // A file without execute permission, a folder, an unknown name, a missing path and an empty
    // string all have to fail.
    for (const std::string& missing : {document, temp.folder(), std::string("no-such-program-kirvo"),
                                       kBin + "no-such", std::string()}) {
        EXPECT_FALSE(findProgram(missing).has_value()) << missing;
    }
}

TEST(SpawnProgram, PassesArgumentsVerbatimAndHonoursTheFolder) {
    test::TempProgramFolder temp;
    const std::string record = temp.path("record");
    // Set before the start because the child inherits the environment as it is at that moment; the
    // fixture writes to this path.
    test::ScopedEnv recordTo("KIRVO_RECORD", record);
    int code = -1;

    // The quotes and the empty string would be lost or changed if the arguments went through a
    // shell. The record begins with their number, 3.
    const auto args = spawnProgram({kBin + "record-args", {"two words", "\"q\"", ""}, "", kShowNormal, false});
    ASSERT_TRUE(args.has_value());
    ASSERT_EQ(waitLong(*args, code), WaitResult::Exited);
    releaseProcess(*args);
    EXPECT_EQ(recordedLines(test::TempProgramFolder::readFile(record)),
              (std::vector<std::string>{"3", "two words", "\"q\"", ""}));

    const std::string folder = temp.path("work dir/");
    std::filesystem::create_directories(folder);
    const auto pwd = spawnProgram({kBin + "record-pwd", {}, folder, kShowNormal, false});
    ASSERT_TRUE(pwd.has_value());
    ASSERT_EQ(waitLong(*pwd, code), WaitResult::Exited);
    releaseProcess(*pwd);
    // Both sides are made canonical, because the temporary folder may lie behind a symbolic link
    // and the request ends with a slash.
    EXPECT_EQ(std::filesystem::canonical(recordedLines(test::TempProgramFolder::readFile(record)).at(0)),
              std::filesystem::canonical(folder));

    // A missing folder has to show as a failed start, not as the exit code of a child that gave
    // up.
    EXPECT_FALSE(spawnProgram({kBin + "record-pwd", {}, temp.path("missing"), kShowNormal, false}).has_value());
}

TEST(SpawnProgram, RelativeProgramPathIsNotResolvedInTheWorkingFolder) {
    test::TempProgramFolder temp;
    const auto previous = std::filesystem::current_path();
    // The program path holds from here but not from the temporary folder the child is to run in,
    // so it has to be resolved before the child changes folder.
    std::filesystem::current_path(KIRVO_TEST_FIXTURES);
    const auto pid = spawnProgram({"bin/exit-code", {"4"}, temp.folder(), kShowNormal, false});
    // Put back before the first assertion, so a failure does not leave later tests in the wrong
    // folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(pid.has_value());
    int code = -1;
    ASSERT_EQ(waitLong(*pid, code), WaitResult::Exited);
    EXPECT_EQ(code, 4);
    releaseProcess(*pid);
}

TEST(SpawnProgram, ConsoleProgramRunsInsideTheConfiguredTerminal) {
    test::TempProgramFolder temp;
    // The value just has to be set for a display to be assumed; the terminal is a fixture and
    // opens no window.
    test::ScopedEnv display("DISPLAY", ":99");
    test::ScopedEnv terminal("KIRVO_TERMINAL", kBin + "fake-terminal");
    test::ScopedEnv terminalRecord("KIRVO_TERMINAL_RECORD", temp.path("terminal"));
    const auto pid = spawnProgram({kBin + "exit-code", {"6"}, "", kShowNormal, true});
    ASSERT_TRUE(pid.has_value());
    int code = -1;
    ASSERT_EQ(waitLong(*pid, code), WaitResult::Exited);
    releaseProcess(*pid);
    EXPECT_EQ(code, 6);  // the terminal ends with its program, so the wait sees the program's code
    // The record begins with the number of arguments: -e, the program and "6" make 3.
    EXPECT_EQ(recordedLines(test::TempProgramFolder::readFile(temp.path("terminal"))),
              (std::vector<std::string>{"3", "-e", kBin + "exit-code", "6"}));
}

// Both ways of waiting: a process descriptor and polling waitpid.
class WaitForExit : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { forcePollingWaitForTests(GetParam()); }
    // The choice is shared by the whole process, so it has to be undone for the tests that follow.
    void TearDown() override { forcePollingWaitForTests(false); }
};

TEST_P(WaitForExit, ReportsRunningExitCodeAndSignal) {
    int code = -1;
    const auto exits = spawnProgram({kBin + "exit-code", {"7"}, "", kShowNormal, false});
    ASSERT_TRUE(exits.has_value());
    ASSERT_EQ(waitLong(*exits, code), WaitResult::Exited);
    EXPECT_EQ(code, 7);
    // An ended child's id may be given to another process, so a signal sent now could hit a
    // stranger.
    EXPECT_FALSE(terminateProcess(*exits));  // ended: never signalled again
    releaseProcess(*exits);
    // Releasing discards the stored exit code along with the id.
    EXPECT_EQ(waitForExit(*exits, 0, code), WaitResult::Error);

    const auto slow = spawnProgram({kBin + "slow", {"30"}, "", kShowNormal, false});
    ASSERT_TRUE(slow.has_value());
    // The child sleeps for 30 seconds, so a wait of 20 milliseconds runs out and has to report
    // that it still runs.
    EXPECT_EQ(waitForExit(*slow, 20, code), WaitResult::Running);
    EXPECT_TRUE(terminateProcess(*slow));
    ASSERT_EQ(waitLong(*slow, code), WaitResult::Exited);
    // Death by a signal is reported as 128 plus its number, as shells do; SIGTERM is 15, which
    // makes 143.
    EXPECT_EQ(code, 128 + SIGTERM);
    releaseProcess(*slow);
}

TEST_P(WaitForExit, UnwaitedChildIsReapedAndKeepsItsCode) {
    const auto pid = spawnProgram({kBin + "exit-code", {"3"}, "", kShowNormal, false});
    ASSERT_TRUE(pid.has_value());
    // Nothing here has waited for the child yet, so it has to be reaped without the caller's help,
    // and its code kept until the release.
    EXPECT_TRUE(processGoneWithin(*pid, std::chrono::seconds(10)));  // no zombie left
    int code = -1;
    EXPECT_EQ(waitForExit(*pid, 0, code), WaitResult::Exited);
    EXPECT_EQ(code, 3);
    releaseProcess(*pid);
}

// The parameter is the switch for polling, so false tests the process descriptor.
INSTANTIATE_TEST_SUITE_P(Process, WaitForExit, ::testing::Values(false, true),
                         [](const auto& testInfo) { return testInfo.param ? "Polling" : "Pidfd"; });

TEST(WaitForExit, UnknownIdsAreErrors) {
    int code = 0;
    // A living process, but not one started through spawnProgram(). If the id were accepted, the
    // next line would end the test program itself.
    EXPECT_EQ(waitForExit(::getpid(), 0, code), WaitResult::Error);
    EXPECT_FALSE(terminateProcess(::getpid()));
    // To kill() the id 0 means the caller's whole process group, so it must not be passed on.
    EXPECT_FALSE(terminateProcess(0));
}

TEST(ReleaseProcess, RunningChildIsStillReapedAfterRelease) {
    // Runs for 50 milliseconds, long enough to be released while still alive.
    const auto pid = spawnProgram({kBin + "slow", {"0.05"}, "", kShowNormal, false});
    ASSERT_TRUE(pid.has_value());
    releaseProcess(*pid);
    EXPECT_FALSE(terminateProcess(*pid));  // forgotten ids are not signalled
    // Forgetting the id must not end the reaping, or the child would remain as a zombie.
    EXPECT_TRUE(processGoneWithin(*pid, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace kirvo::platform

#endif  // _WIN32
