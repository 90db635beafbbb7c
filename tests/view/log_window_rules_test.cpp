/*
 * Checks the decisions behind the log window without opening one: LogWindowRules gets keys,
 * positions and events and answers with an action for the window to carry out. The tests share a
 * temporary program folder with a settings file and one AppState, which they change between calls
 * to switch mode or target. Loading comes before unloading if the placement is to be stored, and
 * ShowResult comes before the keys and the editor calls that work on messages, because it sets the
 * marks they use.
 */
#include "view/log_window_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using Action = LogWindowAction;

constexpr ScreenSize kScreen{12000, 9000};
// Left, top, width and height. It lies far enough from the edges of kScreen that no step in the
// key tests reaches one, so the expected places are plain sums.
constexpr WindowRect kAt{3000, 3000, 4000, 3000};
constexpr int kKeyA = 65;
constexpr int kKeyF5 = 116;

class LogWindowRulesTest : public ::testing::Test {
protected:
    // The rules already exist when the settings path is set here. That works because they refer to
    // state_ and look the path up when they are called.
    LogWindowRulesTest() { state_.SettingsFile = home_.path("Kirvo.ini"); }

    void setAutoClose(const char* value) { WriteIniString("ResultWindow", "AutoClose", value, state_.SettingsFile); }
    std::string stored(const char* key) { return ReadIniString("ResultWindow", key, "<none>", state_.SettingsFile); }

    test::TempProgramFolder home_;
    AppState state_;
    // Declared after state_, since it is built from it and must not outlive it.
    LogWindowRules rules_{state_};
};

// Without modifiers, Esc and the function keys hide the window in window mode and close it in
// command mode. With Ctrl or Shift the function keys reload, while Esc depends on AutoClose and
// hides even in command mode. Alt alone leaves the key to others. An answer can be used and still
// do nothing, as for Shift+Esc without AutoClose: the key is swallowed.
TEST_F(LogWindowRulesTest, KeysAnswerByKeyShiftModeAndAutoClose) {
    const struct {
        const char* what;
        int key, shift;
        bool windowMode, autoClose;
        Action action;
        bool used;
    } cases[] = {
        {"Esc hides in window mode", kKeyEscape, 0, true, false, Action::Hide, true},
        {"Esc closes in command mode", kKeyEscape, 0, false, false, Action::Close, true},
        {"F1 like Esc", kKeyF1, 0, true, false, Action::Hide, true},
        {"F12 like Esc", kKeyF12, 0, false, false, Action::Close, true},
        {"Shift+F5 reloads", kKeyF5, kShiftMask, true, false, Action::Reload, true},
        {"Ctrl+F5 reloads, also in command mode", kKeyF5, kCtrlMask, false, false, Action::Reload, true},
        {"Ctrl+Shift+Alt+F12 reloads", kKeyF12, kCtrlMask | kShiftMask | kAltMask, true, false, Action::Reload, true},
        {"Shift+Esc without AutoClose: used, nothing done", kKeyEscape, kShiftMask, true, false, Action::None, true},
        {"Ctrl+Esc with AutoClose hides", kKeyEscape, kCtrlMask, true, true, Action::Hide, true},
        {"Ctrl+Alt+Esc with AutoClose hides in command mode", kKeyEscape, kCtrlMask | kAltMask, false, true,
         Action::Hide, true},
        {"Alt+Esc goes on", kKeyEscape, kAltMask, false, true, Action::None, false},
        {"Alt+F5 goes on", kKeyF5, kAltMask, true, false, Action::None, false},
        {"a letter goes on", kKeyA, 0, false, false, Action::None, false},
        {"the key before F1 goes on", kKeyF1 - 1, 0, false, false, Action::None, false},
        {"the key after F12 goes on", kKeyF12 + 1, 0, false, false, Action::None, false},
        {"Shift+cursor key goes on (selection)", kKeyLeft, kShiftMask, true, false, Action::None, false},
    };
    // One rules object answers the whole table, so the mode and AutoClose must be read at each key
    // press, not kept from the start.
    for (const auto& c : cases) {
        state_.WindowMode = c.windowMode;
        setAutoClose(c.autoClose ? "1" : "0");
        const LogWindowKeyAnswer answer = rules_.Form_KeyDown(c.key, c.shift, kAt, kScreen);
        EXPECT_EQ(answer.action, c.action) << c.what;
        EXPECT_EQ(answer.used, c.used) << c.what;
    }
}

// Ctrl moves, Ctrl+Shift resizes from the fixed top left corner, and Alt makes the step smaller.
// From kAt, Ctrl+Left goes 512 to the left (3000 to 2488) and Ctrl+Alt+Up 32 up (3000 to 2968);
// Ctrl+Shift+Right adds 256 to the width and, with Alt, Down adds 16 to the height.
TEST_F(LogWindowRulesTest, CtrlCursorKeysMoveAndCtrlShiftCursorKeysResize) {
    const struct {
        int key, shift;
        Action action;
        WindowRect placed;
    } cases[] = {
        {kKeyLeft, kCtrlMask, Action::Move, {2488, 3000, 4000, 3000}},
        {kKeyUp, kCtrlMask | kAltMask, Action::Move, {3000, 2968, 4000, 3000}},
        {kKeyRight, kCtrlMask | kShiftMask, Action::Resize, {3000, 3000, 4256, 3000}},
        {kKeyDown, kCtrlMask | kShiftMask | kAltMask, Action::Resize, {3000, 3000, 4000, 3016}},
    };
    for (const bool windowMode : {true, false}) {
        state_.WindowMode = windowMode;
        for (const auto& c : cases) {
            const LogWindowKeyAnswer answer = rules_.Form_KeyDown(c.key, c.shift, kAt, kScreen);
            EXPECT_EQ(answer.action, c.action) << "key " << c.key << " shift " << c.shift;
            EXPECT_TRUE(answer.used);
            EXPECT_EQ(answer.placed, c.placed) << "key " << c.key << " shift " << c.shift;
        }
    }
}

TEST_F(LogWindowRulesTest, DeactivationHidesWhileAutoCloseIsNotZeroReadEachTime) {
    EXPECT_EQ(rules_.Form_Deactivate(), Action::Hide);  // no settings file: on, as after a compile
    const struct {
        const char* value;
        // Of these values "0" alone switches hiding off. An empty value counts as on, like a
        // missing file.
        Action action;
    } cases[] = {{"1", Action::Hide}, {"0", Action::None}, {"2", Action::Hide}, {"", Action::Hide}};
    for (const auto& c : cases) {
        setAutoClose(c.value);
        EXPECT_EQ(rules_.Form_Deactivate(), c.action) << "AutoClose=" << c.value;
    }
}

TEST_F(LogWindowRulesTest, LoadPlacesOnceAtTheStoredPlacementOrTheDefaults) {
    const std::optional<WindowRect> defaults = rules_.Form_Load();
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(*defaults, (WindowRect{0, 0, 7200, 3700}));
    // A second load gives no placement, so a window the user has moved since is not put back.
    EXPECT_FALSE(rules_.Form_Load().has_value());

    WriteIniStrings({{"ResultWindow", "Left", "1500"}, {"ResultWindow", "Top", "750"}, {"ResultWindow", "Width", "5000"}},
                    state_.SettingsFile);
    // A fresh object, because rules_ has used up its one placement. Height was not stored and
    // falls back to 3700 by itself, without discarding the other three values.
    LogWindowRules next(state_);
    const std::optional<WindowRect> stored = next.Form_Load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, (WindowRect{1500, 750, 5000, 3700}));
}

// The places are tried in the order below, right, above. At top 7000, below would end at 7000 +
// 1364 + 3700 = 12064, past 11520, so the window goes right, to 300 + 4410 = 4710. At 8000, 10000
// the right side would end at 12410 + 7200 = 19610, past 15360, so it goes above, to 10000 - 3700
// = 6300. A stored Left is enough to switch this off, even if the windows then overlap.
TEST_F(LogWindowRulesTest, AFirstLoadGoesBesideTheLauncherNeverOverIt) {
    const ScreenSize screen{15360, 11520};
    const struct {
        const char* what;
        WindowRect launcher;
        bool storedPosition;
        WindowRect expected;
    } cases[] = {
        {"below it", {0, 0, 4410, 1364}, false, {0, 1364, 7200, 3700}},
        {"to its right near the bottom", {300, 7000, 4410, 1364}, false, {4710, 7000, 7200, 3700}},
        {"above it at the bottom right", {8000, 10000, 4410, 1364}, false, {8000, 6300, 7200, 3700}},
        {"a stored position stays", {0, 0, 4410, 1364}, true, {1500, 0, 7200, 3700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without settings and with new rules, so that neither a Left stored for
        // another case nor an earlier load decides the result.
        std::filesystem::remove(state_.SettingsFile);
        if (c.storedPosition) WriteIniString("ResultWindow", "Left", "1500", state_.SettingsFile);
        LogWindowRules rules(state_);
        EXPECT_EQ(rules.Form_Load(c.launcher, screen), c.expected);
    }
}

TEST_F(LogWindowRulesTest, UnloadAnswersByModeAndTerminating) {
    const struct {
        bool windowMode, terminating;
        Action action;
    } cases[] = {
        {true, false, Action::Hide},
        {true, true, Action::Close},
        {false, false, Action::UnloadAll},
        {false, true, Action::UnloadAll},
    };
    for (const auto& c : cases) {
        state_.WindowMode = c.windowMode;
        state_.Terminating = c.terminating;
        // New rules for each case: in command mode a second unload on the same object answers
        // Close instead of UnloadAll.
        LogWindowRules rules(state_);
        EXPECT_EQ(rules.Form_Unload(kAt), c.action) << c.windowMode << c.terminating;
    }
}

TEST_F(LogWindowRulesTest, CommandModeUnloadsAllOnceAndTheCloseItCausesGoesOn) {
    state_.WindowMode = false;
    EXPECT_EQ(rules_.Form_Unload(kAt), Action::UnloadAll);
    // Unloading everything closes this window too and so asks again. Answering UnloadAll a second
    // time would start the round anew and the window would never close.
    EXPECT_EQ(rules_.Form_Unload(kAt), Action::Close);
}

TEST_F(LogWindowRulesTest, PlacementIsKeptOnlyFromALoadedWindowInTheNormalState) {
    state_.WindowMode = true;
    // Placement is stored on the way out, even when the answer is merely to hide. Before a load
    // the position is not yet the window's real one and must not replace the stored one.
    rules_.Form_Unload(kAt);
    EXPECT_EQ(stored("Top"), "<none>") << "never loaded";

    rules_.Form_Load();
    // No rectangle means that the window has no normal placement at the moment; the stored one is
    // left as it is.
    rules_.Form_Unload(std::nullopt);
    EXPECT_EQ(stored("Top"), "<none>") << "minimized or maximized";

    // Four different numbers, so that a value written under the wrong key shows up.
    rules_.Form_Unload(WindowRect{1, 2, 3, 4});
    EXPECT_EQ(stored("Left"), "1");
    EXPECT_EQ(stored("Top"), "2");
    EXPECT_EQ(stored("Width"), "3");
    EXPECT_EQ(stored("Height"), "4");
}

// A song whose log names lines: the target's and an include's.
class LogWindowMessagesTest : public LogWindowRulesTest {
protected:
    LogWindowMessagesTest() {
        state_.TargetFile = home_.writeFile("songs/song.abc", "X:1\n");
        home_.writeFile("songs/inc/part.abc", "K:C\n");
        home_.writeFile("songs/song.log",
                        "abc2midi\r\n"                                     // log line 0, window line 2
                        "Warning in line-char 3-0 : early\r\n"            // 3
                        "inc/part.abc:4:2: error: Attempt to nest chords\r\n"  // 4
                        "writing\r\n"                                      // 5
                        "gone.abc:9: error: lost\r\n");                    // 6
    }
    // Takes the place of the real program start: it keeps the request for the test to look at and
    // reports success, so no editor runs.
    ShellResult record(const ShellRequest& request) {
        requests_.push_back(request);
        ShellResult result;
        result.started = true;
        return result;
    }
    std::vector<ShellRequest> requests_;
};

TEST_F(LogWindowMessagesTest, ShowResultMarksTheMessagesAndSelectsTheFirstError) {
    const std::optional<LogWindowText> shown = rules_.ShowResult(1);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->selected, 4u);
    EXPECT_EQ(shown->errors, 2u);
    EXPECT_EQ(shown->warnings, 1u);
    EXPECT_EQ(rules_.marks(), shown->marks);
    EXPECT_EQ(shown->marks.size(), 3u);
    // The configuration's own pattern, read at each showing.
    home_.writeFile("cfg/mine.ini", "[Option]\nErrorPattern=^(?P<file>[^:]+):(?P<line>\\d+): error\n");
    WriteIniString("Setting", "Default", "mine", state_.SettingsFile);
    const std::optional<LogWindowText> own = rules_.ShowResult(0);
    ASSERT_TRUE(own.has_value());
    ASSERT_EQ(own->marks.size(), 1u);
    EXPECT_EQ(own->marks[0].line, 6u);
}

TEST_F(LogWindowMessagesTest, EnterOpensTheMessageAndAltCursorKeysMoveBetweenMessages) {
    state_.WindowMode = true;
    // Needed before the keys: without a shown result there are no marks for Enter and Alt with the
    // cursor keys to work on.
    ASSERT_TRUE(rules_.ShowResult(1).has_value());
    struct Case {
        const char* what;
        int key, shift;
        std::size_t caret;
        Action action;
        bool used;
        // Compared for Select and OpenEditor; the 0 in the other rows is a filler.
        std::size_t line;
    };
    // The marks are on 3, 4 and 6. Past either end the key is still used, with no action, so the
    // text box does not move its caret instead. Enter counts on a marked line without modifiers,
    // and Ctrl takes precedence over message navigation: Ctrl+Alt+Down moves the window.
    const Case cases[] = {
        {"Enter on an error", kKeyEnter, 0, 4, Action::OpenEditor, true, 4},
        {"Enter on a warning", kKeyEnter, 0, 3, Action::OpenEditor, true, 3},
        {"Enter on a plain line goes on", kKeyEnter, 0, 5, Action::None, false, 0},
        {"Shift+Enter goes on", kKeyEnter, kShiftMask, 4, Action::None, false, 0},
        {"Alt+Down from the top", kKeyDown, kAltMask, 0, Action::Select, true, 3},
        {"Alt+Down from a message", kKeyDown, kAltMask, 4, Action::Select, true, 6},
        {"Alt+Down past the last stays", kKeyDown, kAltMask, 6, Action::None, true, 0},
        {"Alt+Up from a plain line", kKeyUp, kAltMask, 5, Action::Select, true, 4},
        {"Alt+Up before the first stays", kKeyUp, kAltMask, 3, Action::None, true, 0},
        {"Down alone goes on to the text box", kKeyDown, 0, 0, Action::None, false, 0},
        {"Alt+Shift+Down goes on", kKeyDown, kAltMask | kShiftMask, 0, Action::None, false, 0},
        {"Alt+Left goes on", kKeyLeft, kAltMask, 0, Action::None, false, 0},
        {"Ctrl+Alt+Down still moves the window", kKeyDown, kCtrlMask | kAltMask, 0, Action::Move, true, 0},
        {"Esc still hides", kKeyEscape, 0, 4, Action::Hide, true, 0},
        {"Ctrl+F5 still reloads", kKeyF5, kCtrlMask, 4, Action::Reload, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogWindowKeyAnswer answer = rules_.Form_KeyDown(c.key, c.shift, kAt, kScreen, c.caret);
        EXPECT_EQ(answer.action, c.action);
        EXPECT_EQ(answer.used, c.used);
        if (c.action == Action::Select || c.action == Action::OpenEditor) {
            EXPECT_EQ(answer.line, c.line);
        }
    }
}

TEST_F(LogWindowMessagesTest, OpenEditorStartsTheEditorAtTheMessagesPlaceOnly) {
    WriteIniString("Setting", "Editor", "/usr/bin/vi", state_.SettingsFile);
    ASSERT_TRUE(rules_.ShowResult(1).has_value());
    // Copied before the state changes, for comparison with the path in the second request.
    const std::string target = state_.TargetFile;
    // The target changes after the showing: the shown log's files stay its own.
    state_.TargetFile = home_.writeFile("other/x.abc", "X:2\n");
    const auto open = [&](std::size_t line) {
        // The 9 is an arbitrary owner number that must arrive in the request unchanged. An empty
        // answer means that there is nothing to tell the user.
        return rules_.OpenEditor(line, 9, [this](AppState&, const ShellRequest& request) { return record(request); });
    };
    EXPECT_EQ(open(4), "");
    EXPECT_EQ(open(3), "");
    EXPECT_EQ(open(5), "") << "a plain line opens nothing";
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].program, "/usr/bin/vi");
    // The relative name from the log is resolved against the folder of the target that was shown,
    // songs, not other. The line goes first, in the +4 form that vi understands.
    EXPECT_EQ(requests_[0].arguments, (std::vector<std::string>{"+4", home_.path("songs/inc/part.abc")}));
    EXPECT_EQ(requests_[0].owner, 9);
    EXPECT_EQ(requests_[1].arguments, (std::vector<std::string>{"+3", target}));
    const std::string missing = open(6);
    // The answer is the text for the user, with the full path that was looked for.
    EXPECT_EQ(missing, LoadResString(strings::kEditorFileMissing, 0) + home_.path("songs/gone.abc"));
    EXPECT_EQ(requests_.size(), 2u) << "a missing file is not opened";
}

}  // namespace
}  // namespace kirvo
