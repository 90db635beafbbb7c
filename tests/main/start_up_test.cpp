/*
 * Runs the start-up decision against a temporary program folder, with fake ports and a recording
 * prompter in place of windows and message boxes. A test arranges the settings file and the
 * configurations through the pipeline fixture, fills StartArguments and calls run(), which hands
 * them to RunStartUp with the shared state_, prompter_ and ports_. It then compares the outcome,
 * the recorded port calls and the messages shown. Recordings pile up from run to run, so a test
 * with several runs has to reset them or count on. The last two tests need no folder: they fill a
 * StartUpOutcome by hand and check the exit status made from it.
 */
#include "main/start_up.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "pipeline/compile_run.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"

#ifndef _WIN32  // the compiles run the POSIX shell fixtures

namespace kirvo::test {
namespace {

// Answers with the two flags a test sets and records the calls in order. Assigning a fresh object
// puts the answers back to false and empties the recordings.
class FakeStartUpPorts : public StartUpPorts {
public:
    bool otherInstance = false;
    bool launcherAvailable = false;
    std::vector<bool> instanceQueries;  // the activate argument of each query
    std::vector<int> results;           // ShowResult calls
    std::vector<std::string> launcherFiles;

    bool blnPrevInstance(bool activate) override {
        instanceQueries.push_back(activate);
        return otherInstance;
    }
    void ShowResult(int status) override { results.push_back(status); }
    bool startLauncher(const std::string& file) override {
        // Recorded before the answer, so the attempt shows even when launcherAvailable is false.
        launcherFiles.push_back(file);
        return launcherAvailable;
    }
};

// One script line that runs the fixture, with UseCUI at 1 so that a script is run at all.
// DetectError is on by default: a compiler that writes nothing then yields kCompileError instead
// of kCompileOk.
Config compilerConfig(const std::string& fixture, bool detectError = true) {
    Config config;
    config.lines = {compilerLine(fixture)};
    config.options = {{"UseCUI", "1"}, {"DetectError", detectError ? "1" : "0"}};
    return config;
}

Config playerConfig(const std::string& player) {
    Config config;
    config.player = player;
    return config;
}

class StartUpTest : public PipelineTest {
protected:
    StartUpOutcome run(const StartArguments& start) {
        return RunStartUp(start, state_, prompter_, ports_, [] {});
    }
    // Takes the target from state_ at the time of the call, so a test that wants another target
    // sets it first or overwrites start.file.
    StartArguments compileNow(bool showLog = false) const {
        StartArguments start;
        start.compileNow = true;
        start.showLog = showLog;
        start.file = state_.TargetFile;
        return start;
    }
    FakeStartUpPorts ports_;
};

TEST_F(StartUpTest, CompileNowShowsTheLogOnlyForAnErrorOrWithShowLog) {
    // An empty shown list means that the log stays closed; otherwise it holds the status
    // ShowResult must receive.
    struct Case { const char* fixture; bool showLog; int result; std::vector<int> shown; };
    const Case cases[] = {
        {"fake-compiler-writes", false, kCompileOk, {}},
        {"fake-compiler-writes", true, kCompileOk, {kCompileOk}},
        {"fake-compiler-nothing", false, kCompileError, {kCompileError}},
        {"fake-compiler-empty", true, kCompileEmptyOutput, {kCompileEmptyOutput}},
    };
    for (const auto& c : cases) {
        // Without fresh ports the results of one case would count in the next, and the output of
        // one case must not pass for that of another.
        ports_ = FakeStartUpPorts{};
        std::filesystem::remove(generated());
        useConfig("mine", compilerConfig(c.fixture));
        const StartUpOutcome outcome = run(compileNow(c.showLog));
        EXPECT_EQ(outcome.road, Road::CompileNow);
        EXPECT_EQ(outcome.result, c.result) << c.fixture;
        EXPECT_EQ(ports_.results, c.shown) << c.fixture;
        EXPECT_EQ(outcome.logShown, !c.shown.empty());
        // A compile-now start asks once and passes false, so a running instance is not brought
        // forward.
        EXPECT_EQ(ports_.instanceQueries, std::vector<bool>{false});
        EXPECT_FALSE(state_.WindowMode);
        EXPECT_TRUE(prompter_.shown.empty());
    }
}

TEST_F(StartUpTest, CompileNowBesideARunningInstanceOnlyTellsSo) {
    useConfig("mine", compilerConfig("fake-compiler-writes"));
    ports_.otherInstance = true;
    const StartUpOutcome outcome = run(compileNow());
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, LoadResString(505, 0));
    EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOk);
    EXPECT_FALSE(exists(generated()));
    EXPECT_TRUE(outcome.previousInstance);
    // The compile never began, so the result alone would read as success; the one message shown
    // turns it into 3.
    EXPECT_EQ(CommandModeExitStatus(outcome, 1), 3);
}

TEST_F(StartUpTest, CompileNowWithoutAFileSaysFileNotFound) {
    writeString(settings::Language, "Japanese", state_.SettingsFile);
    StartArguments start = compileNow();
    start.file = "";
    run(start);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // The file name stands before the line break and is empty here. The text is expected at offset
    // 0 although the start leaves the Japanese offset in state_.
    EXPECT_EQ(prompter_.shown[0].text, "\n" + LoadResString(1400, 0));
    EXPECT_EQ(state_.LanguageOffset, kJapaneseOffset);

    // An argument that named no file is named in the message.
    start.missingFile = "nosuch.mml";
    // The prompter is not cleared in between, so this run's message is the second one.
    run(start);
    ASSERT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(prompter_.shown[1].text, "nosuch.mml\n" + LoadResString(1400, 0));
}

// A settings file that cannot be read would give every setting its default
// (no configuration: "cfg/.ini not found"), and a save would then replace it:
// the file and the reason are named, and nothing else happens.
TEST_F(StartUpTest, ASettingsFileThatCannotBeReadIsNamedAndStopsTheStart) {
    // The configuration stays usable through all the cases: a start that overlooked the damage and
    // still found Default=mine would have something to compile.
    useConfig("mine", compilerConfig("fake-compiler-writes"));
    const std::string settings = state_.SettingsFile;
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"a folder", [&] { std::filesystem::create_directory(settings); }, std::generic_category().message(EISDIR)},
        {"a FIFO (no wait for a writer)", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); },
         "Not a regular file"},
        {"binary data", [&] { temp_.writeFile("Kirvo.ini", std::string("MThd\0\0\0\x06[Setting]\nDefault=mine\n", 27)); },
         "Not a text file"},
        {"a NUL far into a large file",
         [&] {
             // The text starts with 23 bytes and grows by 19 a turn to 300014, so the NUL sits at
             // that offset and a look at the start of the file alone would miss it.
             std::string text = "[Setting]\nDefault=mine\n";
             while (text.size() < 300000) text += "[Unused]\nKey=value\n";
             temp_.writeFile("Kirvo.ini", text + std::string(1, '\0') + "\n");
         },
         "Not a text file"},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", settings); }, "Not a regular file"},
    };
    if (::geteuid() != 0) {  // root reads it all the same
        cases.push_back({"no read permission",
                         [&] {
                             temp_.writeFile("Kirvo.ini", "[Setting]\nDefault=mine\n");
                             // Write permission remains, so nothing in the file system would keep
                             // a save from replacing the unread file.
                             std::filesystem::permissions(settings, std::filesystem::perms::owner_write);
                         },
                         std::generic_category().message(EACCES)});
    }
    for (const Case& c : cases) {
        for (const bool compile : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (compile ? ", compile" : ", window"));
            // remove_all is needed for the case that leaves a folder; for the link it removes the
            // link and not the device behind it.
            std::filesystem::remove_all(settings);
            c.breakIt();
            prompter_.shown.clear();
            ports_ = FakeStartUpPorts{};
            StartArguments start = compile ? compileNow() : StartArguments{};
            const StartUpOutcome outcome = run(start);
            ASSERT_EQ(prompter_.shown.size(), 1u);
            EXPECT_EQ(prompter_.shown[0].text, settings + "\n" + LoadResString(523, 0) + c.reason);
            EXPECT_TRUE(outcome.settingsUnreadable);
            // Both roads stop: no file reaches the launcher and no output is made.
            EXPECT_TRUE(ports_.launcherFiles.empty());
            EXPECT_FALSE(std::filesystem::exists(generated()));
            // The window start ends with 3 too, not with the 64 of a start that could show no
            // window.
            EXPECT_EQ(ExitStatus(outcome, 1), 3);
        }
    }
    // Missing is the first start, not an error.
    std::filesystem::remove_all(settings);
    prompter_.shown.clear();
    EXPECT_FALSE(run(StartArguments{}).settingsUnreadable);
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(StartUpTest, ShowLogAloneShowsTheLogUnlessAnotherInstanceRuns) {
    StartArguments start;
    start.showLog = true;
    start.file = state_.TargetFile;
    // Emptied so that the later check proves the start filled it from start.file.
    state_.TargetFile.clear();
    StartUpOutcome outcome = run(start);
    EXPECT_EQ(ports_.results, std::vector<int>{0});
    EXPECT_EQ(state_.TargetFile, start.file);
    // Here the query passes true, unlike a compile-now start: the running instance is to come
    // forward.
    EXPECT_EQ(ports_.instanceQueries, std::vector<bool>{true});
    EXPECT_TRUE(outcome.logShown);

    ports_ = FakeStartUpPorts{};
    ports_.otherInstance = true;
    outcome = run(start);
    EXPECT_TRUE(ports_.results.empty());
    EXPECT_TRUE(outcome.previousInstance);
}

TEST_F(StartUpTest, WindowModeRebuildsTheListsAndHandsTheFileToTheLauncher) {
    const std::string player = temp_.writeFile("players/play", "");
    useConfig("mine", playerConfig(player));
    writeConfig("other", playerConfig(temp_.path("players/missing")));
    // The rebuild meets three paths: player, which is both configured and stored, the configured
    // players/missing and the stored /gone. Just the first exists, so the list ends with one entry
    // and ItemCount drops from 2 to 1.
    WriteIniStrings({{"PlayerList", "ItemCount", "2"}, {"PlayerList", "Item1", player}, {"PlayerList", "Item2", "/gone"},
                     {"Option", "UseAltPopUp", "2"}},
                    state_.SettingsFile);
    StartArguments start;
    start.file = state_.TargetFile;
    const StartUpOutcome outcome = run(start);
    EXPECT_EQ(outcome.road, Road::Window);
    EXPECT_TRUE(state_.WindowMode);
    // The stored 2 counts as on.
    EXPECT_TRUE(state_.UseAltPopUp);
    ASSERT_EQ(state_.PlayerList.size(), 1u);
    EXPECT_EQ(state_.PlayerList[0].Command, player);
    EXPECT_EQ(ReadIniInt("PlayerList", "ItemCount", -1, state_.SettingsFile), 1);
    // Entries beyond the new count stay in the file.
    EXPECT_EQ(ReadIniString("PlayerList", "Item2", "", state_.SettingsFile), "/gone");
    EXPECT_EQ(ports_.launcherFiles, std::vector<std::string>{start.file});
    EXPECT_FALSE(outcome.launcherStarted);

    // Lists that come out as the file holds them are not written again, not
    // even in another spelling (a quoted value, as a hand edit leaves it,
    // reads as the same item).
    std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    const std::string plainLine = "Item1=" + player + "\n";
    const auto at = bytes.find(plainLine);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, plainLine.size(), "Item1=\"" + player + "\"\n");
    temp_.writeFile("Kirvo.ini", bytes);
    run(start);
    ASSERT_EQ(state_.PlayerList.size(), 1u);
    // Equal bytes show that nothing was written: saving the item again would have brought back the
    // spelling without quotes.
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
}

TEST(CommandModeExitStatus, IsTheResultOrTellsThatAMessageStoppedTheRun) {
    struct Case { int result; int messages; int status; };
    // A nonzero result wins over the messages: result 1 with two messages stays 1, while result 0
    // with one message becomes 3.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{0, 1, 3}, Case{1, 2, 1}}) {
        StartUpOutcome outcome;
        outcome.result = c.result;
        EXPECT_EQ(CommandModeExitStatus(outcome, c.messages), c.status) << c.result << "/" << c.messages;
    }
}

TEST(ExitStatus, WindowModeIsZeroUnlessNoWindowCouldBeShown) {
    StartUpOutcome outcome;
    outcome.road = Road::Window;
    EXPECT_EQ(ExitStatus(outcome, 0), 64) << "no display: says so instead of pretending";
    outcome.launcherStarted = true;
    EXPECT_EQ(ExitStatus(outcome, 1), 0);
    outcome.launcherStarted = false;
    outcome.previousInstance = true;  // the running instance was brought forward
    EXPECT_EQ(ExitStatus(outcome, 0), 0);
    // On the compile road the result itself is the status, here 2 for an empty output.
    outcome = StartUpOutcome{Road::CompileNow, kCompileEmptyOutput};
    EXPECT_EQ(ExitStatus(outcome, 0), 2);
}

}  // namespace
}  // namespace kirvo::test

#endif
