/*
 * Drives the launcher's commands as a user would and checks what reaches the view, the prompter,
 * the files on disk and the programs started. The view records its calls as text such as "config
 * 0", and most tests clear that record just before the step they look at. Menus, captions and
 * panels are read as the view last received them. The tests outside Windows start real processes,
 * so they wait for a record file, an exit or a pid file before they judge. Compiling returns when
 * the run is over; pump_ is the way to act in the middle of it.
 */
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "launcher/launcher_captions.h"
#include "launcher/launcher_fixture.h"
#include "platform/legacy_text.h"
#include "storage/settings_keys.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace kirvo {
namespace {

using test::Config;
using LauncherCommands = test::LauncherTest;

// The string number follows from the place in the list: menu entry 0 is 130 and entry 16 is 146,
// tooltip 1 is 101 and tooltip 7 is 107. The separator at entry 1 uses up its place without a
// string. The offset, 0 or 1000, picks the language and is passed along to each lookup.
TEST_F(LauncherCommands, CaptionsComeFromTheStringTableOfTheLanguage) {
    for (const int offset : {0, 1000}) {
        SCOPED_TRACE(offset);
        const LauncherCaptions captions = launcherCaptions(offset);
        EXPECT_EQ(captions.menu[0], LoadResString(130, offset));
        EXPECT_EQ(captions.menu[1], "-");
        EXPECT_EQ(captions.menu[16], LoadResString(146, offset));
        EXPECT_EQ(captions.tooltips[1], LoadResString(101, offset));
        EXPECT_EQ(captions.tooltips[7], LoadResString(107, offset));
        EXPECT_EQ(captions.configPages,
                  (std::vector<std::string>{LoadResString(180, offset), LoadResString(181, offset),
                                            LoadResString(182, offset), LoadResString(183, offset),
                                            LoadResString(184, offset)}));
        EXPECT_EQ(captions.deleteLog, LoadResString(114, offset));
    }
    EXPECT_EQ(launcherCaptions(0).menu[0], "&About");
    EXPECT_EQ(launcherCaptions(1000).deleteLog, "削除");
}

// The watch is switched on before the language changes, so captions that depend on state differ
// from their plain form. ChangeLangKirvo has to build them again from the current state; handing
// over the new string table alone would leave the old words in the menus.
TEST_F(LauncherCommands, ChangingTheLanguageShowsTheStateDependentCaptionsAgain) {
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.ViewChange_OnOff(true);
    state_.LanguageOffset = 1000;
    view_.calls.clear();
    launcher.ChangeLangKirvo();
    EXPECT_EQ(view_.captions, launcherCaptions(1000));
    // The watch state, the compile command and the Japanese menus follow.
    EXPECT_EQ(view_.indicator.menuCaption, "song.mml [ON]");
    EXPECT_EQ(view_.callsStartingWith("compileCommand"),
              (std::vector<std::string>{"compileCommand " + LoadResString(104, 1000) + " / " +
                                        LoadResString(137, 1000)}));
    EXPECT_EQ(view_.menus[LauncherMenu::PlayerPopup][0].caption, "&1 : " + LoadResString(237, 1000));
    EXPECT_EQ(view_.menus[LauncherMenu::HistoryPopup].back().caption, LoadResString(199, 1000));
}

// A single ampersand in a menu caption marks the access key, so those in a name are doubled while
// the one before the number stays single. R&B as number 3 becomes "&3 : R&&B". The second half
// checks that a configuration name takes the same path into the Script menu.
TEST_F(LauncherCommands, NumberedCaptionsShowAnAmpersandOfTheName) {
    EXPECT_EQ(numberedCaption(3, " : ", "R&B"), "&3 : R&&B");
    EXPECT_EQ(numberedCaption(12, " :", "&&"), "&12 :&&&&");
    writeConfig("Rock&Roll", {});
    loaded();
    const auto& toolbar = view_.menus[LauncherMenu::ScriptToolbar];
    ASSERT_FALSE(toolbar.empty());
    EXPECT_NE(std::find_if(toolbar.begin(), toolbar.end(),
                           [](const MenuItem& item) { return item.caption.find("Rock&&Roll") != std::string::npos; }),
              toolbar.end());
}

TEST_F(LauncherCommands, ThePopUpOpensWithRecentAndShowAsTheStateSays) {
    struct Case {
        bool history;
        bool inTray;
        std::string call;
    };
    // The order of the rows matters. Once SetFile has put a song into the history it stays there,
    // so the row without history has to come first.
    const Case cases[] = {
        {false, false, "popup recent 0 show 0"},
        {true, false, "popup recent 1 show 0"},
        {true, true, "popup recent 1 show 1"},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.history) launcher.SetFile(song_);
        state_.InTray = c.inTray;
        view_.calls.clear();
        launcher.CMD_ShowPopUp();
        EXPECT_EQ(view_.calls, std::vector<std::string>{c.call});
    }
}

TEST_F(LauncherCommands, TheConfigurationWindowOpensAtThePageAsked) {
    Launcher& launcher = loaded();
    for (const int tab : {0, 3}) launcher.CMD_ShowConfig(tab);
    // Nothing is cleared before the two calls, so the exact match also demands that loading leaves
    // no calls behind and that opening the window rebuilds no menu while the configurations are
    // unchanged.
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"config 0", "config 3"}));
}

// Files are added behind the launcher's back, and each of the three ways of opening must notice
// its own. The names differ, byhand1 to byhand3, so a file found by an earlier way cannot satisfy
// a later one.
TEST_F(LauncherCommands, ConfigurationsMadeByHandAreOfferedWhenAMenuOrTheWindowOpens) {
    Launcher& launcher = loaded();
    const std::vector<std::string> before = launcher.configNames();
    const auto opening = std::vector<std::pair<std::string, std::function<void()>>>{
        {"the popup", [&] { launcher.CMD_ShowPopUp(); }},
        {"the Script drop-down", [&] { launcher.configurationMenusOpening(); }},
        {"the configuration window", [&] { launcher.CMD_ShowConfig(0); }},
    };
    int made = 0;
    for (const auto& [what, open] : opening) {
        SCOPED_TRACE(what);
        const std::string name = "byhand" + std::to_string(++made);
        temp_.writeFile("cfg/" + name + ".ini", "[Configure]\n");
        view_.calls.clear();
        open();
        const std::vector<std::string>& names = launcher.configNames();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        EXPECT_FALSE(view_.callsStartingWith("menu " + std::to_string(static_cast<int>(LauncherMenu::ScriptPopup)))
                         .empty());
    }
    // Nothing new: the menus are left as they are.
    view_.calls.clear();
    // The list is compared with what is on disk, and the menus are sent again just when it
    // differs. After the three additions this call finds no difference, so no "menu" call may
    // appear.
    launcher.configurationMenusOpening();
    EXPECT_TRUE(view_.callsStartingWith("menu").empty());
    EXPECT_EQ(launcher.configNames().size(), before.size() + 3);
}

// The file is deleted without a question, which the empty prompter confirms, and the song beside
// the log is left alone. The second call starts with the command disabled by the first, so finding
// it enabled shows that the call set it again.
TEST_F(LauncherCommands, DeletingTheLogDisablesTheLogCommandOnlyWhenItWentAway) {
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    const std::string log = temp_.writeFile("songs/song.log", "old log");
    launcher.deleteLogFile();
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(view_.enabled[LauncherCommand::ShowLog]);
    // Missing: nothing to delete, and the command may still be chosen.
    launcher.deleteLogFile();
    EXPECT_TRUE(view_.enabled[LauncherCommand::ShowLog]);
    EXPECT_TRUE(prompter_.shown.empty());
    EXPECT_TRUE(std::filesystem::exists(song_));
}

// Toolbar items count from 1 and popup items from 0, and in both the associated program comes
// before the player list. With one player, toolbar item 2 is therefore PlayerList[0] and the
// popup's entry 1, while popup item 0 is the associated program.
TEST_F(LauncherCommands, ChoosingAPlayerWritesTheConfigurationAndRefreshesTheMenus) {
    const std::string player = temp_.writeFile("players/p1", "");
    state_.PlayerList.resize(1);
    state_.PlayerList[0].Command = player;
    Config config;
    // UseAssociated starts as 1, so that the 0 read back after choosing a player is a change the
    // launcher has written.
    config.options = {{"UseGUI", "1"}, {"UseAssociated", "1"}};
    const std::string file = useConfig("mml", config);
    Launcher& launcher = loaded();
    launcher.playerToolbarItem_Click(2);
    EXPECT_EQ(ReadIniString("Configure", "Player", "", file), player);
    EXPECT_EQ(ReadIniString("Option", "UseAssociated", "", file), "0");
    EXPECT_TRUE(view_.menus[LauncherMenu::PlayerPopup][1].checked);
    launcher.mnuPlayer_Click(0);
    EXPECT_EQ(ReadIniString("Option", "UseAssociated", "", file), "1");
    EXPECT_EQ(view_.panels[2].first, "*");
}

// The launcher's own writes to a file from the Windows program: a name the
// settings file's code page lacks is not stored as "?"; the user is told
// which character, file and code page, and the file stays as it was.
TEST_F(LauncherCommands, AConfigurationNameTheSettingsCodePageLacksIsToldAndNotStored) {
    const std::string hangul = "\xed\x95\x9c";
    // Sets the code page for text that is not UTF-8. The comment line written next holds such
    // bytes, so the settings file is one to which this code page applies. The last line of the
    // test puts the default back, because the choice is made through a free function and not held
    // by the fixture.
    platform::chooseLegacyText(932, false);
    temp_.writeFile("Kirvo.ini", "; \x90\xdd\x92\xe8\r\n[Setting]\r\nCurrentConfiguration=mml\r\n");
    writeConfig("mml", {});
    writeConfig("x" + hangul, {});
    Launcher& launcher = loaded();
    prompter_.shown.clear();
    // Read after loading and just before the click, so that the comparison at the end covers the
    // click alone.
    const std::string before = test::TempProgramFolder::readFile(state_.SettingsFile);
    const std::vector<std::string>& names = launcher.configNames();
    const auto found = std::find(names.begin(), names.end(), "x" + hangul);
    ASSERT_NE(found, names.end());
    // The toolbar item counts from 1 while the position in names counts from 0, hence the added 1.
    launcher.scriptToolbarItem_Click(static_cast<int>(found - names.begin()) + 1);
    // The message has three places to fill: %1 is the character that cannot be stored, %2 the code
    // page and %3 the file. Only the Hangul character is named, not the whole name with its
    // leading x.
    std::string expected = text(650);
    expected.replace(expected.find("%1"), 2, hangul);
    expected.replace(expected.find("%2"), 2, "932");
    expected.replace(expected.find("%3"), 2, state_.SettingsFile);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, expected);
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), before);
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// The entry for the associated program comes on top of the players: 200 + 1 make 201 toolbar
// entries, the last numbered 201 at index 200. The popup stops at 31 players, which makes 32
// entries, however long the list is.
TEST_F(LauncherCommands, TwoHundredPlayersFillTheToolbarMenuAndThirtyOneThePopUp) {
    for (int i = 0; i < 200; ++i) {
        ProgramRecord player;
        player.Command = temp_.path("players/p" + std::to_string(i));
        state_.PlayerList.push_back(player);
    }
    loaded();
    EXPECT_EQ(view_.menus[LauncherMenu::PlayerToolbar].size(), 201u);
    EXPECT_EQ(view_.menus[LauncherMenu::PlayerToolbar][200].caption.substr(0, 7), "&201 : ");
    EXPECT_EQ(view_.menus[LauncherMenu::PlayerPopup].size(), 32u);
}

// ShowResult passes the code to the view in each row; what differs is the extra notice. A
// minimised window asks for attention, one in the tray sends a message with the file name and a
// text that depends on the code, and code 0 sends none even from the tray.
TEST_F(LauncherCommands, AFailureTheUserMightNotSeeIsNotified) {
    struct Case {
        std::string what;
        bool inTray;
        bool minimized;
        int code;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"normal window", false, false, 1, {}},
        {"minimised", false, true, 1, {"attention"}},
        {"in the tray", true, false, 1, {"trayMessage " + plainTitle() + " | song.mml\n" + text(304)}},
        {"in the tray, empty output", true, false, 2, {"trayMessage " + plainTitle() + " | song.mml\n" + text(308)}},
        {"the log alone", true, false, 0, {}},
    };
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_.InTray = c.inTray;
        view_.isMinimized = c.minimized;
        view_.calls.clear();
        launcher.ShowResult(c.code);
        // Tray calls and attention calls are gathered into one list, so a row also fails when the
        // launcher gives the wrong kind of notice or both.
        std::vector<std::string> notices = view_.callsStartingWith("tray");
        for (const std::string& call : view_.callsStartingWith("attention")) notices.push_back(call);
        EXPECT_EQ(notices, c.notices);
        EXPECT_EQ(view_.callsStartingWith("result"), std::vector<std::string>{"result " + std::to_string(c.code)});
    }
}

#ifndef _WIN32
TEST_F(LauncherCommands, LauncherItemsAreListedStartedAtCreationAndFromTheComboBox) {
    // The count is far beyond the two items stored. The launcher must neither trust it for the
    // length of the list nor step through it to the end.
    setSetting("ExternalProgram", "ItemCount", "2000000000");
    setSetting("ExternalProgram", "Item1", "");
    setSetting("ExternalProgram", "Command1", test::kFixtureBin + "record-args");
    setSetting("ExternalProgram", "Option1", "$filename$");
    setSetting("ExternalProgram", "AutoRun1", "1");
    setSetting("ExternalProgram", "Item2", "R&B");
    Launcher& launcher = loaded();
    // The count beyond the stored items lists no empty rows.
    EXPECT_EQ(view_.launcherItems, (std::vector<std::string>{"", "R&B"}));
    // AutoRun1 starts the item while the launcher is being created. No target file is set yet, so
    // $filename$ reaches the program unexpanded; the later run with a song gets song.mml instead.
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", "$filename$"})) << "no target at creation";
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);

    launcher.SetFile(song_);
    // The first run's record is removed so that awaitRecord cannot return it in place of the
    // second. The empty text with index 0 then means the first row of the list, whose own name is
    // empty too.
    std::filesystem::remove(record_);
    view_.combos[1] = {"", 0};
    launcher.CMD_RunLauncherItem(1);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", "song.mml"}));
    EXPECT_EQ(state_.StartedPrograms.size(), 2u);
}

// The typed line is split at the bar into program and parameters. The first parameter is the exit
// status, the rest the error output, of which "more" on the second line must not reach the panel.
// The status bar is written when ended programs are collected, not when they start.
TEST_F(LauncherCommands, AProgramThatFailsAtItsStartIsReportedWithTheFirstLineOfItsErrorOutput) {
    Launcher& launcher = loaded();
    const struct {
        std::string parameters;
        std::string panel;
    } cases[] = {
        {"1 Couldn't open output device\\nmore", "error-then-exit" + text(608) + "1" + text(609) +
                                                     "Couldn't open output device"},
        {"2", "error-then-exit" + text(608) + "2"},  // nothing written: the status alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        view_.calls.clear();
        view_.combos[0] = {test::kFixtureBin + "error-then-exit|" + c.parameters, -1};
        launcher.CMD_RunLauncherItem(0);
        ASSERT_EQ(state_.StartedPrograms.size(), 1u);
        int code = 0;
        // Waits for the real end first, because reapStartedPrograms could otherwise find the
        // program still running and would have nothing to report.
        ASSERT_EQ(platform::waitForExit(state_.StartedPrograms[0].ProcessHandle, 10000, code),
                  platform::WaitResult::Exited);
        launcher.reapStartedPrograms();
        EXPECT_EQ(view_.callsStartingWith("panel 1"), std::vector<std::string>{"panel 1 " + c.panel});
        EXPECT_TRUE(state_.StartedPrograms.empty());
    }
}

// The lines are an empty program name, nothing at all, and very long texts with and without bars.
// Besides starting nothing, they must leave the settings file the same byte for byte. The trace
// gives the length, as the text itself would flood the output.
TEST_F(LauncherCommands, TypedLinesThatNameNoProgramStartNothing) {
    Launcher& launcher = loaded();
    const std::string bytes = test::TempProgramFolder::readFile(state_.SettingsFile);
    for (const std::string& typed : {std::string("|"), std::string(), std::string(10000, 'x'),
                                     std::string(5000, '|') + std::string(5000, 'y')}) {
        SCOPED_TRACE(typed.size());
        view_.combos[0] = {typed, -1};
        launcher.CMD_RunLauncherItem(0);
    }
    EXPECT_TRUE(state_.StartedPrograms.empty());
    EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), bytes);
}

// The message names just the part before the bar, so both spellings of the missing program give
// the same panel text.
TEST_F(LauncherCommands, AProgramThatCannotStartIsReportedInTheStatusBar) {
    Launcher& launcher = loaded();
    const struct {
        std::string typed;
        std::vector<std::string> panel;
    } cases[] = {
        {"nosuchprogram", {"panel 1 nosuchprogram" + text(607)}},
        {"nosuchprogram|with parameters", {"panel 1 nosuchprogram" + text(607)}},
        {"", {}},  // nothing typed: nothing to tell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        view_.calls.clear();
        view_.combos[0] = {c.typed, -1};
        launcher.CMD_RunLauncherItem(0);
        EXPECT_EQ(view_.callsStartingWith("panel 1"), c.panel);
    }
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

// A compiler that never ends, and leaves a child behind that never ends either.
class StoppingACompile : public test::LauncherTest {
protected:
    // The shell puts one sleep in the background, writes its pid with $! and then sleeps itself.
    // The file thus names the child and not the shell, and a stop that ended the shell alone would
    // leave that pid running.
    void SetUp() override {
        pidFile_ = temp_.path("pids");
        Config config;
        config.lines = {"sleep 1000 & echo $! > \"" + pidFile_ + "\"; sleep 1000"};
        useConfig("mml", config);
    }

    // Whether a pid the script wrote still runs, after a grace time for the
    // ended ones to be reaped (an ended one that waits for it counts as gone).
    bool anyLeft() const {
        // Takes the state letter after the last ") ", since a program name may hold a bracket
        // itself. In "42 (sleep) S" the bracket is at 9 and the letter at 11. Z marks a process
        // that has ended but is not yet collected. Without a readable stat file, signal 0 tests
        // whether the process exists without disturbing it.
        const auto runs = [](long pid) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) return ::kill(static_cast<pid_t>(pid), 0) == 0;
            const auto state = line.rfind(") ");
            return state != std::string::npos && line.at(state + 2) != 'Z';
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reads the pid file anew every 20 ms and returns false as soon as none of its processes
        // runs, or true once five seconds have passed. Pids of 0 or below are skipped, because
        // kill would take them for whole groups. A missing file counts as nothing left, so callers
        // first make sure that the child started.
        for (;;) {
            std::ifstream in(pidFile_);
            bool left = false;
            for (long pid = 0; in >> pid;) left = left || (pid > 0 && runs(pid));
            if (!left || std::chrono::steady_clock::now() > deadline) return left;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The shell creates the file before echo writes to it, so existing is not enough: the size
    // shows that the pid is there.
    bool childStarted() const { return std::filesystem::exists(pidFile_) && std::filesystem::file_size(pidFile_) > 0; }

    std::string pidFile_;
};

TEST_F(StoppingACompile, TheCompileButtonStopsItAndTheRunSaysSo) {
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    view_.calls.clear();
    // compileCommand_Click does not return until the run is over, so the second click has to come
    // from inside the wait. It is held back until the child has written its pid; an earlier stop
    // would prove nothing about the child.
    pump_ = [&] {
        if (childStarted() && launcher.compiling()) launcher.compileCommand_Click();
    };
    launcher.compileCommand_Click();
    EXPECT_FALSE(launcher.compiling());
    EXPECT_FALSE(anyLeft());
    EXPECT_EQ(view_.callsStartingWith("compileCommand"),
              (std::vector<std::string>{"compileCommand " + text(510) + " / " + text(510),
                                        "compileCommand " + text(104) + " / " + text(137)}));
    EXPECT_EQ(view_.callsStartingWith("result"), std::vector<std::string>{"result 3"});
    EXPECT_EQ(view_.panels[1].first, "mml - Compile stopped 12:03:05");
}

// QueryUnload refuses during a compile whatever the answer. Yes stops the run, and the launcher
// asks the view to close after it has ended; No lets the compile go on.
TEST_F(StoppingACompile, ClosingWhileCompilingAsksAndYesStopsThenCloses) {
    struct Case {
        int answer;
        bool closes;
    };
    for (const Case& c : {Case{kAnswerNo, false}, Case{kAnswerYes, true}}) {
        SCOPED_TRACE(c.answer);
        // The pid file of the round before would make childStarted true at once, and the old
        // launcher has already agreed to unload. Both are cleared away so that the second answer
        // starts afresh.
        std::filesystem::remove(pidFile_);
        launcher_.reset();
        state_.Terminating = false;
        Launcher& launcher = loaded();
        launcher.SetFile(song_);
        prompter_.answer = c.answer;
        prompter_.shown.clear();
        int asked = 0;
        pump_ = [&] {
            if (!childStarted() || !launcher.compiling()) return;
            // The question is put on the first turn that finds the child running. After No, later
            // turns just count, and the fifth stops the compile, which would otherwise never end.
            // The single prompt expected below shows that those turns ask nothing more.
            if (asked++ == 0) {
                EXPECT_FALSE(launcher.QueryUnload());
            } else if (!c.closes && asked == 5) {
                launcher.stopCompile();  // the test's own way out
            }
        };
        view_.calls.clear();
        launcher.CMD_DoCompile();
        ASSERT_EQ(prompter_.shown.size(), 1u);
        EXPECT_EQ(prompter_.shown[0].text, text(512));
        EXPECT_EQ(prompter_.shown[0].buttons, kButtonsQuestionYesNo);
        EXPECT_EQ(view_.callsStartingWith("close").size(), c.closes ? 1u : 0u);
        EXPECT_FALSE(anyLeft());
        EXPECT_FALSE(state_.Terminating) << "the window's close runs the unload";
        // With no compile running any more, the same call now agrees to the unload.
        EXPECT_TRUE(launcher.QueryUnload());
    }
}
#endif

}  // namespace
}  // namespace kirvo
