/*
 * Checks how the launcher arranges itself: which combo box shows in which position, where it is
 * placed, when the window leaves for the tray and what the tray tooltip says. Most tests set up
 * settings and state, clear view_.calls, drive the launcher one step and compare the recorded
 * calls, so the order of the calls counts as well. The pure functions comboPlacement and
 * trayTooltip are called directly with plain values. state_.InTray is shared with the launcher:
 * tests set it as a starting point and read it back as a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "launcher/launcher_layout.h"

namespace kirvo {
namespace {

using LauncherArrangement = test::LauncherTest;

// Steps the launcher round its three positions and checks that the user's entry moves to the combo
// box that shows next. An entry is a text with an index, and both halves must arrive unchanged:
// the typed rows use -1, while {"", 1} is a chosen row without text.
TEST_F(LauncherArrangement, PositionsCycleAndCarryTheComboBoxContent) {
    struct Case {
        ComboContent shownBefore;  // in the combo box that hides
        int from;
        ComboContent expected;     // in the one that shows
    };
    const Case cases[] = {
        {{"notepad|$filename$", -1}, 0, {"notepad|$filename$", -1}},
        {{"third", 2}, 0, {"third", 2}},
        // Leaving position 1 for 2 keeps combo box 1 as it is.
        {{"typed", -1}, 1, {"typed", -1}},
        {{"", 1}, 2, {"", 1}},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownBefore.text);
        while (static_cast<int>(launcher.position()) != c.from) launcher.CMD_NextLauncherPos();
        // Combo box 0 shows in position 0, combo box 1 in positions 1 and 2. Leaving 0 gives
        // hiding 0 and showing 1, leaving 2 gives 1 and 0. Leaving 1 gives 1 for both, so there
        // the entry has to survive in place.
        const int hiding = c.from == 0 ? 0 : 1;
        const int showing = c.from == 2 ? 0 : 1;
        // Both boxes are emptied after the walk to c.from, because the walk itself carries entries
        // along. A leftover from an earlier row could otherwise pass for the expected content.
        view_.combos = {};
        view_.combos[static_cast<std::size_t>(hiding)] = c.shownBefore;
        view_.calls.clear();
        launcher.CMD_NextLauncherPos();
        EXPECT_EQ(static_cast<int>(launcher.position()), (c.from + 1) % 3);
        EXPECT_EQ(view_.callsStartingWith("position"),
                  std::vector<std::string>{"position " + std::to_string((c.from + 1) % 3)});
        EXPECT_EQ(view_.combos[static_cast<std::size_t>(showing)], c.expected);
        // A position change never compiles or runs anything.
        EXPECT_TRUE(view_.callsStartingWith("compileCommand").empty());
        EXPECT_TRUE(state_.StartedPrograms.empty());
    }
}

TEST_F(LauncherArrangement, TheComboBoxFollowsTheWindowsWidthInEachPosition) {
    struct Case {
        LauncherPosition position;
        LauncherMetrics metrics;
        ComboPlacement expected;
    };
    // Below the toolbar the box starts 20 under the first metric, so 450 gives 470; without a
    // toolbar it starts at 0. The width 5900 passes through as it is, but -30 becomes 0.
    const Case cases[] = {
        {LauncherPosition::BelowToolbar, {450, 5900}, {0, 470, 5900}},
        {LauncherPosition::WithoutToolbar, {0, 5900}, {0, 0, 5900}},
        // A window narrower than nothing still gets no negative width.
        {LauncherPosition::BelowToolbar, {450, -30}, {0, 470, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        EXPECT_EQ(comboPlacement(c.position, c.metrics), c.expected);
    }
}

// TaskTray is changed after loading, so the launcher has to look it up at the resize and not
// remember it from its start. Each row sets the setting, the tray and InTray itself and therefore
// does not depend on the row before.
TEST_F(LauncherArrangement, ResizingLaysOutOrGoesToTheTray) {
    struct Case {
        std::string what;
        std::string taskTray;
        bool hasTray;
        bool inTrayBefore;
        WindowSizeState state;
        std::vector<std::string> calls;
        bool inTrayAfter;
    };
    const Case cases[] = {
        {"normal lays out", "0", true, false, WindowSizeState::Normal, {"windowCombo 0 470 5900"}, false},
        {"maximised does not", "1", true, false, WindowSizeState::Maximized, {}, false},
        {"minimised to the task bar", "0", true, false, WindowSizeState::Minimized, {}, false},
        {"TaskTray counts only as 1", "2", true, false, WindowSizeState::Minimized, {}, false},
        {"minimised to the tray", "1", true, false, WindowSizeState::Minimized,
         {"trayAdd", "show hidden"}, true},
        // Hidden without a tray, the window could not be brought back.
        {"no tray on this desktop", "1", false, false, WindowSizeState::Minimized, {}, false},
        {"in the tray nothing happens", "1", true, true, WindowSizeState::Normal, {}, true},
    };
    view_.layoutMetrics = {450, 5900};
    Launcher& launcher = loaded();
    launcher.CMD_NextLauncherPos();  // position 1: the window lays out its combo box
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSetting("Option", "TaskTray", c.taskTray);
        view_.hasTray = c.hasTray;
        state_.InTray = c.inTrayBefore;
        view_.calls.clear();
        launcher.Form_Resize(c.state);
        EXPECT_EQ(view_.calls, c.calls);
        EXPECT_EQ(state_.InTray, c.inTrayAfter);
    }
}

// Here the launcher is asked to minimise, whereas Form_Resize is told that it has happened. The
// exact match of the calls matters: an extra "show minimized" before "trayAdd" would fail the
// first row.
TEST_F(LauncherArrangement, MinimisingWithTaskTrayGoesStraightToTheTray) {
    struct Case {
        std::string what;
        std::string taskTray;
        bool hasTray;
        std::vector<std::string> calls;
        bool inTrayAfter;
    };
    // Not iconified first: the window must map normal when it comes back.
    const Case cases[] = {
        {"to the tray", "1", true, {"trayAdd", "show hidden"}, true},
        {"to the task bar", "0", true, {"show minimized"}, false},
        {"TaskTray counts only as 1", "2", true, {"show minimized"}, false},
        {"no tray on this desktop", "1", false, {"show minimized"}, false},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSetting("Option", "TaskTray", c.taskTray);
        view_.hasTray = c.hasTray;
        state_.InTray = false;
        view_.calls.clear();
        launcher.minimizeWindow();
        EXPECT_EQ(view_.calls, c.calls);
        EXPECT_EQ(state_.InTray, c.inTrayAfter);
    }
}

TEST_F(LauncherArrangement, TheTrayTooltipTellsWatchStateAndFileAndIsCut) {
    EXPECT_EQ(trayTooltip("Kirvo v1.0", true, "song.mml", ""), "Kirvo v1.0 [ON]\r\nsong.mml");
    EXPECT_EQ(trayTooltip("Kirvo v1.0", false, "", ""), "Kirvo v1.0 [OFF]\r\n");
    const std::string cut = trayTooltip("Kirvo v1.0", false, std::string(100, 'x') + ".mml", "");
    EXPECT_EQ(cut.size(), kTrayTooltipLength);
    EXPECT_EQ(cut, ("Kirvo v1.0 [OFF]\r\n" + std::string(100, 'x')).substr(0, kTrayTooltipLength));
    // A character of several bytes is kept whole or left out whole.
    const std::string japanese = trayTooltip("Kirvo v1.0", true, std::string(60, 'a') + "曲", "");
    // The heading takes 17 characters and the letters 60, so the last character would be the 78th
    // and has no room.
    EXPECT_EQ(japanese, ("Kirvo v1.0 [ON]\r\n" + std::string(60, 'a')).substr(0, kTrayTooltipLength));
    const std::string wide = trayTooltip("K", true, "曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲曲", "");
    // "K [ON]\r\n" is 8 characters long, and each of the others takes three bytes in UTF-8. The
    // limit therefore counts characters: the 8 single bytes stay, and every place left over holds
    // three.
    EXPECT_EQ(wide.size(), 8 + (kTrayTooltipLength - 8) * 3);
    // With a note on a third line the name gives up room; the note stays whole.
    const std::string note = "Compiled 12:03:05 in 0.21 s";
    EXPECT_EQ(trayTooltip("Kirvo v1.0", true, "song.mml", note), "Kirvo v1.0 [ON]\r\nsong.mml\r\n" + note);
    const std::string noted = trayTooltip("Kirvo v1.0", true, std::string(100, 'x'), note);
    EXPECT_EQ(noted.size(), kTrayTooltipLength);
    // The heading takes 17 places, the line break 2 and the note 27. That leaves the name
    // kTrayTooltipLength - 46 of its 100 letters.
    EXPECT_EQ(noted, "Kirvo v1.0 [ON]\r\n" + std::string(kTrayTooltipLength - 17 - 2 - note.size(), 'x') + "\r\n" + note);
}

// Follows one stay in the tray from start to end. The tooltip must change with the watch state
// while the icon is up, and clearing the watched file both empties the second line and turns the
// state back to [OFF].
TEST_F(LauncherArrangement, TheTrayIconFollowsTheTargetAndTheWatchStateAndGivesTheWindowBack) {
    setSetting("Option", "TaskTray", "1");
    Launcher& launcher = loaded();
    launcher.SetFile(song_);
    launcher.Form_Resize(WindowSizeState::Minimized);
    ASSERT_TRUE(state_.InTray);
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [OFF]\r\nsong.mml");
    launcher.CMD_WatchOnOff();
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [ON]\r\nsong.mml");
    launcher.ClearWatchFile();
    EXPECT_EQ(view_.trayTooltip, plainTitle() + " [OFF]\r\n");

    // Cleared here so that the last comparison holds just the way back: the icon goes first, then
    // the window shows normal.
    view_.calls.clear();
    launcher.CMD_OutIconFromTaskTray();
    EXPECT_FALSE(state_.InTray);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"trayDelete", "show normal"}));
}

}  // namespace
}  // namespace kirvo
