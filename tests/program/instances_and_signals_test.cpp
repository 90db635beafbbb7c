// The kirvo program started many times at once, stopped from outside, and
// started with a display that is not there: real processes in a real
// program folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "platform/display.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

// POSIX leaves it to the program to declare environ; environmentWith reads it.
extern "C" char** environ;

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Ends in a slash, so a fixture's name can be appended directly.
const std::string kBin = std::string(KIRVO_TEST_FIXTURES) + "/bin/";
const std::string kAlreadyStarted = "Kirvo has already started. Cannot execute from command mode.";
// Far beyond what any of these runs needs, far below the fixture's 30 s.
constexpr auto kBound = 10s;

// This process's environment without any display, with the variables given
// added or replaced.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
    // Variables to be changed are left out first and appended afterwards, so each name occurs
    // once. With a duplicate, a program might read the old value. This also lets a caller set
    // DISPLAY or QT_QPA_PLATFORM although the inherited ones are dropped.
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || changes.count(name)) {
            continue;
        }
        result.push_back(text);
    }
    for (const auto& [name, value] : changes) result.push_back(name + "=" + value);
    return result;
}

// Starts kirvo with no input; its standard output and error go to the
// descriptors given. With a gate, kirvo starts only once the gate (the read
// end of a pipe) reaches end of file, so that many start at the same moment.
pid_t startKirvo(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int out,
                 int err, int gate = -1) {
    // The child performs these actions in order before it runs the program. dup2 clears the
    // close-on-exec flag on the copy, so the child keeps 0, 1 and 2 while the O_CLOEXEC originals
    // close. The caller's own descriptors stay open and are the caller's to close.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (gate >= 0) {
        posix_spawn_file_actions_adddup2(&actions, gate, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<std::string> words{KIRVO_EXECUTABLE};
    // read returns at end of file with a failure status, hence the semicolon and not &&. $0 is the
    // kirvo program and "$@" its arguments. exec keeps the process id, so the pid returned is
    // kirvo's own and not that of a shell around it.
    if (gate >= 0) words = {"/bin/sh", "-c", "read _; exec \"$0\" \"$@\" </dev/null", KIRVO_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer to the strings in words, so words must not grow or change from here until
    // posix_spawn returns. The list has to end in a null pointer, as envp does.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A copy, because envp needs pointers to writable characters and the parameter is const.
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number and leaves the pid unspecified on failure, so it is set
    // back to -1 for the callers, who check for a value above 0.
    if (posix_spawn(&pid, words.front().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process did not exit normally within the bound.
int exitStatusWithin(pid_t pid, std::chrono::seconds bound) {
    // The wait reaps the process, so a pid can be passed here only once. A process that a signal
    // killed also gives -1: the 143 expected for SIGTERM below therefore means that kirvo exited
    // by itself with that status.
    const auto deadline = Clock::now() + bound;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, so the killed process is reaped and does not stay a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the descriptor until end of file; false when it stays open past the bound.
bool readsToEnd(int fd, std::chrono::seconds bound) {
    // One deadline covers all rounds, so a steady trickle of output cannot extend the wait. End of
    // file comes only when the last process holding the write end has closed it or ended.
    const auto deadline = Clock::now() + bound;
    char buffer[256];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) != 1) return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

// The lines are numbered from 1 after their count: {"sleep 1", "echo x"} gives Line=2, Line1=sleep
// 1 and Line2=echo x.
std::string configurationWithLines(const std::vector<std::string>& lines) {
    std::string text = "[Configure]\nConsole=/bin/sh\nExtension=out\n[Option]\nUseCUI=1\nDetectError=0\n[Script]\n";
    text += "Line=" + std::to_string(lines.size()) + "\n";
    for (std::size_t i = 0; i < lines.size(); ++i) text += "Line" + std::to_string(i + 1) + "=" + lines[i] + "\n";
    return text;
}

TEST(Instances, OfTwentySimultaneousCompilesExactlyOneRuns) {
    TempProgramFolder temp;
    temp.writeFile("Kirvo.ini", "[Setting]\nDefault=record\n");
    // The sleep keeps the one running instance busy while the others try to start. The echo
    // appends, so a second compile would show as a second line in the record.
    temp.writeFile("cfg/record.ini",
                   configurationWithLines({"sleep 1", "echo \"$filename$\" >> \"" + temp.path("record") + "\""}));
    const auto environment = environmentWith({{"KIRVO_HOME", temp.folder()}});
    constexpr int kStarts = 20;
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int gate[2];
    // O_CLOEXEC matters for the write end: a child that inherited it would hold the gate open, and
    // no read would ever see end of file. Nothing is written to the pipe; closing its last write
    // end is the start signal.
    ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < kStarts; ++i) {
        const std::string song = temp.writeFile("s" + std::to_string(i) + ".mml", "CDE\n");
        // Each start gets an error file of its own, so that a refusal can be matched to its
        // process.
        const int err = open(temp.path("err" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        pids.push_back(startKirvo({"-console", "-compilenow", song}, environment, quiet, err, gate[0]));
        close(err);
        ASSERT_GT(pids.back(), 0);
    }
    close(quiet);
    close(gate[0]);
    close(gate[1]);  // all of them start now

    std::vector<std::string> winners;
    int refused = 0;
    for (int i = 0; i < kStarts; ++i) {
        // The bound counts anew for each process, from the moment its turn comes.
        const int status = exitStatusWithin(pids[i], kBound);
        const std::string err = TempProgramFolder::readFile(temp.path("err" + std::to_string(i)));
        if (status == 0) {
            winners.push_back("s" + std::to_string(i) + ".mml");
        } else {
            EXPECT_EQ(status, 3) << i << ": " << err;
            EXPECT_NE(err.find(kAlreadyStarted), std::string::npos) << i << ": " << err;
            ++refused;
        }
    }
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(refused, kStarts - 1);
    // Ties the exit status to the work done: if s7.mml was the one that returned 0, the record
    // must hold "s7.mml" and nothing else.
    EXPECT_EQ(TempProgramFolder::readFile(temp.path("record")), winners.front() + "\n");
}

struct StopCase {
    // Also becomes part of the GoogleTest name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int signalNumber;
    bool stubborn;  // the job ignores SIGTERM
    bool windows;   // the program with windows (offscreen) instead of -console
    // 128 plus the signal's number, as a shell reports it: 143 for SIGTERM (15), 130 for SIGINT
    // (2), 129 for SIGHUP (1).
    int expectedStatus;
    bool detached = false;  // the job's helpers leave its process group (setsid, a daemon)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StopCase; without it a failure would print the struct's raw bytes.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class Stopping : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stopping, EndsTheRunningCompileWithEverythingItStarted) {
    const StopCase& c = GetParam();
    TempProgramFolder temp;
    const std::string folder = temp.path("job");
    fs::create_directories(folder);
    temp.writeFile("Kirvo.ini", "[Setting]\nDefault=long\n");
    const std::string job = c.detached ? "detached-job" : "long-job";
    temp.writeFile("cfg/long.ini",
                   configurationWithLines({kBin + job + " \"" + folder + "\"" + (c.stubborn ? " stubborn" : "")}));
    const std::string song = temp.writeFile("song.mml", "CDE\n");
    std::map<std::string, std::string> changes{{"KIRVO_HOME", temp.folder()}};
    std::vector<std::string> arguments{"-compilenow", song};
    if (c.windows) {
        // The offscreen platform lets the program with windows run without a display.
        changes["QT_QPA_PLATFORM"] = "offscreen";
    } else {
        arguments.insert(arguments.begin(), "-console");
    }

    int out[2];
    // A pipe and not a file, since its end of file shows that no process holds the output open any
    // more.
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const int err = open(temp.path("stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const pid_t kirvo = startKirvo(arguments, environmentWith(changes), out[1], err);
    // The test's own copy of the write end must go, or readsToEnd would never see end of file.
    close(out[1]);
    close(err);
    ASSERT_GT(kirvo, 0);

    // The job runs once it has written both process ids.
    const auto deadline = Clock::now() + kBound;
    while (!fs::exists(folder + "/sleep.pid") && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // The wait above watches sleep.pid alone, so the other process ids must have been written by
    // the time that file appears.
    std::vector<pid_t> started;
    for (const char* name : {"job.pid", "sleep.pid", "setsid.pid", "daemon.pid"}) {
        if (fs::exists(folder + "/" + name)) {
            started.push_back(std::atoi(TempProgramFolder::readFile(folder + "/" + name).c_str()));
            // atoi gives 0 for an empty or unreadable file, and kill with pid 0 would hit the
            // test's own process group in the cleanup below.
            ASSERT_GT(started.back(), 0) << name;
        }
    }
    // Two processes for long-job, four for detached-job with its setsid and daemon helpers. Fewer
    // would let the test pass without having looked at all of them.
    ASSERT_EQ(started.size(), 2u + (c.detached ? 2u : 0u)) << TempProgramFolder::readFile(temp.path("stderr"));

    kill(kirvo, c.signalNumber);  // kirvo alone, not its group
    // Reading comes before waiting for kirvo, which also drains the pipe, so that kirvo cannot
    // block on a full one while it ends.
    EXPECT_TRUE(readsToEnd(out[0], kBound));  // nothing of the job keeps the caller's output open
    close(out[0]);
    EXPECT_EQ(exitStatusWithin(kirvo, kBound), c.expectedStatus) << TempProgramFolder::readFile(temp.path("stderr"));
    for (const pid_t left : started) EXPECT_FALSE(processRunning(left)) << left;
    EXPECT_FALSE(fs::exists(folder + "/late"));
    // The checks above do not end the test when they fail, so whatever survived is killed here and
    // does not run on after it.
    for (const pid_t left : started) {
        if (processRunning(left)) kill(left, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Stopping,
                         ::testing::Values(StopCase{"Term", SIGTERM, false, false, 143},
                                           StopCase{"Int", SIGINT, false, false, 130},
                                           StopCase{"Hup", SIGHUP, false, false, 129},
                                           StopCase{"TermIgnoredIsKilled", SIGTERM, true, false, 143},
                                           StopCase{"TermWithWindows", SIGTERM, false, true, 143},
                                           StopCase{"TermEndsWhatLeftTheGroup", SIGTERM, false, false, 143, true}),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST(Display, ADisplayThatCannotBeReachedGivesTheConsoleRun) {
    TempProgramFolder temp;
    fs::copy(KIRVO_EXAMPLE, temp.folder(), fs::copy_options::recursive);
    // Looks for a display number, from 77 up, at whose socket nobody answers, so a real X server
    // on the machine cannot be reached by accident.
    int number = 77;
    while (platform::acceptsConnections(*platform::x11DisplaySocket(":" + std::to_string(number)), 500)) ++number;
    const std::string display = ":" + std::to_string(number);

    const int out = open(temp.path("stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int err = open(temp.path("stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const pid_t kirvo = startKirvo({"-compilenow", "-showlog", temp.path("song.mml")},
                                   environmentWith({{"KIRVO_HOME", temp.folder()}, {"DISPLAY", display}}), out, err);
    close(out);
    close(err);
    ASSERT_GT(kirvo, 0);
    EXPECT_EQ(exitStatusWithin(kirvo, kBound), 0) << TempProgramFolder::readFile(temp.path("stderr"));
    EXPECT_NE(TempProgramFolder::readFile(temp.path("stdout")).find("No errors."), std::string::npos);
    EXPECT_TRUE(fs::exists(temp.path("song.musicxml")));
    const std::string said = TempProgramFolder::readFile(temp.path("stderr"));
    EXPECT_NE(said.find("DISPLAY=" + display), std::string::npos) << said;
    // One line end in all: the notice about the display is a single line, and nothing else is
    // written to standard error.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace kirvo::test
