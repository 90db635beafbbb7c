/*
 * Drives a launcher through creation, start, a compile and closing, and checks the trail each step
 * leaves in a recording view, the shared state and a settings file. The settings are read when a
 * launcher is created, so a case writes them first, drops the old launcher with launcher_.reset()
 * and then builds a new one. The state object, the view and the settings file outlive that reset,
 * and each loop therefore puts back whatever the case before it changed. The tests that run real
 * child processes or compile scripts are built only where _WIN32 is not defined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/launcher_settings.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"

#ifndef _WIN32
#include <csignal>
#include <thread>
#endif

namespace kirvo {
namespace {

using test::Config;
using LauncherLifecycle = test::LauncherTest;

// The calls of creation that are not menus or panels, in order.
std::vector<std::string> windowSetUp(const std::vector<std::string>& calls) {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "panel 1
        // mml" is dropped, while a title that contained the word "panel" would stay.
        if (call.rfind("menu", 0) != 0 && call.rfind("panel", 0) != 0) found.push_back(call);
    }
    return found;
}

TEST_F(LauncherLifecycle, CreationSetsUpTheWindowInOrderAndWritesNothing) {
    std::filesystem::remove_all(temp_.path("cfg"));
    setSetting("Main", "Left", "120");
    // Taken after the setting is written and before the launcher exists. Comparing the raw bytes
    // also catches a rewrite that would leave the values the same.
    const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    launcher().Form_Load();
    // The comparison covers the order and the repeats: the indicator is set twice, before and
    // after the compile command and the icon size. Only Left is stored, so 120 is the one
    // placement number that does not come from a default.
    EXPECT_EQ(windowSetUp(view_.calls),
              (std::vector<std::string>{"enable watch 0", "enable compile 0", "enable play 0", "enable log 0",
                                        "timer off 250", "title " + plainTitle(), "place 120 0 4410 1064",
                                        "captions &About", "indicator (No focus) [OFF]",
                                        "compileCommand Execute Compile / &Execute Compiling", "iconSize 16",
                                        "indicator (No focus) [OFF]", "topMost 0", "items 0", "position 0"}));
    EXPECT_TRUE(blnIsDirectory(ConfigurationFolder()));
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
    EXPECT_FALSE(launcher().compiling());
}

TEST_F(LauncherLifecycle, SettingsOutOfRangeOrNotNumbersGiveSafeValues) {
    struct Case {
        std::string section, key, value;
        std::string call;  // the creation call that shows the value
    };
    // A bad value falls back to the default, and the ends of a range are kept: 65535 and 0 are
    // valid intervals, 70000 gives 250. Placements differ by field: a Left of -99999999999 is
    // clamped to the smallest 32-bit integer, while a Height of -3000000000 gives the default
    // 1064. For AlwaysTop, 2 counts as on.
    const Case cases[] = {
        {"Option", "TimerInterval", "-5", "timer off 250"},
        {"Option", "TimerInterval", "99999999999", "timer off 250"},
        {"Option", "TimerInterval", "70000", "timer off 250"},
        {"Option", "TimerInterval", "fast", "timer off 250"},
        {"Option", "TimerInterval", "65535", "timer off 65535"},
        {"Option", "TimerInterval", "0", "timer off 0"},
        {"Option", "IconSize", "0", "iconSize 16"},
        {"Option", "IconSize", "65", "iconSize 16"},
        {"Option", "IconSize", "272", "iconSize 16"},  // 16 in its low byte
        {"Option", "IconSize", "big", "iconSize 16"},
        {"Option", "IconSize", "64", "iconSize 64"},
        {"Main", "Mode", "7", "position 0"},
        {"Main", "Mode", "-1", "position 0"},
        {"Main", "Mode", "2", "position 2"},
        {"Main", "Width", "wide", "place 0 0 4410 1064"},
        {"Main", "Left", "-99999999999", "place -2147483648 0 4410 1064"},
        {"Main", "Height", "-3000000000", "place 0 0 4410 1064"},
        {"Option", "AlwaysTop", "2", "topMost 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.value);
        // Leaves the row's own setting as the only one stored. Without this, an interval from an
        // earlier row would still be there for the later ones.
        std::filesystem::remove(state_.SettingsFile);
        setSetting(c.section, c.key, c.value);
        const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
        view_.calls.clear();
        launcher_.reset();
        launcher().Form_Load();
        const auto setUp = windowSetUp(view_.calls);
        // Looks for the call anywhere in the set-up, since the order is checked by the test above.
        // The calls were cleared before this launcher was built, so a match cannot come from an
        // earlier row.
        EXPECT_NE(std::find(setUp.begin(), setUp.end(), c.call), setUp.end());
        EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
    }
}

TEST_F(LauncherLifecycle, StartSetsTheFirstTargetAndShowsTheWindow) {
    const std::string older = song("older.mml");
    const std::string gone = song("gone.mml");
    struct Case {
        std::string what;
        std::string file;
        std::string autoSetFile;
        std::vector<std::string> history;
        std::string target;
    };
    // A file that is given decides alone: when it is missing, the target stays empty and the
    // history is not tried. Without one, the history is searched from His01 on and entries whose
    // file is gone are skipped, so {gone, song_} gives song_.
    const Case cases[] = {
        {"the file given", song_, "1", {older}, song_},
        {"a missing file given", temp_.path("songs/none.mml"), "1", {older}, ""},
        {"the most recent file", "", "1", {older, song_}, older},
        {"the most recent file that still exists", "", "1", {gone, song_}, song_},
        {"AutoSetFile tests for 1", "", "2", {older}, ""},
        {"an empty history", "", "1", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each row because the row deletes it again below. The history is written
        // while the file exists, and the launcher then starts with an entry that leads nowhere.
        song("gone.mml");
        std::filesystem::remove(state_.SettingsFile);
        setSetting("Option", "AutoSetFile", c.autoSetFile);
        for (std::size_t k = 0; k < c.history.size(); ++k) {
            // The index starts at 0 and the keys at His01. The fixed "His0" prefix holds for up to
            // nine entries.
            setSetting("History", "His0" + std::to_string(k + 1), c.history[k]);
        }
        std::filesystem::remove(gone);
        // The state outlives the launcher. A target left by the row before would hide that Start
        // set none.
        state_.TargetFile.clear();
        launcher_.reset();
        loaded().Start(c.file);
        EXPECT_EQ(state_.TargetFile, c.target);
        EXPECT_EQ(view_.title, c.target.empty() ? plainTitle() : FileName(c.target) + " - " + plainTitle());
        // Showing comes last, so the window first appears with its title and target already in
        // place.
        EXPECT_EQ(view_.calls.back(), "show normal");
        EXPECT_TRUE(prompter_.shown.empty());
    }
}

TEST_F(LauncherLifecycle, SinglePrecisionTextOfPlacements) {
    struct Case {
        float value;
        std::string text;
    };
    // Seven significant digits are kept: 13.0909091 becomes 13.09091, and 1234567 still fits as
    // plain digits. With eight digits, 12345678 is rounded and moves to the exponent form.
    // Negative zero loses its sign.
    const Case cases[] = {{4410, "4410"}, {-100, "-100"}, {0.5f, "0.5"},       {13.0909091f, "13.09091"},
                          {-0.0f, "0"},   {1e8f, "1E+08"}, {1234567, "1234567"}, {12345678, "1.234568E+07"}};
    for (const auto& c : cases) EXPECT_EQ(singlePrecisionText(c.value), c.text) << c.text;
}

TEST_F(LauncherLifecycle, ClosingWritesTheNormalPlacementOnly) {
    struct Case {
        std::string what;
        bool normal;
        std::string mode;
        std::vector<std::string> stored;  // Top, Left, Width, Height, Mode
    };
    // The placement is written only when the window reports itself as normal; otherwise the stored
    // 1, 2, 3, 4 must survive. Mode is written in both cases, and a stored 7 becomes 0.
    const Case cases[] = {
        {"normal", true, "1", {"30.5", "-15", "4800", "1125", "1"}},
        {"a stored Mode of 7 is saved as 0", true, "7", {"30.5", "-15", "4800", "1125", "0"}},
        {"maximised or minimised", false, "2", {"1", "2", "3", "4", "2"}},
        // The position is no placement: it is kept whatever the window's state.
        {"minimised, with a stored Mode of 7", false, "7", {"1", "2", "3", "4", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(state_.SettingsFile);
        WriteIniStrings({{"Main", "Top", "1"}, {"Main", "Left", "2"}, {"Main", "Width", "3"}, {"Main", "Height", "4"},
                         {"Main", "Mode", c.mode}},
                        state_.SettingsFile);
        // The unload of the row before set Terminating, so it is put back for the new launcher.
        // InTray is set so that there is a tray icon to delete.
        state_.Terminating = false;
        state_.InTray = true;
        launcher_.reset();
        Launcher& launcher = loaded();
        // Switches watch mode on, which gives the unload a running timer to stop.
        launcher.CMD_WatchOnOff();
        // Left comes before Top here, while the stored values are compared with Top first: -15 is
        // Left and 30.5 is Top.
        view_.reportedPlacement = {c.normal, -15, 30.5f, 4800, 1125};
        view_.calls.clear();
        endOfRunCalls_ = 0;
        EXPECT_TRUE(launcher.Form_Unload());
        EXPECT_EQ(view_.calls, (std::vector<std::string>{"timer off 250", "trayDelete"}));
        EXPECT_TRUE(state_.Terminating);
        EXPECT_FALSE(state_.InTray);
        EXPECT_EQ(endOfRunCalls_, 1);
        const std::vector<std::string> stored{setting("Main", "Top"), setting("Main", "Left"),
                                              setting("Main", "Width"), setting("Main", "Height"),
                                              setting("Main", "Mode")};
        EXPECT_EQ(stored, c.stored);

        // Unloaded once only.
        EXPECT_TRUE(launcher.Form_Unload());
        EXPECT_EQ(endOfRunCalls_, 1);
    }
}

#ifndef _WIN32
TEST_F(LauncherLifecycle, ClosingIsRefusedWhileACompileRuns) {
    Config config;
    // The script has to last a while, because the close is tried from the pump, which is called
    // while the compile waits.
    config.lines = {"sleep 0.3"};
    useConfig("mml", config);
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    std::optional<bool> closed;
    pump_ = [&] {
        // The pump can be called many times during one run. Only the first answer is kept, so
        // closing is tried once.
        if (!closed) closed = launcher.Form_Unload();
    };
    launcher.CMD_DoCompile();
    // Stops the test when the pump was never called; reading the empty optional below would be
    // undefined.
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(*closed);
    EXPECT_FALSE(state_.Terminating);
    EXPECT_EQ(endOfRunCalls_, 0);
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
    // The refusal lasts only as long as the compile does.
    EXPECT_TRUE(launcher.Form_Unload());
}

TEST_F(LauncherLifecycle, AutoShutDownOneEndsTheStartedPrograms) {
    struct Case {
        std::string autoShutDown;
        bool ends;
    };
    for (const Case& c : {Case{"1", true}, Case{"2", false}, Case{"0", false}}) {
        SCOPED_TRACE(c.autoShutDown);
        setSetting("Option", "AutoShutDown", c.autoShutDown);
        state_.StartedPrograms.clear();
        state_.Terminating = false;
        ShellRequest request;
        request.program = test::kFixtureBin + "slow";
        request.parameters = "30";
        ASSERT_TRUE(RunProgram(state_, request).started);
        // Copied before the unload, which may release the entry. The list was cleared above, so
        // index 0 is the program started here.
        const ProcessId started = state_.StartedPrograms.at(0).ProcessHandle;
        launcher_.reset();
        loaded().Form_Unload();

        int exitCode = 0;
        if (c.ends) {
            // The handle is released: the process is gone once it is reaped.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            bool gone = false;
            while (!gone && std::chrono::steady_clock::now() < deadline) {
                platform::reapFinishedChildren();
                // Signal 0 is not delivered; kill only reports whether the process exists. A child
                // that has ended still exists until it is reaped, so the reaping has to come first
                // in each round.
                gone = ::kill(static_cast<pid_t>(started), 0) != 0;
                if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(gone);
        } else {
            EXPECT_EQ(platform::waitForExit(started, 0, exitCode), platform::WaitResult::Running);
            // This program was meant to survive the unload, so the test ends it itself.
            TerminateProgram(started);
        }
    }
}

TEST_F(LauncherLifecycle, CompileRunsReachTheViewThroughTheHooks) {
    struct Case {
        std::string compiler;
        std::vector<std::string> calls;
    };
    // Only the calls in the middle of a run differ. The stop texts before them and the restored
    // compile command after them are the same for both compilers and are added in the loop.
    const Case cases[] = {
        {"fake-compiler-writes",
         {"panel 1 Now Converting to song.mid", "enable log 1", "hideLog", "enable watch 1", "enable compile 1",
          "enable play 1", "enable log 1", "panel 1 mml", "panel 1 mml - Compiled 12:03:05 in 0.00 s"}},
        {"fake-compiler-empty",
         {"panel 1 Now Converting to song.mid", "result 2", "panel 1 mml",
          "panel 1 mml - Compiled 12:03:05: the generated file is empty"}},
    };
    // While it runs, the compile command stops it.
    const std::vector<std::string> stopCommand{"compileCommand Stop compiling / Stop compiling", "enable compile 1"};
    const std::string compileCommand = "compileCommand Execute Compile / &Execute Compiling";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compiler);
        Config config;
        config.lines = {test::compilerLine(c.compiler)};
        config.options.push_back({"DetectError", "1"});
        useConfig("mml", config);
        launcher_.reset();
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        // Drops what loading and setting the target sent to the view, so that the list holds the
        // compile's calls alone.
        view_.calls.clear();
        launcher.CMD_DoCompile();
        std::vector<std::string> expected = stopCommand;
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back(compileCommand);
        EXPECT_EQ(view_.calls, expected);
    }
}
#endif

}  // namespace
}  // namespace kirvo
