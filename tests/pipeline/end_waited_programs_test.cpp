#ifndef _WIN32  // the job is a shell script; its process group is a POSIX one

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "pipeline/process_runner.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

const std::string kLongJob = std::string(KIRVO_TEST_FIXTURES) + "/bin/long-job";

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

}  // namespace
}  // namespace kirvo

#endif
