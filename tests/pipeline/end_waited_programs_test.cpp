#ifndef _WIN32  // the job is a shell script; its process group is a POSIX one

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "pipeline/process_runner.h"
#include "platform/process.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

const std::string kBin = std::string(KIRVO_TEST_FIXTURES) + "/bin/";
const std::string kLongJob = kBin + "long-job";

// What a stop command does while a compile waits: the job and the sleep it
// started both end, the wait returns as for a program that ended, and this
// program goes on.
TEST(EndWaitedPrograms, EndsTheWaitedProgramWithWhatItStartedAndTheWaitReturns) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("job");
    fs::create_directories(folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool stopped = false;
    clsExecute runner;
    const auto stopOnceRunning = [&] {
        if (stopped || (!fs::exists(folder + "/sleep.pid") && std::chrono::steady_clock::now() < deadline)) return;
        stopped = true;
        EndWaitedPrograms();
    };
    const ShellResult run =
        runner.ShellX({.program = kLongJob, .parameters = folder, .wait = true, .pump = stopOnceRunning});
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
    const pid_t sleeper = std::atoi(test::TempProgramFolder::readFile(folder + "/sleep.pid").c_str());
    ASSERT_GT(sleeper, 0);
    EXPECT_FALSE(test::processRunning(sleeper));  // it was in the job's group and ended with it
    EXPECT_FALSE(fs::exists(folder + "/late"));
    if (test::processRunning(sleeper)) ::kill(sleeper, SIGKILL);
}

// Helpers that left the job's process group (setsid, a daemon) end with it;
// a player started meanwhile, and the program it handed the file to, do not.
TEST(EndWaitedPrograms, EndsWhatLeftTheGroupAndNeverAPlayer) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("job");
    fs::create_directories(folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto pidIn = [&](const std::string& name) {
        return std::atoi(test::TempProgramFolder::readFile(folder + "/" + name).c_str());
    };
    bool playerStarted = false, stopped = false;
    clsExecute runner;
    const auto stopOnceRunning = [&] {
        if (stopped || std::chrono::steady_clock::now() >= deadline || !fs::exists(folder + "/sleep.pid")) return;
        if (!playerStarted) {
            playerStarted = true;
            ShellResult player = clsExecute().ShellX({.program = kBin + "detaching-player", .parameters = folder});
            ASSERT_TRUE(player.started);
            platform::releaseProcess(player.handle);
        }
        if (!fs::exists(folder + "/player-child.pid")) return;
        stopped = true;
        EndWaitedPrograms();
    };
    const ShellResult run = runner.ShellX(
        {.program = kBin + "detached-job", .parameters = folder, .wait = true, .pump = stopOnceRunning});
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(stopped);
    const pid_t playerChild = pidIn("player-child.pid");
    for (const char* name : {"setsid.pid", "daemon.pid", "sleep.pid"}) {
        const pid_t helper = pidIn(name);
        ASSERT_GT(helper, 0) << name;
        EXPECT_TRUE(test::processGoneWithin(helper, std::chrono::seconds(5))) << name;
        if (test::processRunning(helper)) ::kill(helper, SIGKILL);
    }
    EXPECT_FALSE(fs::exists(folder + "/late"));
    ASSERT_GT(playerChild, 0);
    EXPECT_TRUE(test::processRunning(playerChild)) << "a player's program is never ended by a compile's stop";
    ::kill(playerChild, SIGKILL);
    EXPECT_TRUE(test::processGoneWithin(playerChild, std::chrono::seconds(5))) << "reaped once adopted";
}

}  // namespace
}  // namespace kirvo

#endif
