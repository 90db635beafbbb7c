/*
 * Checks what the launcher shows: window title, status panels, command enabling, watch indicator
 * and menus. A test prepares files, settings or state_, gets a launcher from loaded(), calls one
 * launcher method and reads what the recording view kept. The table tests load one launcher and
 * change the configuration or target between cases, so a refresh has to take the new values each
 * time. loaded() empties only the list of calls; menus, panels and title from the load stay
 * readable in view_.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

using test::Config;
using LauncherDisplay = test::LauncherTest;

TEST_F(LauncherDisplay, TitleNamesAnExistingTargetOnly) {
    // The folder carries the .mml ending, so only its being a folder can keep it out of the title.
    std::filesystem::create_directories(temp_.path("songs/folder.mml"));
    struct Case {
        std::string target;
        std::string title;
    };
    const Case cases[] = {
        {song_, "song.mml - " + plainTitle()},
        {temp_.path("songs/folder.mml"), plainTitle()},
        {temp_.path("songs/missing.mml"), plainTitle()},
        {"", plainTitle()},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        launcher.SetWatchFile(song_);  // a title to replace
        launcher.SetWatchFile(c.target);
        EXPECT_EQ(view_.title, c.title);
        // A target that gets the plain title is also dropped from the state: after missing.mml,
        // TargetFile is "" and not the song set just before.
        EXPECT_EQ(state_.TargetFile, c.title == plainTitle() ? "" : c.target);
    }
}

// With UseAssociated the panel shows "-" or "*", depending on UseGUI, in place of a name.
// Otherwise it shows the player's file name, on only while that file exists.
TEST_F(LauncherDisplay, PlayerPanelNamesThePlayerAndGreysAMissingOne) {
    temp_.writeFile("players/PLAYER.EXE", "");
    temp_.writeFile("players/player.bat", "");
    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        std::string player;
        std::string text;
        bool enabled;
    };
    // An .exe ending is dropped whatever its case, so PLAYER.EXE gives "PLAYER" and gone.Exe gives
    // "gone"; player.bat keeps its ending. An empty player gives an empty, grey panel.
    const Case cases[] = {
        {{{"UseGUI", "0"}, {"UseAssociated", "1"}}, temp_.path("players/PLAYER.EXE"), "-", true},
        {{{"UseGUI", "1"}, {"UseAssociated", "1"}}, temp_.path("players/PLAYER.EXE"), "*", true},
        {{{"UseGUI", "1"}}, temp_.path("players/PLAYER.EXE"), "PLAYER", true},
        {{{"UseGUI", "2"}}, temp_.path("players/player.bat"), "player.bat", true},
        {{{"UseGUI", "1"}}, temp_.path("players/gone.Exe"), "gone", false},
        {{{"UseGUI", "1"}}, "", "", false},
#ifndef _WIN32
        // Macros count for the existence of the file, not for its name.
        {{{"UseGUI", "1"}}, "$windir$/sh", "sh", true},
#endif
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Config config;
        config.player = c.player;
        config.options = c.options;
        // The launcher is already loaded, so ViewChange_Player must pick up the configuration
        // rewritten here.
        useConfig("mml", config);
        launcher.ViewChange_Player();
        EXPECT_EQ(view_.panels[2], std::make_pair(c.text, c.enabled));
    }
}

// The text has two independent parts: "StepMode/" in front when the option is 1, then the state of
// the tools. NoInfo. stands when either the console or the list of required tools is absent, OK
// when the listed files exist, and NG as soon as one is missing: drv.dat exists and gone.dat does
// not.
TEST_F(LauncherDisplay, ToolsPanelTellsStepModeAndTheRequiredTools) {
    temp_.writeFile("tools/drv.dat", "");
    struct Case {
        std::string console;
        // Without a value the configuration has no list of tools, which gives NoInfo. even with a
        // console set.
        std::optional<std::vector<std::string>> required;
        std::string stepMode;
        std::string text;
    };
    const Case cases[] = {
        {"", {{"drv.dat"}}, "0", "NoInfo."},
        {"", {{"drv.dat"}}, "1", "StepMode/NoInfo."},
        {console(), std::nullopt, "0", "NoInfo."},
        {console(), {{"drv.dat"}}, "0", "OK"},
        {console(), {{"drv.dat"}}, "2", "OK"},  // only 1 is step mode here
        {console(), {{"drv.dat", "gone.dat"}}, "1", "StepMode/NG"},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Config config;
        config.required = c.required;
        config.options = {{"StepMode", c.stepMode}};
        const std::string file = useConfig("mine", config);
        // An empty console stays empty: Config fills in the fixture's.
        WriteIniString("Configure", "Console", c.console, file);
        launcher.ViewChange_DefinedScript();
        // The same refresh also writes the configuration's name to panel 1.
        EXPECT_EQ(view_.panels[1], std::make_pair(std::string("mine"), true));
        EXPECT_EQ(view_.panels[3], std::make_pair(c.text, true));
    }
}

TEST_F(LauncherDisplay, ViewUpdateEnablesByTargetAndLogFile) {
    Launcher& launcher = loaded();
    launcher.SetWatchFile(song_);
    // SetWatchFile reports to the view as well; clearing here leaves only the lines of ViewUpdate,
    // which are compared whole and in order.
    view_.calls.clear();
    launcher.ViewUpdate();
    EXPECT_EQ(view_.calls,
              (std::vector<std::string>{"enable watch 1", "enable compile 1", "enable play 1", "enable log 0"}));

    // The log belongs to the target by name: song.mml has its log in song.log in the same folder.
    // Until this file exists the log command stays off.
    temp_.writeFile("songs/song.log", "compiled");
    view_.calls.clear();
    launcher.ViewUpdate();
    EXPECT_EQ(view_.calls.back(), "enable log 1");

    // Without a target, compile and play keep the state they had.
    state_.TargetFile.clear();
    view_.calls.clear();
    launcher.ViewUpdate();
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"enable watch 0", "enable log 0"}));
}

TEST_F(LauncherDisplay, WatchIndicatorShowsStateAndFile) {
    // song() creates the file; it is removed again after the load, so this case has a target whose
    // file is gone. Its caption then has an empty name, " [OFF]", unlike the "(No focus)" of an
    // empty target.
    const std::string gone = song("gone.mml");
    struct Case {
        std::string target;
        bool on;
        WatchIndicator expected;
    };
    const Case cases[] = {
        {"", true, {true, 4, "Watch mode=ON", "(No focus) [ON]"}},
        {"", false, {false, 5, "Watch mode=OFF", "(No focus) [OFF]"}},
        {song_, true, {true, 4, "Watch mode=ON", "song.mml [ON]"}},
        {gone, false, {false, 5, "Watch mode=OFF", " [OFF]"}},
    };
    Launcher& launcher = loaded();
    std::filesystem::remove(gone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.menuCaption);
        // The target is set directly because SetWatchFile would clear one whose file is missing.
        state_.TargetFile = c.target;
        launcher.ViewChange_OnOff(c.on);
        EXPECT_EQ(view_.indicator, c.expected);
        EXPECT_EQ(launcher.watchOn(), c.on);
        // The timer has to follow the mode, on and off alike.
        EXPECT_EQ(view_.timerRunning, c.on);
    }
}

TEST_F(LauncherDisplay, ConfigurationMenusListEveryConfigurationAndMarkTheCurrentOne) {
    // The zero in c01 to c09 makes name order equal number order, so entry i is configuration i +
    // 1 in the checks below.
    for (int i = 1; i <= 35; ++i) writeConfig("c" + std::string(i < 10 ? "0" : "") + std::to_string(i), {});
    // Must be stored before loaded(), which fills the menus.
    writeString(settings::CurrentConfiguration, "c02", state_.SettingsFile);
    Launcher& launcher = loaded();
    // References into the view's map stay valid, and a later setMenu assigns to the same vector.
    const auto& toolbar = view_.menus[LauncherMenu::ScriptToolbar];
    const auto& popup = view_.menus[LauncherMenu::ScriptPopup];
    // The toolbar menu grows with the configurations, while the popup stops at 32 entries, so c33
    // to c35 appear in the toolbar menu only.
    ASSERT_EQ(toolbar.size(), 35u);
    ASSERT_EQ(popup.size(), 32u);
    EXPECT_EQ(toolbar[0], (MenuItem{"&1 : c01", true, false, true}));
    // The two menus mark the current configuration differently: the toolbar disables its entry,
    // the popup checks it and leaves it enabled.
    EXPECT_EQ(toolbar[1], (MenuItem{"&2 : c02", false, false, true}));
    EXPECT_EQ(toolbar[34].caption, "&35 : c35");
    EXPECT_EQ(popup[0], (MenuItem{"&1 :c01", true, false, true}));
    EXPECT_EQ(popup[1], (MenuItem{"&2 :c02", true, true, true}));
    EXPECT_EQ(popup[31].caption, "&32 :c32");

    // The configuration window's selector lists them all, the current one chosen.
    EXPECT_EQ(view_.selectorNames.size(), 35u);
    EXPECT_EQ(view_.selectorRow, 1);

    // The index counts from 0, so 4 chooses c05. The choice must reach the settings file, the
    // selector, panel 1 and the menu's mark.
    launcher.mnuScript_Click(4);
    EXPECT_EQ(setting("Setting", "Default"), "c05");
    EXPECT_EQ(view_.selectorRow, 4);
    EXPECT_EQ(view_.panels[1].first, "c05");
    EXPECT_FALSE(view_.menus[LauncherMenu::ScriptToolbar][4].enabled);

    // A current name that is no configuration: nothing marked.
    writeString(settings::CurrentConfiguration, "other", state_.SettingsFile);
    launcher.ViewChange_DefinedScript();
    for (const MenuItem& item : view_.menus[LauncherMenu::ScriptToolbar]) EXPECT_TRUE(item.enabled);
    for (const MenuItem& item : view_.menus[LauncherMenu::ScriptPopup]) EXPECT_FALSE(item.checked);
    EXPECT_EQ(view_.selectorRow, -1) << "the selector is left without a selection";
}

// The first entry is a fixed text and the players of the list follow, so PlayerList[0] is numbered
// 2. The toolbar menu disables the current player and leaves a missing one enabled; the popup
// checks the current player and disables the missing one.
TEST_F(LauncherDisplay, PlayerMenusShowTheListAndTheCurrentPlayer) {
    const std::string present = temp_.writeFile("players/present", "");
    const std::string gone = temp_.path("players/gone");
    state_.PlayerList.resize(2);
    state_.PlayerList[0].Command = present;
    state_.PlayerList[1].Command = gone;
    Config config;
    config.player = present;
    config.options = {{"UseGUI", "1"}};
    useConfig("mml", config);
    // Called for its effect on the menus; the player list and the configuration have to be in
    // place by now.
    loaded();
    const std::string associated = "&1 : " + text(237);
    const std::string shownPresent = ShortenPathForDisplay(present);
    const std::string shownGone = ShortenPathForDisplay(gone);
    EXPECT_EQ(view_.menus[LauncherMenu::PlayerToolbar],
              (std::vector<MenuItem>{{associated, true, false, true},
                                     {"&2 : " + shownPresent, false, false, true},
                                     {"&3 : " + shownGone, true, false, true}}));
    const auto& popup = view_.menus[LauncherMenu::PlayerPopup];
    // The popup has 32 entries whatever the length of the list; those after the last player are
    // hidden.
    ASSERT_EQ(popup.size(), 32u);
    EXPECT_EQ(popup[0], (MenuItem{associated, true, false, true}));
    EXPECT_EQ(popup[1], (MenuItem{"&2 : " + shownPresent, true, true, true}));
    EXPECT_EQ(popup[2], (MenuItem{"&3 : " + shownGone, false, false, true}));
    EXPECT_FALSE(popup[3].visible);
}

}  // namespace
}  // namespace kirvo
