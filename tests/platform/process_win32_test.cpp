// The Win32 side of the process port, run under Windows or Wine.
#ifdef _WIN32

#include "platform/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/text.h"
#include "support/temp_program_folder.h"
#include "support/win32_processes.h"

namespace kirvo::platform {
namespace {

namespace fs = std::filesystem;
using test::OpenedProcesses;
using test::TempProgramFolder;
using test::processesOf;

// Waits long enough for any quick program; a hang fails instead of blocking.
constexpr int kGenerousMs = 20000;

int runToEnd(ProcessId process) {
    int code = -1;
    EXPECT_EQ(waitForExit(process, kGenerousMs, code), WaitResult::Exited);
    releaseProcess(process);
    return code;
}

// A batch file started as a waited compile script is (a process group of its
// own), and the ping processes it started, once count of them run.
struct StartedBatch {
    std::optional<ProcessId> process;
    std::set<DWORD> pings;
};
StartedBatch startBatchWithPings(const std::string& batch, std::size_t count) {
    const std::set<DWORD> before = processesOf(L"ping.exe");
    SpawnRequest request;
    request.program = batch;
    request.showCommand = kShowHide;
    request.ownProcessGroup = true;
    StartedBatch started{spawnProgram(request), {}};
    if (!started.process) return started;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (started.pings.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        started.pings.clear();
        for (const DWORD id : processesOf(L"ping.exe")) {
            if (!before.count(id)) started.pings.insert(id);
        }
    }
    return started;
}

TEST(ProcessWin32, ExitCodesIncludingStillActiveEndTheWait) {
    for (const int expected : {0, 7, 259}) {
        SpawnRequest request;
        request.program = "cmd";  // found on PATH through PATHEXT
        request.arguments = {"/C", "exit " + std::to_string(expected)};
        request.showCommand = kShowHide;
        const auto process = spawnProgram(request);
        ASSERT_TRUE(process) << expected;
        EXPECT_EQ(runToEnd(*process), expected);
    }
}

TEST(ProcessWin32, BatchGetsItsArgumentsAsTheyAreAndTheWorkingFolder) {
    TempProgramFolder temp;
    const std::string work = temp.path("work folder");
    fs::create_directories(toFsPath(work));
    const std::string batch = temp.writeFile("show args.bat",
                                             "@echo off\r\n"
                                             "echo [%1][%2][%CD%]> \"%~dp0out.txt\"\r\n");
    for (const bool console : {false, true}) {
        SpawnRequest request;
        request.program = batch;
        request.arguments = {"\"two words\"", "plain"};
        request.workingFolder = work;
        request.showCommand = kShowMinimized;
        request.console = console;
        const auto process = spawnProgram(request);
        ASSERT_TRUE(process) << console;
        EXPECT_EQ(runToEnd(*process), 0) << console;
        EXPECT_EQ(trimSpace(TempProgramFolder::readFile(temp.path("out.txt"))),
                  "[\"two words\"][plain][" + work + "]")
            << console;
        fs::remove(toFsPath(temp.path("out.txt")));
    }
}

TEST(ProcessWin32, TimedOutWaitThenTerminateThenRelease) {
    SpawnRequest request;
    request.program = "ping";
    request.arguments = {"-n", "60", "127.0.0.1"};
    request.showCommand = kShowHide;
    const auto process = spawnProgram(request);
    ASSERT_TRUE(process);

    int code = -1;
    EXPECT_EQ(waitForExit(*process, 50, code), WaitResult::Running);
    EXPECT_EQ(waitForExit(*process, 0, code), WaitResult::Running);
    EXPECT_TRUE(terminateProcess(*process));
    EXPECT_EQ(waitForExit(*process, kGenerousMs, code), WaitResult::Exited);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(terminateProcess(*process)) << "already ended";

    releaseProcess(*process);
    EXPECT_EQ(waitForExit(*process, 0, code), WaitResult::Error);
    EXPECT_FALSE(terminateProcess(*process));
    releaseProcess(*process);  // a second release is harmless
}

TEST(ProcessWin32, EndingAWaitedStartEndsWhatItStartedToo) {
    // A child that waits for good, and one that start runs in the background
    // (under Wine start is a program of its own, gone at once). Both are
    // ping: the pings that were not there before are the batch's.
    TempProgramFolder temp;
    const std::string batch = temp.writeFile("tree.bat",
                                             "@echo off\r\n"
                                             "start /B ping -n 600 127.0.0.1 > nul\r\n"
                                             "ping -n 600 127.0.0.1 > nul\r\n");
    const StartedBatch started = startBatchWithPings(batch, 2);
    const auto& process = started.process;
    ASSERT_TRUE(process);
    const OpenedProcesses pings(started.pings);
    ASSERT_EQ(pings.handles.size(), 2u);

    EXPECT_TRUE(endProcessGroup(*process, 2000));
    int code = -1;
    EXPECT_EQ(waitForExit(*process, kGenerousMs, code), WaitResult::Exited);
    for (const HANDLE h : pings.handles) {
        EXPECT_EQ(::WaitForSingleObject(h, kGenerousMs), WAIT_OBJECT_0) << "a program it started goes on";
    }
    EXPECT_FALSE(endProcessGroup(*process, 2000)) << "nothing of it is left";
    releaseProcess(*process);
}

TEST(ProcessWin32, WhatAWaitedStartLeftRunningOutlivesItsRelease) {
    // The job ends what runs in it when this program ends before the wait
    // does; a program the script started in the background on purpose (a
    // player) goes on once the wait is over.
    TempProgramFolder temp;
    const std::string batch = temp.writeFile("background.bat", "@start /B ping -n 600 127.0.0.1 > nul\r\n");
    const StartedBatch started = startBatchWithPings(batch, 1);
    const auto& process = started.process;
    ASSERT_TRUE(process);
    const OpenedProcesses ping(started.pings);
    ASSERT_EQ(ping.handles.size(), 1u);
    EXPECT_EQ(runToEnd(*process), 0);
    EXPECT_EQ(::WaitForSingleObject(ping.handles.front(), 1000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the release ended what the script left running";
}

TEST(ProcessWin32, UnknownIdsAndFailedStarts) {
    int code = -1;
    EXPECT_EQ(waitForExit(0, 0, code), WaitResult::Error);
    EXPECT_EQ(waitForExit(12345, 0, code), WaitResult::Error);
    EXPECT_FALSE(terminateProcess(12345));

    TempProgramFolder temp;
    const std::string batch = temp.writeFile("ok.bat", "@exit 0\r\n");
    const std::string text = temp.writeFile("notes.txt", "x");
    EXPECT_FALSE(findProgram("no-such-program-kirvo"));
    EXPECT_FALSE(findProgram(text));
    EXPECT_FALSE(findProgram(""));
    EXPECT_EQ(findProgram(batch), batch);
    // A long-form name stays one, as a UNC name (\\server\share\...) does.
    EXPECT_EQ(findProgram("\\\\?\\" + batch), "\\\\?\\" + batch);
    // Without its extension, as the shell would find it.
    EXPECT_EQ(findProgram(temp.folder() + "ok"), batch);
    const auto cmd = findProgram("cmd");
    ASSERT_TRUE(cmd);
    EXPECT_TRUE(endsWithNoCase(*cmd, "\\cmd.exe")) << *cmd;

    SpawnRequest missing;
    missing.program = temp.folder() + "missing.exe";
    EXPECT_FALSE(spawnProgram(missing));
    SpawnRequest badFolder;
    badFolder.program = batch;
    badFolder.workingFolder = temp.folder() + "no such folder";
    EXPECT_FALSE(spawnProgram(badFolder));
}

TEST(ProcessWin32, ShellOpensADocumentWithItsAssociatedProgram) {
    TempProgramFolder temp;
    const std::string batch = temp.writeFile("opened.bat", "@echo opened> \"%~dp0marker.txt\"\r\n");
    const auto process = openWithAssociatedProgram(batch);
    ASSERT_TRUE(process);
    ASSERT_NE(*process, 0) << "a batch file starts a process";
    EXPECT_EQ(runToEnd(*process), 0);
    EXPECT_EQ(trimSpace(TempProgramFolder::readFile(temp.path("marker.txt"))), "opened");

    EXPECT_FALSE(openWithAssociatedProgram(temp.folder() + "missing.mid"));
    EXPECT_FALSE(openWithAssociatedProgram(""));
}

}  // namespace
}  // namespace kirvo::platform

#endif  // _WIN32
